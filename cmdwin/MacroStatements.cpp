// The command window's statements of macros: blocks, waits, output, variables, macro files and named
// macros.
#include "CommandProcessor.h"

#include "KWScriptSocket.h"
#include "MacroPrintf.h"
#include "MacroSystem.h"

#include "core/KWBusClient.h"
#include "core/KWFileReplacement.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"
#include "services/KWUserConfFolder.h"

#include <memory>
#include <string>

namespace {

// The name and the rest of "<name>,<rest>" (SETS, SETF) or "<name>=<rest>" (assignments).
std::pair<std::u16string_view, std::u16string_view> SplitAt(std::u16string_view text, char16_t mark) {
    const std::size_t at = text.find(mark);
    if (at == std::u16string_view::npos)
        return {TrimBlanks(text), {}};
    return {TrimBlanks(text.substr(0, at)), TrimBlanks(text.substr(at + 1))};
}

// "<name> (<why>)" for a file that could not be written, so the message says what stood in the way.
CKWStr NameAndReason(std::u16string_view name, const KWWriteFailure& failure) {
    CKWStr text(name);
    if (failure.Failed()) {
        text += u" (";
        text += CKWStr::FromUtf8(failure.Text()).View();
        text += u")";
    }
    return text;
}

} // namespace

int32_t CCommandProcessor::BlockStatement(KWCmdLine& line) {
    // Only a macro's own lines carry blocks here; typed ones are collected before they run.
    if (line.source != KWLineSource::Macro || m_runner.Current() == nullptr)
        return kCmdBlockCannotRun;
    return m_runner.Block(line, kwmacro::KindOf(line.raw.View()));
}

int32_t CCommandProcessor::Break(KWCmdLine& line) {
    if (line.source != KWLineSource::Macro || m_runner.Current() == nullptr)
        return kCmdWrongState;
    return m_runner.Break(line);
}

int32_t CCommandProcessor::Printf(KWCmdLine& line) {
    const kwmacro::PrintfSources sources{
        [this](std::u16string_view expression, kwmacro::CalcValue& value, CKWStr& message) {
            return EvaluateExpression(expression, 16, value, message);
        },
        [this](uint32_t address, uint8_t& byte, CKWStr& message) {
            char request[32];
            std::snprintf(request, sizeof request, "0x%x,1,1", unsigned(address));
            CKWStr answer;
            const int32_t code = SendCommand(u"KWMEMREAD", CKWStr::FromUtf8(request).c_str(), &answer);
            if (code < 0) {
                message = answer;
                return code;
            }
            const std::optional<kwmacro::CalcValue> value = kwmacro::ParseCalcAnswer(answer.View());
            if (!value) {
                message = answer;
                return kKWRefused;
            }
            byte = uint8_t(value->bits);
            return kKWDone;
        }};
    return kwmacro::FormatPrintf(line.arguments.View(), sources, line.result);
}

int32_t CCommandProcessor::System(KWCmdLine& line) {
    std::optional<kwmacro::SystemRequest> request = kwmacro::ParseSystemArguments(line.arguments.View(), line.result);
    if (!request)
        return kCmdMissingArgument;
    if (request->kill)
        return Kill(line);
    request->folder = m_currentDir;
    if (m_system == nullptr) {
        const CKWDBAccess& db = KWDatabase();
        m_system = std::make_unique<kwmacro::CMacroSystem>(
            [this](const CKWStr& output) { Print(output); },
            kwuserconf::FileIn(db.GetAppStr(u"UserDir").View(), u"SystemCmdLog.txt"),
            kwpath::Join(db.GetAppStr(u"InstallPath").View(), u"Bin"));
    }
    if (!request->wait)
        return m_system->Start(*request, [](int32_t, const CKWStr&) {}, &line.result);
    if (line.source == KWLineSource::Macro && m_runner.Current() != nullptr) {
        const int32_t code = m_system->Start(
            *request, [this](int32_t ended, const CKWStr& message) { m_runner.ProgramEnded(ended, message); }, &line.result);
        return code < 0 ? code : m_runner.WaitProgram();
    }
    // Typed: the window waits here, and Esc ends the program.
    struct End {
        bool ended = false;
        int32_t code = 0;
        CKWStr message;
    };
    const auto end = std::make_shared<End>();
    const auto finished = [end](int32_t code, const CKWStr& message) { *end = {true, code, message}; };
    if (const int32_t code = m_system->Start(*request, finished, &line.result); code < 0)
        return code;
    KWEventLoop().WaitUntil([&] { return end->ended || CKWMessagePump::Instance().EscKeyPressed(); });
    if (!end->ended) {
        m_system->Kill();
        KWEventLoop().WaitUntil([&] { return end->ended; });
    }
    line.result = end->message;
    return end->code;
}

