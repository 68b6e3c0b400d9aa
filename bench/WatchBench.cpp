// The watch window's requests through the target component beside the same GDB variable-object
// commands sent by hand on an MI pipe of its own (a second gdb-multiarch and qemu of the same board,
// running the same program), in the same run: expanding the 10000-element array, paging to its end,
// and the refresh of 24 watched items after a step. The difference is the component's overhead: the
// bus, the item keys it writes, the batch bracket.
//
// The reference sends exactly what the component sent to its GDB: every line of the MI log, in order,
// replayed on the pipe one turn later. GDB names the objects it creates by a counter of its own, so the
// pipe's GDB gets the component's whole stream (set-up turns included) and its names follow the
// component's. Each turn starts from the same state: the untimed preparation (all objects dropped and
// the parent made again; a step) is replayed the same way on the pipe. Writing the MI log is charged to
// the component's side (one open and append a command), which favours the reference.
#include "core/KWReturnCodes.h"
#include "host/AppFolders.h"
#include "services/KWStrDic.h"
#include "support/BenchHost.h"
#include "support/BenchMain.h"
#include "support/InterleavedPairs.h"
#include "support/MiPipe.h"
#include "support/PrivateHome.h"
#include "tests/support/WatchProgram.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Whether a wait's answer is a stop at a breakpoint (the reason's text, in the user's language).
bool Stopped(const CKWStr& reason) { return reason == CKWStrDic::Instance().Translate(u"Software_break"); }

// The watched items: globals only, so that a step leaves every one in scope.
constexpr const char16_t* kItems[] = {
    u"ticks_ms",       u"nested",        u"cyclic",        u"bad",           u"big",
    u"fval",           u"byte",          u"'main.c'::file_static",           u"nested.in",
    u"nested.in.a",    u"nested.in.name", u"nested.s",     u"nested.next",   u"cyclic->in",
    u"cyclic->s",      u"*cyclic",       u"big[0]",        u"big[1]",        u"big[9999]",
    u"nested.in.name[0]", u"fval * 2",   u"byte + 1",      u"ticks_ms + 1",  u"cyclic->next->s"};
constexpr int kBigItem = 4;
constexpr int kLoopLine = watchprogram::kLoopLine;

// The MI commands of one turn of the component: its preparation's, then its timed work's.
struct Turn {
    std::vector<std::string> prepare, work;
};

struct Host : kwbench::BenchHost {
    Host() : BenchHost((QDir::tempPath() + QStringLiteral("/kwbench-watch-XXXXXX")).toStdString()) {
        kwbench::UseHomeBelow(folder + "/home");
        WriteApplicationFolders();
        std::string log;
        elf = tinyboard::Build(folder + "/watch", watchprogram::Source(), log);
        if (elf.empty()) {
            std::cerr << log;
            return;
        }
        Run(u"KWAddDLLComponent KWTarget.so");
        Run(u"KWProject /Create,Bench,/Path=" + Folder() + u",/Series=KM32");
        // Nothing of a project folder runs until the user trusts it; trusted for the run only.
        Run(u"KWProject /Trust," + Folder());
        pipe = std::make_unique<kwbench::CMiPipe>(QString::fromStdString(elf));
        // Both stopped in the loop, past main's set-up (the cycle closed, big[9999] written), with a
        // breakpoint on the loop's line that each step of the loop stops at.
        const std::u16string loop = u"main.c:" + Utf8ToUtf16(std::to_string(kLoopLine));
        connected = Run(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\"").IsEmpty() && Run(u"BP " + loop).View() == u"1" &&
                    Run(u"KWTARGETCTRL /Go").IsEmpty() && Stopped(Run(u"KWTARGETCTRL /Wait,10000"));
        const std::string line = std::to_string(kLoopLine);
        // The program starts from the reset vector, as the component's connection starts it.
        pipe->ok = pipe->ok && pipe->Ask("-interpreter-exec console \"monitor system_reset\"") &&
                   pipe->Ask("-interpreter-exec console \"maintenance flush register-cache\"") &&
                   pipe->Ask("-break-insert main.c:" + line) && pipe->Replay("-exec-continue") &&
                   pipe->output.find("line=\"" + line + "\"") != std::string::npos;
        // From here on every MI line of the component is logged, to be replayed on the pipe.
        miLog = folder + "/watch-mi.log";
        setenv("KW_TARGET_MI_LOG", miLog.c_str(), 1);
        for (const char16_t* item : kItems)
            added = added && Send((u"W? " + std::u16string(item)).c_str()) == kKWDone;
    }
    ~Host() {
        unsetenv("KW_TARGET_MI_LOG");
        pipe.reset();
        Run(u"KWTARGETCTRL /Disconnect");
        Run(u"KWProject /Trust,/Revoke," + Folder());
        Run(u"KWRemoveDLLComponent KWTarget.so");
        QCoreApplication::processEvents();
    }

