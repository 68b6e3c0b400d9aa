// KWBuild.so: the build component, added to the bus as a component library.
#include "BuildSock.h"

#include <memory>

namespace {

std::unique_ptr<CBuildSock> g_component;

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t KWComponentAttach() {
    g_component = std::make_unique<CBuildSock>();
    g_component->Attach();
    return 0;
}

extern "C" __attribute__((visibility("default"))) void KWComponentDetach() { g_component.reset(); }