int32_t CCommandProcessor::Kill(KWCmdLine& line) {
    if (m_system != nullptr && m_system->Kill())
        return kKWDone;
    line.result = WindowText(u"CmdWin_NoProgram");
    return kKWRefused;
}

void CCommandProcessor::KillProgram() {
    if (m_system != nullptr)
        m_system->Kill();
}

int32_t CCommandProcessor::KeyIn(KWCmdLine& line) {
    if (line.source != KWLineSource::Macro || m_runner.Current() == nullptr)
        return kCmdWrongState;
    const int32_t code = m_runner.WaitKey();
    m_ctrl->InputWanted();
    return code;
}

// WAIT n: n×100 ms, n in decimal; 0 waits 10 ms. Without n, a key.
int32_t CCommandProcessor::Wait(KWCmdLine& line) {
    if (line.source != KWLineSource::Macro || m_runner.Current() == nullptr)
        return WaitOutsideAMacro(line);
    if (line.arguments.IsEmpty())
        return KeyIn(line);
    kwmacro::CalcValue value;
    if (const int32_t code = EvaluateExpression(line.arguments.View(), 10, value, line.result); code < 0)
        return code;
    const int32_t tenths = int32_t(value.bits);
    if (tenths < 0 || tenths > 864000) // a day at most
        return kCmdMissingArgument;
    return m_runner.WaitTime(tenths == 0 ? 10 : tenths * 100);
}

// Typed, or sent, outside a macro the wait is a run of its own line, as a typed block is: the input
// line takes nothing but Esc (or the key waited for) until it ends, and the studio goes on working.
int32_t CCommandProcessor::WaitOutsideAMacro(KWCmdLine& line) {
    auto script = std::make_shared<kwmacro::Script>();
    script->name = WindowText(u"CmdWin_TypedBlock");
    script->lines = {line.raw};
    script->shown = true; // echoed already
    kwmacro::MatchBlocks(*script);
    return m_runner.Start(std::move(script), StartedByTheRun(line), line.result);
}

int32_t CCommandProcessor::Listing(KWCmdLine& line) {
    kwmacro::Context* context = m_runner.Current();
    if (context == nullptr || line.source != KWLineSource::Macro)
        return kKWDone; // typed, there is no macro to list or to silence
    switch (line.id) {
    case kCmdList: context->noListing = false; break;
    case kCmdNList: context->noListing = true; break;
    case kCmdLAll: context->suppress = false; break;
    default: context->suppress = true; break;
    }
    return kKWDone;
}

int32_t CCommandProcessor::MList(KWCmdLine& line) {
    std::u16string text;
    for (const CKWStr& definition : m_macros.DefinitionLines()) {
        text += definition.View();
        text += u'\n';
    }
    line.result = CKWStr(text);
    return kKWDone;
}

int32_t CCommandProcessor::MListOut(KWCmdLine& line) {
    const CKWStr name(WithoutQuotes(line.arguments.View()));
    const std::optional<CKWStr> path = kwpath::Combine(m_currentDir.View(), kwpath::WithSlashes(name.View()).View());
    if (name.IsEmpty() || !path)
        return kCmdMissingArgument;
    KWWriteFailure failure;
    if (!ReplaceWholeFile(path->ToUtf8(), m_macros.DefinitionFile(*path), failure)) {
        line.result = WindowText(u"CmdWin_CannotWrite", NameAndReason(path->View(), failure).View());
        return kKWRefused;
    }
    line.result = WindowText(u"INF_CREATE_MACRODEF_FILE", path->View());
    return kKWDone;
}

