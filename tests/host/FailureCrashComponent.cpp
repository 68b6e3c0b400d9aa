// A component library that fails the studio on request: TestCrash /Segv, /Abort, /Bus, /Fpe, /Ill,
// /Overflow (a stack overflow) or /Thread (two threads with the host's alternate stacks fail at once
// while the calling thread waits for them). Each failing line carries a "fails here" comment that the
// tests look for to know the line the log must name. The failing functions are left alone by the
// sanitizers, so that the fault itself reaches the studio's handler.
#include "core/KWBusClient.h"
#include "core/KWComponentLibrary.h"
#include "core/KWFunctionAddress.h"
#include "core/KWReturnCodes.h"
#include "core/KWSock.h"
#include "core/KWText.h"
#include "host/KWFailureHandler.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#define KW_FAILING __attribute__((noinline, no_sanitize("address", "undefined")))

namespace {

KW_FAILING void FailBySegv() {
    volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(16));
    *nowhere = 1; // fails here: Segv
}

KW_FAILING void FailByAbort() {
    std::abort(); // fails here: Abort
}

// A read past the end of a mapped empty file.
KW_FAILING void FailByBus() {
    char name[] = "/tmp/kwcrash-bus-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    std::printf("%d\n", page[0]); // fails here: Bus
}

KW_FAILING void FailByFpe() {
    volatile int dividend = 7, zero = 0;
    std::printf("%d\n", dividend / zero); // fails here: Fpe
}

KW_FAILING void FailByIll() {
    __builtin_trap(); // fails here: Ill
}

volatile int g_deepest = 1 << 30; // never reached: the stack ends first

KW_FAILING int Recurse(int depth) {
    if (depth == g_deepest)
        return 0;
    volatile char pad[1024];
    pad[0] = char(depth);
    return Recurse(depth + 1) + pad[0]; // fails here: Overflow
}

KW_FAILING void FailOnThread() {
    const kwfailure::CThreadStack stack;
    volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(32));
    *nowhere = 1; // fails here: Thread
}

void FailOnTwoThreads() {
    std::thread first(&FailOnThread), second(&FailOnThread);
    first.join();
    second.join();
}

} // namespace

KW_BUS_CALLABLE int32_t TestCrash(int32_t, const char16_t* arguments, CKWStr&, int32_t, int32_t) {
    static const struct {
        const char16_t* word;
        void (*fail)();
    } kWays[] = {{u"/Segv", &FailBySegv},  {u"/Abort", &FailByAbort},
                 {u"/Bus", &FailByBus},    {u"/Fpe", &FailByFpe},
                 {u"/Ill", &FailByIll},    {u"/Overflow", [] { Recurse(0); }},
                 {u"/Thread", &FailOnTwoThreads}};
    for (const auto& way : kWays)
        if (EqualsNoCase(arguments, way.word))
            way.fail();
    return kKWRefused;
}

namespace {

class CCrashSock : public CKWSock {
public:
    CCrashSock() : CKWSock(u"TestCrashSock") {}
    void Attach() override {
        RegisterCommand(this, u"TestCrash", u"TestCrash {/Segv | /Abort | /Bus | /Fpe | /Ill | /Overflow | /Thread}",
                        &TestCrash, 1, u"Test");
    }
    void Detach() override {}
    int32_t Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) override { return kKWUnknown; }
};

} // namespace

KW_COMPONENT_LIBRARY(CCrashSock)
