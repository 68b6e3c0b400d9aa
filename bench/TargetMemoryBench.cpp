// The target's requests through the component beside the same work asked directly of gdb-multiarch on
// an MI pipe of its own, to a second qemu of the same board, in the same run: the difference is the
// component's overhead (the bus, the expressions, checking the blocks, the text and the window's rows).
// Both GDBs reach their qemu the same way, through a socket in the user's private folder. Every pair
// runs interleaved (support/InterleavedPairs.h).
#include "core/KWReturnCodes.h"
#include "host/AppFolders.h"
#include "services/KWInstallFolder.h"
#include "support/BenchHost.h"
#include "support/BenchMain.h"
#include "support/InterleavedPairs.h"
#include "support/MiPipe.h"
#include "support/PrivateHome.h"
#include "tests/support/DisasmWalk.h"
#include "tests/support/LargeProgram.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The studio's host with the target component connected to the board, and the MI pipe beside it. Its
// home, application data and configuration lie in its own temporary folder, so that the run writes
// nothing into the folder it starts from or the user's own.
struct Host : kwbench::BenchHost {
    Host() : BenchHost((QDir::tempPath() + QStringLiteral("/kwbench-target-XXXXXX")).toStdString()) {
        kwbench::UseHomeBelow(folder + "/home");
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
        pipe = std::make_unique<kwbench::CMiPipe>(QString::fromStdString(elf));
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
    std::unique_ptr<kwbench::CMiPipe> pipe;

    bool Ready(std::string& why) const {
        why = !connected ? "the component did not connect" : !pipe->ok ? "gdb-multiarch and qemu did not connect" : "";
        return why.empty();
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

// ---- The pairs.

using Pair = kwbench::Pair<Host>;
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

const std::vector<kwbench::Compare> kComparisons = kwbench::RegisterPairs(kPairs, &TheHost);

} // namespace