    int32_t Send(const char16_t* line) {
        CKWStr result;
        return SendCommandLine(host.get(), line, &result);
    }
    int32_t Send(const std::u16string& line, CKWStr& result) { return SendCommandLine(host.get(), line.c_str(), &result); }

    bool Ready(std::string& why) const {
        why = elf.empty()                ? "the program was not built"
              : !connected               ? "the component did not connect and stop in the loop"
              : pipe == nullptr || !pipe->ok ? "gdb-multiarch and qemu did not connect and stop in the loop"
              : !added                   ? "W? did not add the items"
                                         : "";
        return why.empty();
    }

    // The key id of the top item at index in the watch window's list.
    int32_t ItemKey(int index) const {
        const int32_t view = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        const int32_t info = db.GetKeyIdByName(db.GetKeyIdByName(view, u"WatchWin"), u"LineInfo");
        return info != 0 ? db.GetKeyIdByIndex(info, index) : 0;
    }
    // The fetch of an item: its child count ("KWGETWATCHWIN_DB /KEYID<id>[,<from>,<to>]"'s answer).
    CKWStr Fetch(int index, const char16_t* range = u"") {
        CKWStr result;
        const std::u16string line = u"KWGETWATCHWIN_DB /KEYID" + Utf8ToUtf16(std::to_string(ItemKey(index))) + range;
        return Send(line, result) == kKWDone ? result : CKWStr(u"failed: " + result.Text());
    }

    // The MI lines logged since the last call, tokens taken off; the log emptied.
    std::vector<std::string> TakeLog() const {
        std::ifstream file(miLog);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            line.erase(0, line.find_first_not_of("0123456789"));
            lines.push_back(line);
        }
        std::ofstream(miLog, std::ios::trunc);
        return lines;
    }
    // Replays lines on the pipe; whether GDB answered every one and, for a strict replay, without error.
    bool Replay(const std::vector<std::string>& lines, bool strict) {
        const int errors = pipe->errors;
        for (const std::string& line : lines)
            if (!pipe->Replay(line))
                return false;
        return !strict || pipe->errors == errors;
    }
    // The pipe catches up with the component: every turn not yet replayed, then what was sent since.
    bool CatchUp() {
        for (; !turns.empty(); turns.pop_front())
            if (!Replay(turns.front().prepare, false) || !Replay(turns.front().work, false))
                return false;
        return Replay(TakeLog(), false);
    }

    std::string elf, miLog;
    bool connected = false, added = true;
    std::unique_ptr<kwbench::CMiPipe> pipe;
    std::deque<Turn> turns; // the component's, waiting for the pipe
};

Host& TheHost() {
    static Host host;
    return host;
}

// ---- The figures: the component's preparation and work, and the set-up each needs once.

