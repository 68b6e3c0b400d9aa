// Memory reads of an emulated board through the target component (a word with "KWMemRead 20000000,4",
// 64 KiB with "KWMEMREAD 0x20000000,1,65536", from the request on the bus to its answer text) beside
// the same reads asked directly of gdb-multiarch with "-data-read-memory-bytes" on an MI pipe of its
// own, to a second qemu of the same board, in the same run: the difference is the component's overhead
// (the bus, the expressions, checking the blocks and writing the values as text). Both GDBs reach their
// qemu the same way, through a socket in the user's private folder.
#include "components/target/session/TargetBoard.h"
#include "components/target/session/TargetGdbSocket.h"
#include "components/target/session/TargetProcess.h"
#include "services/KWProcessGroup.h"
#include "core/KWReturnCodes.h"
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr const char* kProgram = R"(volatile unsigned int counter = 0x11223344;
int main(void) { for (;;) counter++; }
void Reset_Handler(void) { main(); }
__attribute__((section(".isr_vector"), used)) void (*const vectors[2])(void) = {(void (*)(void))0x20008000, Reset_Handler};
)";

constexpr const char* kLinkerScript = R"(MEMORY { FLASH (rx) : ORIGIN = 0, LENGTH = 4M
         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 4M }
SECTIONS { .isr_vector : { KEEP(*(.isr_vector)) } > FLASH
           .text : { *(.text*) *(.rodata*) } > FLASH
           .data : { *(.data*) } > RAM
           .bss : { *(.bss*) *(COMMON) } > RAM }
)";

// qemu and gdb-multiarch of our own, talked to over GDB's MI pipe line by line.
class CMiPipe {
public:
    explicit CMiPipe(const QString& elf) {
        ok = m_socket.Take().empty();
        RunInOwnGroupDyingWithUs(m_qemu); // as the session starts its programs
        RunInOwnGroupDyingWithUs(m_gdb);
        m_qemu.start(QStringLiteral("qemu-system-arm"), QemuArguments("mps2-an385", m_socket.Path()));
        m_gdb.start(QStringLiteral("gdb-multiarch"), {QStringLiteral("--nx"), QStringLiteral("--interpreter=mi3")});
        ok = ok && m_qemu.waitForStarted() && m_gdb.waitForStarted() && Ask("-file-exec-and-symbols \"" + elf.toStdString() + "\"");
        // qemu opens its socket a moment after it starts.
        const QDeadlineTimer deadline(5000);
        while (ok && !ListensOnUnixSocket(int(m_qemu.processId()), m_socket.Path()) && !deadline.hasExpired() &&
               m_qemu.state() == QProcess::Running)
            QThread::msleep(20);
        ok = ok && Ask("-target-select remote " + m_socket.Path(), "^connected") && Ask("-target-download");
    }
    ~CMiPipe() {
        if (m_gdb.state() != QProcess::NotRunning) {
            m_gdb.write("-gdb-exit\n");
            if (!m_gdb.waitForFinished(2000))
                m_gdb.kill();
            m_gdb.waitForFinished(2000);
        }
        if (m_qemu.state() != QProcess::NotRunning) {
            m_qemu.terminate();
            if (!m_qemu.waitForFinished(2000))
                m_qemu.kill();
            m_qemu.waitForFinished(2000);
        }
    }
    // Sends one command and reads up to its result record; whether it is the one expected.
    bool Ask(const std::string& command, const char* expected = "^done") {
        m_gdb.write((command + "\n").c_str());
        for (;;) {
            while (!m_gdb.canReadLine())
                if (!m_gdb.waitForReadyRead(10000))
                    return false;
            last = m_gdb.readLine().toStdString();
            if (last.starts_with('^'))
                return last.starts_with(expected);
        }
    }

    bool ok = false;
    std::string last;

private:
    CGdbSocketFile m_socket; // goes after both programs
    QProcess m_qemu;
    QProcess m_gdb;
};

