// The target's requests through the component beside the same work asked directly of gdb-multiarch on
// an MI pipe of its own, to a second qemu of the same board, in the same run: the difference is the
// component's overhead (the bus, the expressions, checking the blocks, the text and the window's rows).
// Both GDBs reach their qemu the same way, through a socket in the user's private folder.
//
// Every pair runs interleaved: each iteration does one request of each side, their order alternating,
// and times both on their own, wall time and this process's CPU time (GDB and qemu are other processes,
// alike on both sides). A pair is registered twice, "<component>" timed on the component's side and
// "<reference>" on the pipe's, so that the ratio table reads one against the other; both lines carry
// all four figures and their ratios as counters.
#include "components/target/session/TargetBoard.h"
#include "components/target/session/TargetGdbSocket.h"
#include "components/target/session/TargetProcess.h"
#include "core/KWReturnCodes.h"
#include "host/AppFolders.h"
#include "services/KWInstallFolder.h"
#include "services/KWProcessGroup.h"
#include "support/BenchHost.h"
#include "support/BenchMain.h"
#include "tests/support/DisasmWalk.h"
#include "tests/support/LargeProgram.h"

#include <benchmark/benchmark.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A counter the program keeps changing while it runs; stopped after the download it holds its initial
// value at the start of RAM, where the searches find it.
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

constexpr const char16_t* kSearchMiss = u"KWSEARCHMEMORY 0x20000000,0xFFFFFFFF,0x9E3779B9,4,/FORWARD,/Limit=0x203FFFFF";
constexpr const char16_t* kSearchHit = u"KWSEARCHMEMORY 0x20000000,0xFFFFFFFF,0x11223344,4,/FORWARD,/Limit=0x203FFFFF";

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
        End(m_gdb, [this] { m_gdb.write("-gdb-exit\n"); });
        End(m_qemu, [this] { m_qemu.terminate(); });
    }
    CMiPipe(const CMiPipe&) = delete;
    CMiPipe& operator=(const CMiPipe&) = delete;

    // Loads another program in place of the first.
    bool Load(const std::string& elf) { return Ask("-file-exec-and-symbols \"" + elf + "\"") && Ask("-target-download"); }

    // Sends one command and reads up to its result record; whether it is the one expected. The stream
    // records before it are kept in output.
    bool Ask(const std::string& command, const char* expected = "^done") {
        output.clear();
        m_gdb.write((command + "\n").c_str());
        for (;;) {
            while (!m_gdb.canReadLine())
                if (!m_gdb.waitForReadyRead(10000))
                    return false;
            const std::string line = m_gdb.readLine().toStdString();
            if (line.starts_with('^'))
                return line.starts_with(expected);
            output += line;
        }
    }

    bool ok = false;
    std::string output;

private:
    // Asks the program to end, then kills it when it does not in time; waits for it either way.
    static void End(QProcess& process, const std::function<void()>& ask) {
        if (process.state() == QProcess::NotRunning)
            return;
        ask();
        if (!process.waitForFinished(2000))
            process.kill();
        process.waitForFinished(2000);
    }

    CGdbSocketFile m_socket; // goes after both programs
    QProcess m_qemu;
    QProcess m_gdb;
};

// The studio's host with the target component connected to the board, and the MI pipe beside it. Its
// home, application data and configuration lie in its own temporary folder, so that the run writes
// nothing into the folder it starts from or the user's own.
struct Host : kwbench::BenchHost {
    Host() : BenchHost((QDir::tempPath() + QStringLiteral("/kwbench-target-XXXXXX")).toStdString()) {
        UseHomeBelow(folder + "/home");
        WriteApplicationFolders();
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
        connected = Run(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\"").IsEmpty() ||
                    Run(u"KWGETBIOSSTATUS /DebugMode").View() == u"DEBUG";
        pipe = std::make_unique<CMiPipe>(QString::fromStdString(elf));
    }
    ~Host() {
        pipe.reset();
        Run(u"KWTARGETCTRL /Disconnect");
        Run(u"KWProject /Trust,/Revoke," + Folder());
        Run(u"KWRemoveDLLComponent KWTarget.so");
        QCoreApplication::processEvents();
    }