bool DropAndMakeBig(Host& h) {
    CKWStr result;
    return h.Send(u"KWCACHECLEAR /SYM", result) == kKWDone && h.Fetch(kBigItem).View() == u"10000";
}
bool ExpandBig(Host& h) { return h.Fetch(kBigItem, u",0,100").View() == u"10000"; }
// The window shows the first page before it pages down.
bool DropAndExpandBig(Host& h) { return DropAndMakeBig(h) && ExpandBig(h); }
bool PageBigToEnd(Host& h) { return h.Fetch(kBigItem, u",9900,10000").View() == u"10000"; }
// One turn of the loop: a line step never leaves the loop's one line, so the target goes on to the
// breakpoint on it.
bool Step(Host& h) {
    CKWStr reason;
    return h.Send(u"KWTARGETCTRL /Go", reason) == kKWDone && h.Send(u"KWTARGETCTRL /Wait,10000", reason) == kKWDone &&
           Stopped(reason);
}
// A refresh of the window: every top item fetched in one batch.
bool RefreshAll(Host& h) {
    bool ok = h.Send(u"KWRAMMON /CACHEON") == kKWDone;
    for (int index = 0; ok && index < int(std::size(kItems)); ++index)
        ok = !h.Fetch(index).View().starts_with(u"failed");
    return h.Send(u"KWRAMMON /CACHEOFF") == kKWDone && ok;
}
bool FetchAllOnce(Host& h, std::string& why) {
    if (!RefreshAll(h)) {
        why = "a fetch of the items failed";
        return false;
    }
    return true;
}

// ---- The two sides built from them: the component's turn records its MI lines; the reference's
// replays the oldest turn recorded.

template <bool (*prepare)(Host&)>
bool ComponentPrepare(Host& h) {
    if (!prepare(h))
        return false;
    h.turns.push_back({h.TakeLog(), {}});
    return true;
}
template <bool (*work)(Host&)>
bool ComponentWork(Host& h) {
    const bool ok = work(h);
    h.turns.back().work = h.TakeLog();
    return ok;
}
bool ReferencePrepare(Host& h) { return !h.turns.empty() && h.Replay(h.turns.front().prepare, false); }
bool ReferenceWork(Host& h) {
    const bool ok = h.Replay(h.turns.front().work, true);
    h.turns.pop_front();
    return ok;
}

// Before a pair: the pipe in step with the component, the pair's set-up done on both, and one turn of
// the component recorded, so that the reference has one to replay when it goes first.
template <bool (*setUp)(Host&, std::string&), bool (*prepare)(Host&), bool (*work)(Host&)>
bool Ready(Host& h, std::string& why) {
    if (!h.CatchUp() || !setUp(h, why) || !h.CatchUp()) {
        why = why.empty() ? "the pipe's GDB did not answer the component's commands" : why;
        return false;
    }
    if (!ComponentPrepare<prepare>(h) || !ComponentWork<work>(h)) {
        why = "the component's turn failed";
        return false;
    }
    const std::size_t lines = h.turns.back().work.size();
    std::cerr << "a turn sends GDB " << h.turns.back().prepare.size() << " MI commands to prepare, " << lines << " timed\n";
    if (lines == 0)
        why = "the component sent GDB nothing to compare with";
    return lines > 0;
}
bool NoSetUp(Host&, std::string&) { return true; }

using Pair = kwbench::Pair<Host>;
const Pair kPairs[] = {
    {"WatchExpandBig", &ComponentWork<ExpandBig>, "MiExpandBig", &ReferenceWork, benchmark::kMillisecond,
     &Ready<NoSetUp, DropAndMakeBig, ExpandBig>, 0, &ComponentPrepare<DropAndMakeBig>, &ReferencePrepare},
    {"WatchPageBigToEnd", &ComponentWork<PageBigToEnd>, "MiPageBigToEnd", &ReferenceWork, benchmark::kMillisecond,
     &Ready<NoSetUp, DropAndExpandBig, PageBigToEnd>, 0, &ComponentPrepare<DropAndExpandBig>, &ReferencePrepare},
    // Every item's object made first, as the window's first refresh makes them.
    {"WatchRefreshAfterStep", &ComponentWork<RefreshAll>, "MiRefreshAfterStep", &ReferenceWork, benchmark::kMillisecond,
     &Ready<FetchAllOnce, Step, RefreshAll>, 0, &ComponentPrepare<Step>, &ReferencePrepare},
};

const std::vector<kwbench::Compare> kComparisons = kwbench::RegisterPairs(kPairs, &TheHost);

} // namespace