struct Host : kwbench::BenchHost {
    Host() : BenchHost((QDir::tempPath() + QStringLiteral("/kwbench-target-XXXXXX")).toStdString()) {
        std::ofstream(folder + "/bench.c") << kProgram;
        std::ofstream(folder + "/bench.ld") << kLinkerScript;
        elf = folder + "/bench.elf";
        QProcess gcc;
        gcc.start(QStringLiteral("arm-none-eabi-gcc"),
                  {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-g"), QStringLiteral("-nostdlib"),
                   QStringLiteral("-T"), QString::fromStdString(folder + "/bench.ld"), QString::fromStdString(folder + "/bench.c"),
                   QStringLiteral("-o"), QString::fromStdString(elf)});
        gcc.waitForFinished(60000);
        Run(u"KWAddDLLComponent KWTarget.so");
        Run(u"KWProject /Create,Bench,/Path=" + Folder() + u",/Series=KM32");
        // Nothing of a project folder runs until the user trusts it; trusted for the run only.
        Run(u"KWProject /Trust," + Folder());
        connected = Run(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\"").IsEmpty() || Run(u"KWGETBIOSSTATUS /DebugMode").View() == u"DEBUG";
        pipe = std::make_unique<CMiPipe>(QString::fromStdString(elf));
    }
    ~Host() {
        pipe.reset();
        Run(u"KWTARGETCTRL /Disconnect");
        Run(u"KWProject /Trust,/Revoke," + Folder());
        Run(u"KWRemoveDLLComponent KWTarget.so");
        QCoreApplication::processEvents();
    }

    std::string elf;
    bool connected = false;
    std::unique_ptr<CMiPipe> pipe;
};

Host& TheHost() {
    static Host host;
    return host;
}

void ThroughTheComponent(benchmark::State& state, const char16_t* line, std::size_t answerLength) {
    Host& h = TheHost();
    if (!h.connected) {
        state.SkipWithError("the component did not connect");
        return;
    }
    for (auto _ : state) {
        const CKWStr answer = h.Run(line);
        if (answer.Length() != answerLength) {
            state.SkipWithError("the read failed");
            break;
        }
    }
}

void DirectlyOverMi(benchmark::State& state, const char* command) {
    Host& h = TheHost();
    if (!h.pipe->ok) {
        state.SkipWithError("gdb-multiarch and qemu did not connect");
        return;
    }
    for (auto _ : state)
        if (!h.pipe->Ask(command)) {
            state.SkipWithError("the read failed");
            break;
        }
}

void ComponentReadWord(benchmark::State& state) { ThroughTheComponent(state, u"KWMemRead 20000000,4", 8); }
void MiReadWord(benchmark::State& state) { DirectlyOverMi(state, "-data-read-memory-bytes 0x20000000 4"); }
void ComponentRead64K(benchmark::State& state) { ThroughTheComponent(state, u"KWMEMREAD 0x20000000,1,65536", 65536 * 3 - 1); }
void MiRead64K(benchmark::State& state) { DirectlyOverMi(state, "-data-read-memory-bytes 0x20000000 65536"); }