    // The return code of a command line; its result text in result.
    int32_t Send(const char16_t* line, CKWStr& result) { return SendCommandLine(host.get(), line, &result); }

    // The "Count" of a window's LineInfo in the current project's view.
    CKWStr LineCount(const char16_t* window) {
        const int32_t view = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        const int32_t info = db.GetKeyIdByName(db.GetKeyIdByName(view != 0 ? view : db.Root(KWRoot::View), window), u"LineInfo");
        return db.GetStr(info, u"Count");
    }

    std::string elf;
    bool connected = false;
    std::unique_ptr<CMiPipe> pipe;

private:
    // The user's folders of the XDG base directories, all below home. XDG_RUNTIME_DIR is left as it
    // is; where it is not set, the private runtime folder falls below the data folder, here as well.
    static void UseHomeBelow(const std::string& home) {
        const std::pair<const char*, const char*> folders[] = {{"HOME", ""},
                                                               {"XDG_CONFIG_HOME", "/config"},
                                                               {"XDG_DATA_HOME", "/data"},
                                                               {"XDG_CACHE_HOME", "/cache"},
                                                               {"XDG_STATE_HOME", "/state"}};
        for (const auto& [variable, below] : folders) {
            std::filesystem::create_directories(home + below);
            setenv(variable, (home + below).c_str(), 1);
        }
        std::filesystem::create_directories(home + "/Documents");
    }
};

Host& TheHost() {
    static Host host;
    return host;
}

// ---- The sides of the pairs: one request each; false when it did not answer as it should.

// A read answered with a text of the length expected: a word is eight hexadecimal digits; bytes two
// each, one blank between.
bool ComponentRead(Host& h, const char16_t* line, std::size_t answerLength) {
    CKWStr answer;
    return h.Send(line, answer) == kKWDone && answer.Length() == answerLength;
}
bool ComponentReadWord(Host& h) { return ComponentRead(h, u"KWMemRead 20000000,4", 8); }
bool ComponentRead64K(Host& h) { return ComponentRead(h, u"KWMEMREAD 0x20000000,1,65536", 65536 * 3 - 1); }
bool MiReadWord(Host& h) { return h.pipe->Ask("-data-read-memory-bytes 0x20000000 4"); }
bool MiRead64K(Host& h) { return h.pipe->Ask("-data-read-memory-bytes 0x20000000 65536"); }

// A page of the memory window: 32 rows of 16 bytes (DB, hexadecimal, 16 columns) into its LineInfo.
bool MemoryPage(Host& h) {
    CKWStr result;
    return h.Send(u"KWGETMEMWIN_DB 20000000,32", result) == kKWDone;
}
bool MemoryPageMi(Host& h) { return h.pipe->Ask("-data-read-memory-bytes 0x20000000 512"); }
bool MemoryPageReady(Host& h, std::string& why) {
    CKWStr result;
    if (h.Send(u"KWSETMEMWINMODE DB,/H,/C10", result) != kKWDone || !MemoryPage(h) || h.LineCount(u"MemWin").View() != u"32") {
        why = "the memory window's page has not 32 rows";
        return false;
    }
    return true;
}

// The register window's refresh: every register read, its lines written into its LineInfo.
bool RegisterRefresh(Host& h) {
    CKWStr result;
    return SendForResult(h.host.get(), u"KWGETREGWIN_DB", u"", &result) == 0;
}
bool MiRegisterValues(Host& h) { return h.pipe->Ask("-data-list-register-values x"); }

// 4 MiB of RAM searched for a value it does not hold: the whole range is searched.
CKWStr& SearchMissAnswer() {
    static CKWStr answer;
    return answer;
}
bool MemorySearch(Host& h) {
    CKWStr answer;
    return h.Send(kSearchMiss, answer) == kKWRefused && answer == SearchMissAnswer();
}
bool GdbFind(Host& h) { return h.pipe->Ask("-interpreter-exec console \"find /w 0x20000000, +0x400000, 0x9e3779b9\""); }
// Both find the value the board holds, where it is, and miss the other one.
bool SearchReady(Host& h, std::string& why) {
    CKWStr answer;
    const bool componentFinds = h.Send(kSearchHit, answer) == kKWDone && answer.View() == u"0x20000000" &&
                                h.Send(kSearchMiss, SearchMissAnswer()) == kKWRefused;
    const bool gdbFinds = h.pipe->Ask("-interpreter-exec console \"find /w 0x20000000, +0x400000, 0x11223344\"") &&
                          h.pipe->output.find("0x20000000") != std::string::npos && GdbFind(h) &&
                          h.pipe->output.find("not found") != std::string::npos;
    if (!componentFinds || !gdbFinds) {
        why = componentFinds ? "GDB's find does not find the counter" : "the search does not find the counter";
        return false;
    }
    return true;
}

