// Run control and status: KWTARGETCTRL and its old names (DebugMode /load, Reset, G), KWCloseTarget,
// KWGETBIOSSTATUS, KWGETBIOSVER and KWSTEPMODE. The rules live in CTargetControl.
#include "components/target/DebugStart.h"
#include "components/target/TargetControl.h"
#include "components/target/forms/TargetForms.h"
#include "components/target/TargetSock.h"
#include "components/target/TargetOutputFeed.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "services/KWStrDic.h"

#include <cstdlib>

namespace {

using Tokens = CKWTokenList;
using Form = int32_t (*)(CTargetControl& control, const Tokens& tokens, CKWStr& result, int32_t projectId);

struct Word {
    const char16_t* word;
    Form run;
};

// Token i with its blanks trimmed, as UTF-8; /Connect and /Load,/File take their ELF name through
// it.
std::string Utf8Token(const Tokens& tokens, int i) { return Utf16ToUtf8(TrimBlanks(tokens.GetToken(i))); }

int32_t Connect(CTargetControl& control, const Tokens& tokens, CKWStr& result, int32_t projectId) {
    return control.Connect(Utf8Token(tokens, 1), projectId, result);
}
// Disconnect, Stop, the three steps and Reset ignore every token after the switch.
int32_t Disconnect(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.Disconnect(result); }
// Token 1 goes on untrimmed and as UTF-16, unlike the ELF name that Connect takes.
int32_t Go(CTargetControl& control, const Tokens& tokens, CKWStr& result, int32_t) { return control.Go(tokens.GetToken(1), result); }
int32_t Stop(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.Stop(result); }
int32_t StepIn(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.StepOnce(CTargetControl::Step::In, result); }
int32_t StepOver(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.StepOnce(CTargetControl::Step::Over, result); }
int32_t StepOut(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.StepOnce(CTargetControl::Step::Out, result); }
int32_t Reset(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) { return control.Reset(result); }

// /Load[,/File[,"<elf>"] | /CodeOnly | /Ex]
int32_t Load(CTargetControl& control, const Tokens& tokens, CKWStr& result, int32_t projectId) {
    // The tests on token 1 run in order /CodeOnly, /Ex, /File; any other word, or none, keeps a
    // full load with an empty ELF name.
    CTargetSession::Load what = CTargetSession::Load::All;
    std::string elf;
    if (tokens.TokenIs(1, u"/CodeOnly"))
        what = CTargetSession::Load::CodeOnly;
    else if (tokens.TokenIs(1, u"/Ex"))
        what = CTargetSession::Load::SymbolsOnly;
    else if (tokens.TokenIs(1, u"/File"))
        elf = Utf8Token(tokens, 2);
    // Only /File fills elf, so /CodeOnly and /Ex always pass an empty name.
    return control.Load(what, elf, projectId, result);
}

// /Wait[,<ms>]: without a limit, until it stops.
int32_t Wait(CTargetControl& control, const Tokens& tokens, CKWStr& result, int32_t) {
    const std::u16string_view text = TrimBlanks(tokens.GetToken(1));
    // One day in milliseconds (86,400,000), the limit used when no count is given.
    int limit = 24 * 60 * 60 * 1000;
    if (!text.empty()) {
        bool error = false;
        limit = tokens.GetTokenInt(1, 10, 0, &error);
        // A limit of 0 is accepted; a negative or unreadable one is refused with the usage text as
        // it stands rather than a translated message.
        if (error || limit < 0) {
            result = CKWStr(u"/Wait,<ms>");
            return kKWRefused;
        }
    }
    return control.Wait(limit, result);
}

// Answers whatever the control reports and never refuses.
int32_t Status(CTargetControl& control, const Tokens&, CKWStr& result, int32_t) {
    result = control.Status();
    return kKWDone;
}

// TargetCtrl tries these switches in this order, and the first whose word matches token 0 runs.
constexpr Word kTargetCtrl[] = {
    {u"/Connect", &Connect}, {u"/Disconnect", &Disconnect}, {u"/Go", &Go},     {u"/Stop", &Stop},
    {u"/StepIn", &StepIn},   {u"/StepOver", &StepOver},     {u"/StepOut", &StepOut}, {u"/Reset", &Reset},
    {u"/Load", &Load},       {u"/Wait", &Wait},             {u"/Status", &Status},
};

// /Output[,<count> | ,/Clear]: the board's last lines (at most 100), oldest first, CR LF between them.
int32_t Output(CTargetOutputFeed& feed, const Tokens& tokens, CKWStr& result) {
    // /Clear is tested before any count, so "/Output,/Clear" empties the feed and answers nothing.
    if (tokens.TokenIs(1, u"/Clear")) {
        feed.Clear();
        return kKWDone;
    }
    std::size_t count = CTargetOutput::kKeptLines;
    if (!TrimBlanks(tokens.GetToken(1)).empty()) {
        bool error = false;
        const int32_t asked = tokens.GetTokenInt(1, 10, 0, &error);
        // A count of 0 passes and goes to LastLines as it is; only a negative or unreadable count
        // is refused.
        if (error || asked < 0) {
            result = CKWStr(u"/Output[,<count> | ,/Clear]");
            return kKWRefused;
        }
        count = std::size_t(asked);
    }
    result = feed.Output().LastLines(count);
    return kKWDone;
}

// /Input,<text>: the rest of the line as it is, and a carriage return, to the board's input.
int32_t Input(CTargetOutputFeed& feed, std::u16string_view arguments, CKWStr& result) {
    // The text is cut from the raw arguments, not the tokens, so commas in it survive:
    // "/Input,a,b" types "a,b", and "/Input" alone types an empty line.
    const std::size_t comma = arguments.find(u',');
    // A false answer from Type is reported as the target not being connected.
    if (feed.Type(comma == std::u16string_view::npos ? std::u16string_view() : arguments.substr(comma + 1)))
        return kKWDone;
    result = CKWStrDic::Instance().Translate(u"Target_Not_Connected");
    return kKWRefused;
}

int32_t TargetCtrl(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    // Every form here splits its arguments on commas, and token 0 chooses the action.
    const Tokens tokens(arguments, 0, u',');
    // /Start, /Output and /Input are tested before the table because they take the socket, the
    // output feed or the raw line instead of the control.
    if (tokens.TokenIs(0, u"/Start"))
        return StartDebugging(target.Control(), &target, projectId, result);
    if (tokens.TokenIs(0, u"/Output"))
        return Output(target.OutputFeed(), tokens, result);
    if (tokens.TokenIs(0, u"/Input"))
        return Input(target.OutputFeed(), arguments, result);
    for (const Word& word : kTargetCtrl)
        if (tokens.TokenIs(0, word.word))
            return word.run(target.Control(), tokens, result, projectId);
    // No switch matched, or token 0 was empty.
    return kKWUnknown;
}

// DebugMode /load: the program loaded again.
int32_t DebugMode(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId) {
    const Tokens tokens(arguments, 0, u',');
    if (!tokens.TokenIs(0, u"/load"))
        return kKWUnknown;
    // A full reload with no ELF name; every other word after DebugMode is answered as unknown.
    return target.Control().Load(CTargetSession::Load::All, {}, projectId, result);
}

// Reset, G and KWCloseTarget are the old names, and each goes straight to the control with no
// parsing of its own.
int32_t ResetCommand(CTargetSock& target, const char16_t*, CKWStr& result, int32_t) { return target.Control().Reset(result); }

// G [<address>]
int32_t GoCommand(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) { return target.Control().Go(arguments, result); }

// Always succeeds and leaves result untouched.
int32_t CloseTarget(CTargetSock& target, const char16_t*, CKWStr&, int32_t) {
    target.Control().CloseTarget();
    return kKWDone;
}

int32_t BiosStatus(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const Tokens tokens(arguments, 0, u',');
    const KWTargetState state = CTargetSession::Instance().State();
    if (tokens.TokenIs(0, u"/DebugMode")) {
        // Stopped and Running both answer DEBUG; only a disconnected session is DESIGN.
        result = CKWStr(state == KWTargetState::Disconnected ? u"DESIGN" : u"DEBUG");
        return kKWDone;
    }
    if (tokens.TokenIs(0, u"/RUN")) {
        const bool running = state == KWTargetState::Running;
        result = CKWStr(running ? u"RUN" : u"STOP");
        // The return value repeats the text: 1 with RUN, 0 with STOP.
        return running ? 1 : 0;
    }
    return kKWUnknown;
}

// The first line GDB's console wrote for command, or empty.
std::string FirstConsoleLine(CTargetSession& session, std::string_view command) {
    // A command that does not finish gives an empty field, so the version line keeps its number of
    // commas.
    if (!session.Command(command).done)
        return {};
    const std::string& text = session.ConsoleText();
    // With no LF, find gives npos and substr keeps the whole text.
    return text.substr(0, text.find('\n'));
}

// The debugger's and the emulator's names and the board; while stopped, their versions (qemu's through
// its monitor, which its GDB stub serves).
int32_t BiosVersion(CTargetSock&, const char16_t*, CKWStr& result, int32_t) {
    CTargetSession& session = CTargetSession::Instance();
    // Three fields always, e.g. "<gdb>,<qemu>,<machine>"; the version fields are added only while
    // the target is stopped.
    std::string version = session.Board().gdb + "," + session.Board().qemu + "," + session.Board().machine;
    if (session.State() == KWTargetState::Stopped) {
        version += "," + FirstConsoleLine(session, "-gdb-version");
        version += "," + FirstConsoleLine(session, "-interpreter-exec console \"monitor info version\"");
    }
    result = CKWStr::FromUtf8(version);
    return kKWDone;
}

int32_t StepMode(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::u16string_view mode = TrimBlanks(arguments);
    if (mode.empty()) {
        // With no argument the form only reports the current mode.
        result = CKWStr(target.Control().AssemblySteps() ? u"ASM" : u"SRC");
        return kKWDone;
    }
    // Any word other than SRC or ASM, in any case, is unknown and leaves the mode as it was.
    if (!SameTextNoCase(mode, u"SRC") && !SameTextNoCase(mode, u"ASM"))
        return kKWUnknown;
    target.Control().SetAssemblySteps(SameTextNoCase(mode, u"ASM"));
    return kKWDone;
}

// A usage may hold several lines joined by LF, one line for each switch of the command.
constexpr KWTargetCommand kCommands[] = {
    {u"KWTARGETCTRL", &TargetCtrl,
     u"KWTARGETCTRL /Connect[,\"<elf>\"]\nKWTARGETCTRL /Disconnect\nKWTARGETCTRL /Go[,<address or symbol>]\nKWTARGETCTRL /Start\nKWTARGETCTRL "
     u"{/Stop | /StepIn | /StepOver | /StepOut} => <stop reason> | running\nKWTARGETCTRL /Reset\nKWTARGETCTRL /Load[,/File[,\"<elf>\"] | "
     u"/CodeOnly | /Ex]\nKWTARGETCTRL /Wait[,<ms>] => <stop reason> | running\nKWTARGETCTRL /Status => Disconnected | {Stopped | "
     u"Running},<board>,<qemu pid>,<gdb pid>\nKWTARGETCTRL /Output[,<count> | ,/Clear] => <the board's last lines>\n"
     u"KWTARGETCTRL /Input,<text>"},
    {u"DebugMode", &DebugMode, u"DebugMode /load"},
    {u"Reset", &ResetCommand, u"Reset"},
    {u"G", &GoCommand, u"G [<address>]"},
    {u"KWCloseTarget", &CloseTarget, u"KWCloseTarget"},
    {u"KWGETBIOSSTATUS", &BiosStatus, u"KWGETBIOSSTATUS /DebugMode => DESIGN | DEBUG\nKWGETBIOSSTATUS /RUN => RUN | STOP"},
    {u"KWGETBIOSVER", &BiosVersion, u"KWGETBIOSVER => <debugger>,<emulator>,<board>[,<debugger version>,<emulator version>]"},
    {u"KWSTEPMODE", &StepMode, u"KWSTEPMODE [SRC | ASM]"},
};

} // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const KWTargetCommand> RunControlCommands() { return kCommands; }