BENCHMARK(ComponentReadWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(MiReadWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(ComponentRead64K)->Unit(benchmark::kMicrosecond);
BENCHMARK(MiRead64K)->Unit(benchmark::kMicrosecond);

const kwbench::Compare compareWord("ComponentReadWord", "MiReadWord");
const kwbench::Compare compare64K("ComponentRead64K", "MiRead64K");

} // namespace

// A search through 4 MiB of the board's RAM for a value it does not hold: KWSEARCHMEMORY through the
// component (64 KiB blocks of "-data-read-memory-bytes", compared here) beside GDB's own "find" over the
// same range on the MI pipe. The pair runs twice, one after the other, so that neither has the board to
// itself first. CPU is this process's: for the component its comparing and reading of GDB's answers,
// for "find" only the wait.
namespace {

void ComponentSearch4M(benchmark::State& state) {
    Host& h = TheHost();
    if (!h.connected) {
        state.SkipWithError("the component did not connect");
        return;
    }
    // The same search finds what the board holds: the program's counter.
    if (h.Run(u"KWSEARCHMEMORY 0x20000000,0xFFFFFFFF,0x11223344,4,/FORWARD,/Limit=0x203FFFFF").View() != u"0x20000000") {
        state.SkipWithError("the search does not find the counter");
        return;
    }
    for (auto _ : state) {
        CKWStr answer;
        if (SendCommandLine(h.host.get(), u"KWSEARCHMEMORY 0x20000000,0xFFFFFFFF,0x9E3779B9,4,/FORWARD,/Limit=0x203FFFFF", &answer) !=
            kKWRefused) {
            state.SkipWithError("the search did not search the whole range");
// The register window's refresh: KWGETREGWIN_DB through the bus (all registers read, the window's lines
// written into its LineInfo, no columns) beside "-data-list-register-values x" asked on the MI pipe of
// its own. The pair is interleaved: every iteration runs one of each, only its own side timed, so that
// both meet the machine in the same state.
namespace {

// One refresh through the component; false when it failed.
bool RefreshThroughTheComponent(Host& h) {
    CKWStr result;
    return SendForResult(h.host.get(), u"KWGETREGWIN_DB", u"", &result) == 0;
}

bool ValuesOverMi(Host& h) { return h.pipe->Ask("-data-list-register-values x"); }

void Interleaved(benchmark::State& state, bool (*timed)(Host&), bool (*other)(Host&)) {
// A page of the memory window: 32 rows of 16 bytes through the bus (KWSETMEMWINMODE and
// KWGETMEMWIN_DB, from the request to the rows in the window's LineInfo) beside the same 512 bytes read
// with "-data-read-memory-bytes" on the MI pipe of our own. The two are interleaved in every iteration,
// their order alternating, and each side is timed on its own: wall time, and this process's CPU time
// (GDB and qemu are other processes, the same on both sides). MemoryPage reports the component's wall
// time as its time and MemoryPageMi the pipe's; both carry all four figures as counters.
namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Timed {
    double wall = 0, cpu = 0;
    template <typename Work>
    bool Add(Work&& work) {
        const double wall0 = Seconds(CLOCK_MONOTONIC), cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        const bool ok = work();
        cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        wall += Seconds(CLOCK_MONOTONIC) - wall0;
        return ok;
    }
};

bool ComponentPage(Host& h) {
    h.Run(u"KWSETMEMWINMODE DB,/H,/C10");
    h.Run(u"KWGETMEMWIN_DB 20000000,32");
    const int32_t view = h.db.ProjectTop(u"GetCurrentDBViewTop", 0);
    const int32_t info = h.db.GetKeyIdByName(h.db.GetKeyIdByName(view != 0 ? view : h.db.Root(KWRoot::View), u"MemWin"), u"LineInfo");
    return h.db.GetStr(info, u"Count").View() == u"32";
}

void InterleavedPage(benchmark::State& state, bool componentTimed) {
    Host& h = TheHost();
    if (!h.connected || !h.pipe->ok) {
        state.SkipWithError("the component or the MI pipe did not connect");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool untimed = other(h);
        state.ResumeTiming();
        if (!timed(h) || !untimed) {
            state.SkipWithError("a refresh failed");
            break;
        }
    }
}

void GdbFind4M(benchmark::State& state) {
    DirectlyOverMi(state, "-interpreter-exec console \"find /w 0x20000000, +0x400000, 0x9e3779b9\"");
}

BENCHMARK(ComponentSearch4M)->Name("MemorySearch")->Unit(benchmark::kMillisecond);
BENCHMARK(GdbFind4M)->Name("GdbFind")->Unit(benchmark::kMillisecond);
BENCHMARK(ComponentSearch4M)->Name("MemorySearch/again")->Unit(benchmark::kMillisecond);
BENCHMARK(GdbFind4M)->Name("GdbFind/again")->Unit(benchmark::kMillisecond);

const kwbench::Compare compareSearch("MemorySearch", "GdbFind");
const kwbench::Compare compareSearchAgain("MemorySearch/again", "GdbFind/again");
void RegisterRefresh(benchmark::State& state) { Interleaved(state, &RefreshThroughTheComponent, &ValuesOverMi); }
void MiRegisterValues(benchmark::State& state) { Interleaved(state, &ValuesOverMi, &RefreshThroughTheComponent); }

BENCHMARK(RegisterRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(MiRegisterValues)->Unit(benchmark::kMicrosecond);

const kwbench::Compare compareRegisters("RegisterRefresh", "MiRegisterValues");
    Timed component, mi;
    bool componentFirst = true;
    for (auto _ : state) {
        const double before = componentTimed ? component.wall : mi.wall;
        bool ok = true;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == componentFirst)
                ok = component.Add([&] { return ComponentPage(h); }) && ok;
            else
                ok = mi.Add([&] { return h.pipe->Ask("-data-read-memory-bytes 0x20000000 512"); }) && ok;
        }
        componentFirst = !componentFirst;
        if (!ok) {
            state.SkipWithError("a read failed");
            break;
        }
        state.SetIterationTime((componentTimed ? component.wall : mi.wall) - before);
    }
    const double n = double(state.iterations());
    if (n == 0)
        return;
    state.counters["bus_wall_us"] = component.wall / n * 1e6;
    state.counters["bus_cpu_us"] = component.cpu / n * 1e6;
    state.counters["mi_wall_us"] = mi.wall / n * 1e6;
    state.counters["mi_cpu_us"] = mi.cpu / n * 1e6;
}

void MemoryPage(benchmark::State& state) { InterleavedPage(state, true); }
void MemoryPageMi(benchmark::State& state) { InterleavedPage(state, false); }

BENCHMARK(MemoryPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MemoryPageMi)->UseManualTime()->Unit(benchmark::kMicrosecond);

const kwbench::Compare comparePage("MemoryPage/manual_time", "MemoryPageMi/manual_time");

} // namespace