// "<name> = <expression>", and ". <name>=<expression>" (". <name>" asks for it) for a symbol of the
// debugger.
int32_t CCommandProcessor::Assign(KWCmdLine& line) {
    if (line.name == u".") {
        const auto [name, written] = SplitAt(line.arguments.View(), u'=');
        if (name.empty())
            return kCmdMissingArgument;
        // ". <name>" asks for the value.
        CKWStr expression(written);
        if (expression.IsEmpty()) {
            CKWStr question(u"/NL::");
            question += name;
            question += u"=";
            if (const int32_t code = InteractiveInput(question.View(), expression); code < 0)
                return code;
            if (TrimBlanks(expression.View()).empty())
                return kCmdMissingArgument;
        }
        CKWStr request(name);
        request += u",";
        request += expression.View();
        if (const int32_t code = SendCommand(u"KWUSERSYMBOL", request.c_str(), &line.result); code < 0)
            return code;
        line.result = WindowText(u"INF_REGISTERSYMBOL", name);
        return kKWDone;
    }
    const auto [name, expression] = SplitAt(line.raw.View(), u'=');
    return StoreCalc(name, expression, line.result);
}

// "<register> = <value>" and "<flag> = 0 | 1" of the connected target.
int32_t CCommandProcessor::AssignRegister(KWCmdLine& line) {
    const auto [name, value] = SplitAt(line.raw.View(), u'=');
    if (value.empty())
        return kCmdMissingArgument;
    return m_registers.Assign(name, value, line.result);
}

int32_t CCommandProcessor::SetVariable(KWCmdLine& line) {
    const auto [name, value] = SplitAt(line.arguments.View(), u',');
    if (line.id == kCmdSetF)
        return StoreCalc(name, value, line.result);
    if (m_variables.IsReadOnly(name)) {
        line.result = WindowText(u"CmdWin_ReadOnlyVariable", name);
        return kKWRefused;
    }
    return m_variables.Set(name, CKWStr(value)) ? kKWDone : kCmdMissingArgument;
}

// The variable gets KWCALC's answer as it came.
int32_t CCommandProcessor::StoreCalc(std::u16string_view name, std::u16string_view expression, CKWStr& result) {
    if (m_variables.IsReadOnly(name)) {
        result = WindowText(u"CmdWin_ReadOnlyVariable", name);
        return kKWRefused;
    }
    if (!CMacroVariables::IsValidName(name) || expression.empty())
        return kCmdMissingArgument;
    CKWStr answer;
    if (const int32_t code = SendCalc(CKWStr(expression).c_str(), answer); code < 0) {
        result = answer;
        return code;
    }
    m_variables.Set(name, CKWStr(TrimBlanks(answer.View())));
    return kKWDone;
}

int32_t CCommandProcessor::RunFile(KWCmdLine& line) {
    return RunMacroFile(CKWStr(WithoutQuotes(line.arguments.View())), StartedByTheRun(line), line.result);
}

// A line of the running macro, or one it sent to this window, starts a macro nested in it; anything
// else comes from outside the run.
bool CCommandProcessor::StartedByTheRun(const KWCmdLine& line) const {
    return line.source == KWLineSource::Macro || m_lineOfTheRun;
}

int32_t CCommandProcessor::Redirect(KWCmdLine& line) {
    // The redirection going on ends first: a file it could not write is said.
    const CKWStr previous = m_redirect.Path();
    if (m_redirect.Active() && !m_redirect.End()) {
        line.result = WindowText(u"CmdWin_CannotWrite", NameAndReason(previous.View(), m_redirect.Failure()).View());
        return kKWRefused;
    }
    if (line.arguments.IsEmpty())
        return kKWDone;
    const CKWStr name(WithoutQuotes(line.arguments.View()));
    const std::optional<CKWStr> path = kwpath::Combine(m_currentDir.View(), kwpath::WithSlashes(name.View()).View());
    if (!path) {
        line.result = WindowText(u"CmdWin_CannotWrite", name.View());
        return kKWRefused;
    }
    if (!m_redirect.Start(*path, line.id == kCmdOutputAppend)) {
        line.result = WindowText(u"CmdWin_CannotWrite", NameAndReason(name.View(), m_redirect.Failure()).View());
        return kKWRefused;
    }
    return kKWDone;
}

int32_t CCommandProcessor::CallMacro(KWCmdLine& line) { return RunNamedMacro(line.name, StartedByTheRun(line), line.result); }
