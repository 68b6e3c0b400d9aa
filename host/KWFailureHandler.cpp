#include "KWFailureHandler.h"

#include "KWFailureContext.h"
#include "KWFailureRecordWriter.h"

#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace kwfailure {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// However the record or the copies hang (a lock the failed code held, a mount that does not answer),
// the process ends this long after the failure.
constexpr unsigned kSecondsToEnd = 10;

struct sigaction g_previous[kSignalCount];
struct sigaction g_previousAlarm;
int g_installations = 0;
std::unique_ptr<CThreadStack> g_installingThreadStack;
std::atomic<DocumentSaver> g_saver{nullptr};
std::atomic<pid_t> g_failingThread{0};
std::atomic<int> g_failingSignal{0};

uint64_t FailingInstruction(const void* context) {
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return uint64_t(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
    return uint64_t(machine->pc);
#else
#error "the failing instruction's register is not known on this processor"
#endif
}

void ResetHandlers() {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    for (const int signal : kSignals)
        sigaction(signal, &fallback, nullptr);
}

void AddRecoveryLine(const char* copy, void* context) {
    if (const int fd = *static_cast<const int*>(context); fd >= 0)
        WriteRecoveryLine(fd, copy);
}

// Ends the process by the signal: its default action, with the signal no longer blocked for this
// handler. Should it come back anyway, the exit status still says it failed.
[[noreturn]] void EndBy(int signal) {
    ResetHandlers();
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void OnFailure(int signal, siginfo_t* info, void* context) {
    const auto self = pid_t(syscall(SYS_gettid));
    pid_t first = 0;
    if (!g_failingThread.compare_exchange_strong(first, self)) {
        if (first != self)
            for (;;)
                pause(); // the first failing thread ends the process
        EndBy(signal);   // a failure inside the handler itself
    }
    g_failingSignal.store(signal);
    alarm(kSecondsToEnd);
    FreezeContext();
    int record = CreateRecordFile();
    if (record >= 0)
        WriteRecord(record, *info, FailingInstruction(context), uint64_t(__builtin_return_address(0)));
    // The handlers stay while the editor saves, so that another thread failing meanwhile waits rather
    // than ending the process before the copies are written. A fault in the saver on this thread ends
    // the process all the same: its signal is blocked here, so the kernel takes the default action.
    if (const DocumentSaver saver = g_saver.load()) {
        const KWContextText folder = RecordFolder();
        saver(folder.length > 0 ? folder.text : nullptr, FailureStamp(), &AddRecoveryLine, &record);
    }
    if (record >= 0) {
        close(record);
        FinishRecordFile();
    }
    EndBy(signal);
}

// The failure's time is up: the record as far as it got, and the end by the failure's signal. An alarm
// of someone else's takes the action that was there before.
void OnAlarm(int alarmSignal, siginfo_t* info, void* context) {
    if (const int signal = g_failingSignal.load(); signal != 0) {
        FinishRecordFile();
        EndBy(signal);
    }
    if (g_previousAlarm.sa_flags & SA_SIGINFO) {
        g_previousAlarm.sa_sigaction(alarmSignal, info, context);
    } else if (g_previousAlarm.sa_handler == SIG_DFL) {
        sigaction(SIGALRM, &g_previousAlarm, nullptr);
        raise(SIGALRM);
    } else if (g_previousAlarm.sa_handler != SIG_IGN) {
        g_previousAlarm.sa_handler(alarmSignal);
    }
}

} // namespace

void InstallHandlers() {
    if (g_installations++ > 0)
        return;
    // The unwinder's library is loaded on the first backtrace: here, not in the handler.
    void* primer[2];
    backtrace(primer, 2);
    g_installingThreadStack = std::make_unique<CThreadStack>();
    struct sigaction action {};
    action.sa_sigaction = &OnFailure;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // While one failure is handled, another on the same thread takes its default action at once.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    struct sigaction alarmAction {};
    alarmAction.sa_sigaction = &OnAlarm;
    alarmAction.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, &g_previousAlarm);
}

void RemoveHandlers() {
    if (g_installations == 0 || --g_installations > 0)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    sigaction(SIGALRM, &g_previousAlarm, nullptr);
    g_installingThreadStack.reset();
}

void SetDocumentSaver(DocumentSaver saver) { g_saver.store(saver); }

// A page without access below the stack: a handler that overruns it fails at once instead of writing
// over whatever lies beneath.
std::size_t GuardSize() { return std::size_t(sysconf(_SC_PAGESIZE)); }

CThreadStack::CThreadStack() {
    const std::size_t guard = GuardSize();
    void* mapping = mmap(nullptr, guard + kSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    stack_t alternate{};
    alternate.ss_sp = static_cast<char*>(mapping) + guard;
    alternate.ss_size = kSize;
    if (mprotect(mapping, guard, PROT_NONE) != 0 || sigaltstack(&alternate, &m_previous) != 0) {
        munmap(mapping, guard + kSize);
        return;
    }
    m_stack = mapping;
}

CThreadStack::~CThreadStack() {
    if (m_stack == nullptr)
        return;
    sigaltstack(&m_previous, nullptr); // the one before ours, or none
    munmap(m_stack, GuardSize() + kSize);
}

} // namespace kwfailure