// The disassembly window's walk through a program of about a megabyte of code: 200 pages down, ten
// jumps, 50 pages up, each time from an empty cache, beside the -data-disassemble requests the walk
// sends, recorded once from the MI log and replayed on the pipe. Both load the large program in place
// of the small one, so the pair runs after the others.
struct DisasmWalkRun {
    std::map<std::string, uint32_t> functions;
    std::vector<std::string> requests;
};
DisasmWalkRun& TheDisasmWalk() {
    static DisasmWalkRun run;
    return run;
}
bool DisasmWalk(Host& h) {
    CKWStr result;
    if (h.Send(u"KWCACHECLEAR /DISASM", result) != kKWDone)
        return false;
    disasmwalk::CWalk walk([&h](const std::u16string& line, std::u16string& answer) {
        CKWStr text;
        const int32_t code = h.Send(line.c_str(), text);
        answer = text.Text();
        return code;
    });
    return disasmwalk::WalkThrough(walk, TheDisasmWalk().functions);
}
bool DisasmWalkMi(Host& h) {
    for (const std::string& request : TheDisasmWalk().requests)
        if (!h.pipe->Ask(request))
            return false;
    return true;
}
bool DisasmWalkReady(Host& h, std::string& why) {
    DisasmWalkRun& run = TheDisasmWalk();
    if (!run.requests.empty())
        return true;
    const std::string elf = largeprogram::Build(h.folder + "/large", InstallFolder().ToUtf8() + "Doc/Sample/KM32/Blinky", why);
    if (elf.empty())
        return false;
    run.functions = largeprogram::FunctionAddresses(elf);
    CKWStr result;
    if (h.Send((u"KWTARGETCTRL /Load,/File,\"" + Utf8ToUtf16(elf) + u"\"").c_str(), result) != kKWDone || !h.pipe->Load(elf)) {
        why = "the large program did not load: " + result.ToUtf8();
        return false;
    }
    // One walk with the MI log on: the requests the pipe replays.
    const std::string log = h.folder + "/disasm-walk-mi.log";
    setenv("KW_TARGET_MI_LOG", log.c_str(), 1);
    const bool walked = DisasmWalk(h);
    unsetenv("KW_TARGET_MI_LOG");
    if (!walked) {
        why = "the walk failed";
        return false;
    }
    std::ifstream file(log);
    int others = 0;
    for (std::string line; std::getline(file, line);) {
        line.erase(0, line.find_first_not_of("0123456789")); // the token
        if (line.starts_with("-data-disassemble"))
            run.requests.push_back(line);
        else
            ++others;
    }
    std::cerr << "DisasmWalk: " << run.requests.size() << " -data-disassemble requests a walk, " << others << " other MI commands\n";
    if (run.requests.empty() || !DisasmWalkMi(h)) {
        why = run.requests.empty() ? "the walk sent no -data-disassemble" : "GDB refused a request of the walk";
        run.requests.clear();
        return false;
    }
    return true;
}

// ---- The interleaving runner.

struct Pair {
    const char* component;
    bool (*componentSide)(Host&);
    const char* reference;
    bool (*referenceSide)(Host&);
    benchmark::TimeUnit unit;
    bool (*ready)(Host&, std::string& why) = nullptr; // checked once before the pair runs
    double minSeconds = 0;                              // of the timed side; 0: the library's default
};

