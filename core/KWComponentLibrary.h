// The entry points of a component library whose one component is of class Sock: the bus calls
// KWComponentAttach when it adds the library and KWComponentDetach before it unloads it.
#pragma once

#include <cstdint>
#include <memory>

#define KW_COMPONENT_LIBRARY(Sock)                                                                              \
    namespace {                                                                                                \
    std::unique_ptr<Sock> g_kwComponent;                                                                       \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) int32_t KWComponentAttach() {                            \
        g_kwComponent = std::make_unique<Sock>();                                                              \
        g_kwComponent->Attach();                                                                               \
        return 0;                                                                                              \
    }                                                                                                          \
    extern "C" __attribute__((visibility("default"))) void KWComponentDetach() { g_kwComponent.reset(); }
