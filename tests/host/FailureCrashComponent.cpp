// A component library that fails the studio on request: TestCrash /Segv, /Abort, /Bus, /Fpe, /Ill,
// /Overflow (a stack overflow), /ThreadOverflow (the same on a thread with the host's alternate stack),
// /Thread (two threads with the host's alternate stacks fail, the second while the first is in the
// handler) or /HangingSaver (a document saver that never returns). Each failing line carries a "fails
// here" comment that the tests look for to know the line the log must name. The failing functions are
// left alone by the sanitizers, so that the fault itself reaches the studio's handler.
#include "core/KWBusClient.h"
#include "core/KWComponentLibrary.h"
#include "core/KWFunctionAddress.h"
#include "core/KWReturnCodes.h"
#include "core/KWSock.h"
#include "core/KWText.h"
#include "host/KWFailureHandler.h"
#include "host/KWFailureSafeText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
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

void Nap() {
    const timespec moment{0, 10'000'000};
    nanosleep(&moment, nullptr);
}

std::atomic<bool> g_firstInHandler{false};
std::atomic<pid_t> g_secondThread{0};

// Whether the thread has SIGSEGV blocked: it is inside the failure handler, whose mask blocks it.
bool InFailureHandler(pid_t thread) {
    char path[64], status[4096];
    CKWSafeName(path, sizeof path).Add("/proc/self/task/").Decimal(uint64_t(thread)).Add("/status");
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t length = read(fd, status, sizeof status);
    close(fd);
    const std::string_view text(status, length > 0 ? std::size_t(length) : 0);
    const std::size_t at = text.find("SigBlk:\t");
    if (at == std::string_view::npos)
        return false;
    uint64_t blocked = 0;
    for (std::size_t i = at + 8; i < text.size() && text[i] != '\n'; ++i)
        blocked = blocked * 16 + uint64_t(text[i] <= '9' ? text[i] - '0' : text[i] - 'a' + 10);
    return (blocked >> (SIGSEGV - 1) & 1) != 0;
}

// The first failing thread's saver: it lets the second thread fail and holds the process until that one
// is inside the handler too (at most five seconds).
void LetTheSecondFail(const char*, const char*, kwfailure::CopyWritten, void*) {
    g_firstInHandler = true;
    for (int i = 0; i < 500 && !(g_secondThread != 0 && InFailureHandler(g_secondThread)); ++i)
        Nap();
}

KW_FAILING void FailOnThread() {
    const kwfailure::CThreadStack stack;
    volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(32));
    *nowhere = 1; // fails here: Thread
}

KW_FAILING void FailSecondOnThread() {
    const kwfailure::CThreadStack stack;
    g_secondThread = pid_t(syscall(SYS_gettid));
    while (!g_firstInHandler)
        Nap();
    volatile int* nowhere = reinterpret_cast<volatile int*>(uintptr_t(48));
    *nowhere = 1; // fails here: Second
}

void FailOnTwoThreads() {
    kwfailure::SetDocumentSaver(&LetTheSecondFail);
    std::thread second(&FailSecondOnThread);
    std::thread first(&FailOnThread);
    first.join();
    second.join();
}

void OverflowOnThread() {
    std::thread overflowing([] {
        const kwfailure::CThreadStack stack;
        Recurse(0);
    });
    overflowing.join();
}

void NeverReturn(const char*, const char*, kwfailure::CopyWritten, void*) {
    for (;;)
        pause();
}

void FailWhileTheSaverHangs() {
    kwfailure::SetDocumentSaver(&NeverReturn);
    FailBySegv();
}

} // namespace

KW_BUS_CALLABLE int32_t TestCrash(int32_t, const char16_t* arguments, CKWStr&, int32_t, int32_t) {
    static const struct {
        const char16_t* word;
        void (*fail)();
    } kWays[] = {{u"/Segv", &FailBySegv},  {u"/Abort", &FailByAbort},
                 {u"/Bus", &FailByBus},    {u"/Fpe", &FailByFpe},
                 {u"/Ill", &FailByIll},    {u"/Overflow", [] { Recurse(0); }},
                 {u"/Thread", &FailOnTwoThreads}, {u"/ThreadOverflow", &OverflowOnThread},
                 {u"/HangingSaver", &FailWhileTheSaverHangs}};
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
        RegisterCommand(this, u"TestCrash", u"TestCrash {/Segv | /Abort | /Bus | /Fpe | /Ill | /Overflow | /ThreadOverflow | /Thread | /HangingSaver}",
                        &TestCrash, 1, u"Test");
    }
    void Detach() override {}
    int32_t Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) override { return kKWUnknown; }
};

} // namespace

KW_COMPONENT_LIBRARY(CCrashSock)