const Pair kPairs[] = {
    {"ComponentReadWord", &ComponentReadWord, "MiReadWord", &MiReadWord, benchmark::kMicrosecond},
    {"ComponentRead64K", &ComponentRead64K, "MiRead64K", &MiRead64K, benchmark::kMicrosecond},
    {"MemoryPage", &MemoryPage, "MemoryPageMi", &MemoryPageMi, benchmark::kMicrosecond, &MemoryPageReady},
    {"RegisterRefresh", &RegisterRefresh, "MiRegisterValues", &MiRegisterValues, benchmark::kMicrosecond},
    // Long requests: enough of them that one slow turn does not decide the figure.
    {"MemorySearch", &MemorySearch, "GdbFind", &GdbFind, benchmark::kMillisecond, &SearchReady, 3.0},
    // Last: it loads another program.
    {"DisasmWalk", &DisasmWalk, "DisasmWalkMi", &DisasmWalkMi, benchmark::kMillisecond, &DisasmWalkReady, 5.0},
};

struct Clocks {
    double wall = 0, cpu = 0; // seconds

    static Clocks Now() {
        timespec wall{}, cpu{};
        clock_gettime(CLOCK_MONOTONIC, &wall);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return {Seconds(wall), Seconds(cpu)};
    }

private:
    static double Seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }
};

// Runs both sides of the pair in every iteration, their order alternating; the benchmark's own time
// (manual wall, and CPU with the other side paused) is the timed side's.
void RunInterleaved(benchmark::State& state, const Pair& pair, bool componentTimed) {
    Host& h = TheHost();
    std::string why;
    if (!h.connected || !h.pipe->ok) {
        state.SkipWithError(!h.connected ? "the component did not connect" : "gdb-multiarch and qemu did not connect");
        return;
    }
    if (pair.ready != nullptr && !pair.ready(h, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    Clocks sums[2]; // the component's, the pipe's
    bool componentFirst = true;
    const char* failed = nullptr;
    for (auto _ : state) {
        for (int turn = 0; turn < 2 && failed == nullptr; ++turn) {
            const bool component = (turn == 0) == componentFirst;
            const bool timed = component == componentTimed;
            if (!timed)
                state.PauseTiming();
            const Clocks before = Clocks::Now();
            const bool ok = component ? pair.componentSide(h) : pair.referenceSide(h);
            const Clocks after = Clocks::Now();
            if (!timed)
                state.ResumeTiming();
            Clocks& sum = sums[component ? 0 : 1];
            sum.wall += after.wall - before.wall;
            sum.cpu += after.cpu - before.cpu;
            if (timed)
                state.SetIterationTime(after.wall - before.wall);
            if (!ok)
                failed = component ? pair.component : pair.reference;
        }
        if (failed != nullptr) {
            state.SkipWithError((std::string(failed) + " failed").c_str());
            break;
        }
        componentFirst = !componentFirst;
    }
    const auto average = [](double seconds) { return benchmark::Counter(seconds, benchmark::Counter::kAvgIterations); };
    state.counters["bus_wall"] = average(sums[0].wall);
    state.counters["bus_cpu"] = average(sums[0].cpu);
    state.counters["mi_wall"] = average(sums[1].wall);
    state.counters["mi_cpu"] = average(sums[1].cpu);
    state.counters["wall_x"] = sums[1].wall > 0 ? sums[0].wall / sums[1].wall : 0;
    state.counters["cpu_x"] = sums[1].cpu > 0 ? sums[0].cpu / sums[1].cpu : 0;
}

// Registers each pair's two benchmarks and their line in the ratio table.
const std::vector<kwbench::Compare> kComparisons = [] {
    std::vector<kwbench::Compare> comparisons;
    for (const Pair& pair : kPairs) {
        for (const bool componentTimed : {true, false}) {
            benchmark::internal::Benchmark* benchmark =
                benchmark::RegisterBenchmark(componentTimed ? pair.component : pair.reference,
                                             [&pair, componentTimed](benchmark::State& state) { RunInterleaved(state, pair, componentTimed); });
            benchmark->UseManualTime()->Unit(pair.unit);
            if (pair.minSeconds > 0)
                benchmark->MinTime(pair.minSeconds);
        }
        // The names the library gives the runs.
        char options[48] = "/manual_time";
        if (pair.minSeconds > 0)
            std::snprintf(options, sizeof options, "/min_time:%.3f/manual_time", pair.minSeconds);
        comparisons.emplace_back(pair.component + std::string(options), pair.reference + std::string(options));
    }
    return comparisons;
}();

} // namespace
