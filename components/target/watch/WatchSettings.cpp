#include "components/target/watch/WatchSettings.h"

namespace kwtarget {

void ProjectOpened(CTargetSock&, const char16_t*, int32_t) {}

void ProjectClosing(CTargetSock&, const char16_t*, int32_t) {}

} // namespace kwtarget
