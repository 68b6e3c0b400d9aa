// Starting macros (files, named macros, hooks, the project's start-up macros, typed blocks), running
// their lines for the run loop, and the input a macro asks for.
#include "CommandProcessor.h"

#include "KWScriptSocket.h"
#include "MacroCalc.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "project/KWProjectTrust.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"
#include "services/KWQtText.h"

#include <QFileInfo>

#include <string>

namespace {

// "<name>(<line>): <text>": where a macro went wrong.
CKWStr WhereText(const CKWStr& name, int line, const CKWStr& text) {
    std::u16string where(name.View());
    where += CKWStr::FromUtf8("(" + std::to_string(line + 1) + "): ").View();
    where += text.View();
    return CKWStr(where);
}

// A script whose blocks match, or the failure's code with its text.
int32_t Prepare(kwmacro::Script& script, CKWStr& message) {
    const kwmacro::MatchFailure failure = kwmacro::MatchBlocks(script);
    if (failure.code == 0)
        return kKWDone;
    const CKWStr text = failure.code == kCmdUnmatchedElse ? CCommandProcessor::ErrorTextOf(failure.code)
                                                          : CCommandProcessor::WindowText(u"CmdWin_BlockUnmatched");
    message = WhereText(script.name, failure.line, text);
    return failure.code;
}

} // namespace

CKWStr CCommandProcessor::MacroErrorText(const CKWStr& name, int line, int32_t code, const CKWStr& text) {
    return WhereText(name, line, text.IsEmpty() ? ErrorTextOf(code) : text);
}

int32_t CCommandProcessor::SendCommand(const char16_t* command, const char16_t* arguments, CKWStr* result) {
    CKWStr ignored;
    return SendForResult(m_socket.get(), command, arguments, result != nullptr ? result : &ignored);
}

int32_t CCommandProcessor::RunMacroLine(const CKWStr& text, kwmacro::Context& context, CKWStr& result) {
    CKWStr expanded;
    if (!ExpandLine(text, expanded, result))
        return kKWRefused; // the run ends as at any failing line
    KWCmdLine line = Parse(expanded, KWLineSource::Macro);
    if (line.raw.IsEmpty())
        return kKWDone;
    if (m_depth >= kMaxNesting) {
        result = ErrorTextOf(kCmdNestedTooDeep);
        return kCmdNestedTooDeep;
    }
    ++m_depth;
    // NLIST itself is not listed: its file's lines after it are not.
    line.echoed = context.noListing || context.shown || context.suppress || m_quietLine || line.id == kCmdNList;
    // A FOR header is shown as written: its condition and step are read again at every pass.
    if (!line.echoed && kwmacro::KindOf(text.View()) == kwmacro::LineKind::For) {
        EchoText(CKWStr(TrimBlanks(text.View())), m_ctrl->GetPrompt(), false);
        line.echoed = true;
    }
    Echo(line);
    const int32_t code = Dispatch(line);
    Record(line, code);
    if (code >= 0 && !context.suppress)
        Print(line.result);
    --m_depth;
    result = line.result;
    return code;
}

int32_t CCommandProcessor::RunQuietLine(const CKWStr& text, CKWStr& result) {
    kwmacro::Context* context = m_runner.Current();
    if (context == nullptr)
        return kCmdWrongState;
    const bool quiet = std::exchange(m_quietLine, true);
    const int32_t code = RunMacroLine(text, *context, result);
    m_quietLine = quiet;
    return code;
}

int32_t CCommandProcessor::EvaluateExpression(std::u16string_view expression, int radix, kwmacro::CalcValue& value,
                                              CKWStr& message) {
    if (TrimBlanks(expression).empty())
        return kCmdMissingArgument;
    const auto send = [this](const char16_t* arguments, CKWStr* answer) { return SendCalc(arguments, *answer); };
    return kwmacro::Evaluate(send, TrimBlanks(expression), radix, value, &message);
}

// Without a component serving KWCALC, the message says so.
int32_t CCommandProcessor::SendCalc(const char16_t* arguments, CKWStr& answer) {
    const int32_t code = SendCommand(u"KWCALC", arguments, &answer);
    if (code == kKWUnknown && answer.IsEmpty() && !IsCommandServed(u"KWCALC"))
        answer = WindowText(u"CmdWin_NoCommand", u"KWCALC");
    return code;
}

// A name of letters, digits and "_", at most 32 long, neither a statement nor a command: a macro never
// hides a command.
int32_t CCommandProcessor::DefineMacro(const CKWStr& name, std::vector<CKWStr> body, CKWStr& message) {
    if (name.View().size() > CNamedMacros::kMaxNameLength || !CMacroVariables::IsValidName(name.View())) {
        message = WindowText(u"CmdWin_MacroNameInvalid", name.View());
        return kCmdMissingArgument;
    }
    CKWStr exists;
    const int32_t asked = SendCommand(u"KWMsgUtil", (CKWStr(u"/Exists,") + name.View()).c_str(), &exists);
    CKWStr statement = name; // "IF {" is IF{ written apart
    statement += u"{";
    const bool taken = m_table.Find(name.View()) != nullptr || m_table.Find(statement.View()) != nullptr ||
                       (asked >= 0 ? EqualsNoCase(exists.c_str(), u"True") : IsCommandServed(name.c_str()));
    if (taken) {
        message = WindowText(u"CmdWin_MacroNameTaken", name.View());
        return kCmdBlockCannotRun;
    }
    m_macros.Define(name.View(), std::move(body));
    return kKWDone;
}

int32_t CCommandProcessor::RunLineOfTheRun(const CKWStr& text, CKWStr& result, bool printResult) {
    const bool outer = std::exchange(m_lineOfTheRun, true);
    const int32_t code = RunLine(text, KWLineSource::Bus, &result, printResult);
    m_lineOfTheRun = outer;
    return code;
}

void CCommandProcessor::RunWhenMacrosEnd(const CKWStr& text) {
    if (!m_runner.Running()) {
        RunLine(text, KWLineSource::Bus);
        return;
    }
    m_runner.WhenEnded([this, text](int32_t) { RunWhenMacrosEnd(text); });
}

void CCommandProcessor::MacroRunEnded() {
    m_ctrl->SetWaitKey(false);
    m_ctrl->SetReadOnly(false);
    m_ctrl->SetInputText({});
    m_ctrl->Ready();
}

void CCommandProcessor::SetMacrosEnabled(bool enabled) {
    if (enabled == m_macrosEnabled)
        return;
    m_macrosEnabled = enabled;
    if (!enabled)
        m_runner.Abort();
    Send(m_socket.get(), u"KWNotifyMacroExecEnable", enabled ? u"ENABLE" : u"DISABLE");
}

int32_t CCommandProcessor::RunMacroFile(const CKWStr& file, bool nested, CKWStr& message) {
    if (file.IsEmpty())
        return kCmdMissingArgument;
    const std::optional<CKWStr> path = kwpath::Combine(m_currentDir.View(), kwpath::WithSlashes(file.View()).View());
    if (!path || !QFileInfo(ToQString(*path)).isFile()) {
        message = WindowText(u"CmdWin_NoMacroFile", file.View());
        return kCmdNoSuchMacro;
    }
    auto script = std::make_shared<kwmacro::Script>();
    CKWStr failure;
    if (!kwmacro::ReadScriptFile(*path, kwmacro::MacroFileEncoding(*path), *script, failure)) {
        message = WhereText(*path, -1, failure);
        return kCmdNoSuchMacro;
    }
    if (const int32_t code = Prepare(*script, message); code < 0)
        return code;
    return m_runner.Start(std::move(script), nested, message);
}

int32_t CCommandProcessor::RunNamedMacro(const CKWStr& name, bool nested, CKWStr& message) {
    const std::vector<CKWStr>* body = m_macros.Body(name.View());
    if (body == nullptr)
        return kCmdNoSuchMacro;
    auto script = std::make_shared<kwmacro::Script>();
    script->name = name;
    script->lines = *body;
    if (const int32_t code = Prepare(*script, message); code < 0)
        return code;
    return m_runner.Start(std::move(script), nested, message);
}

// The hook's macro has ended when the notification returns.
void CCommandProcessor::RunHook(const char16_t* macroName) {
    // A hook acts on the current project: an untrusted one runs none.
    if (!m_macrosEnabled || !m_macros.Exists(macroName) || !kwtrust::CurrentProjectTrusted())
        return;
    CKWStr message;
    const std::size_t below = m_runner.Depth();
    if (const int32_t code = RunNamedMacro(CKWStr(macroName), true, message); code < 0) {
        CKWStr text(macroName);
        text += u": ";
        text += (message.IsEmpty() ? ErrorTextOf(code) : message).View();
        m_runner.FailRun(code, text); // a run going on ends with it
        return;
    }
    m_runner.RunPushed(below);
}

// "KWStartupProject.mcr", then "KWStartupProject_<project>.mcr", from the project's folder: the second
// goes first onto the stack, so that it runs after the first.
void CCommandProcessor::RunStartupMacros() {
    // A macro that opened this project ends with the old project's close: these run after it.
    if (m_runner.Ending()) {
        m_runner.WhenEnded([this](int32_t) { RunStartupMacros(); });
        return;
    }
    const CKWDBAccess& db = KWDatabase();
    const CKWStr folder = db.GetStr(db.Root(KWRoot::Proj), u"CurProjDir");
    // An untrusted folder's macros wait for the user's trust (asked, or told, as the project opened).
    if (folder.IsEmpty() || !kwtrust::IsTrusted(folder.View()))
        return;
    const std::vector<CKWStr> files = kwtrust::StartupMacroFiles(folder.View(), db.GetStr(db.Root(KWRoot::Proj), u"CurProj").View());
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        CKWStr message;
        if (const int32_t code = RunMacroFile(*file, true, message); code < 0)
            Print(message.IsEmpty() ? ErrorTextOf(code) : message);
    }
}

// Lines of a block typed (or sent) in the window: collected with the prompt "?" up to the block's end,
// then run as one macro. A stray end or else is refused at once.
int32_t CCommandProcessor::CollectTyped(const CKWStr& text, KWLineSource source) {
    const std::u16string_view line = TrimBlanks(text.View());
    const kwmacro::LineKind kind = kwmacro::KindOf(line);
    const auto refuse = [&](int32_t code, const CKWStr& message) {
        EchoText(CKWStr(line), m_ctrl->GetPrompt(), false);
        Print(message.IsEmpty() ? ErrorTextOf(code) : message);
        m_lastError = code;
        m_ctrl->Ready();
        return code;
    };
    if (!m_typed) {
        if (!kwmacro::OpensBlock(kind))
            return refuse(kind == kwmacro::LineKind::ElseIf || kind == kwmacro::LineKind::Else ? kCmdUnmatchedElse : kCmdBlockCannotRun,
                          kind == kwmacro::LineKind::ElseIf || kind == kwmacro::LineKind::Else ? CKWStr() : WindowText(u"CmdWin_BlockUnmatched"));
        m_typed = TypedBlock{{}, 0, kind == kwmacro::LineKind::If, false, m_ctrl->GetPrompt()};
    }
    if (line.empty()) {
        m_ctrl->Ready();
        return kKWDone;
    }
    TypedBlock& block = *m_typed;
    EchoText(CKWStr(line), m_ctrl->GetPrompt(), block.continued && (block.refused || !block.lines.empty()));
    if (m_saveMacroLines && source == KWLineSource::Typed) {
        m_history.Add(CKWStr(line));
        m_historyChanged = true;
    }
    const bool refusedNow = kwmacro::OpensBlock(kind) && ++block.depth > kMaxNesting && !block.refused;
    if (refusedNow) {
        // Refused as a whole: its lines are still taken up to its end, so that none of them runs.
        block.refused = true;
        block.lines.clear();
        Print(WindowText(u"CmdWin_BlockTooDeep"));
        m_lastError = kCmdNestedTooDeep;
    }
    if (kind == kwmacro::LineKind::Close || kind == kwmacro::LineKind::WhileClose)
        --block.depth;
    if (block.refused) {
        if (block.depth <= 0) {
            m_ctrl->SetPrompt(block.prompt);
            m_typed.reset();
        } else {
            m_ctrl->SetPrompt(CKWStr(u"?"));
        }
        m_ctrl->Ready();
        return refusedNow ? kCmdNestedTooDeep : kKWDone;
    }
    block.lines.emplace_back(line);
    if (block.depth > 0) {
        m_ctrl->SetPrompt(CKWStr(u"?"));
        m_ctrl->Ready();
        return kKWDone;
    }
    auto script = std::make_shared<kwmacro::Script>();
    script->name = WindowText(u"CmdWin_TypedBlock");
    script->lines = std::move(block.lines);
    script->shown = true;
    m_ctrl->SetPrompt(block.prompt);
    m_typed.reset();
    CKWStr message;
    int32_t code = Prepare(*script, message);
    if (code >= 0)
        code = m_runner.Start(std::move(script), false, message);
    if (code < 0) {
        Print(message.IsEmpty() ? ErrorTextOf(code) : message);
        m_lastError = code;
    }
    m_ctrl->Ready();
    return code;
}

// KWINTERACTIVEINPUT [/NL::|/KH::|/NK::]<prompt>: the input line asks with the prompt and waits for one
// line, which is the answer. "/NL::" echoes prompt and answer on one line, "/KH::" keeps the answer in
// the history (otherwise kept only when no macro runs), "/NK::" does not echo the answer.
int32_t CCommandProcessor::InteractiveInput(std::u16string_view arguments, CKWStr& result) {
    if (m_input)
        return kCmdWrongState;
    bool oneLine = false, keepInHistory = false, echoAnswer = true;
    for (bool prefix = true; prefix && arguments.size() >= 5;) {
        const CKWStr head(arguments.substr(0, 5));
        prefix = true;
        if (EqualsNoCase(head.c_str(), u"/NL::"))
            oneLine = true;
        else if (EqualsNoCase(head.c_str(), u"/KH::"))
            keepInHistory = true;
        else if (EqualsNoCase(head.c_str(), u"/NK::"))
            echoAnswer = false;
        else
            prefix = false;
        if (prefix)
            arguments.remove_prefix(5);
    }
    const CKWStr prompt(arguments);
    m_input = PendingInput{++m_inputCount, std::nullopt, false};
    const CKWStr savedPrompt = m_ctrl->GetPrompt();
    const bool readOnly = m_ctrl->IsReadOnly();
    m_ctrl->SetPrompt(prompt);
    m_ctrl->SetReadOnly(false);
    m_ctrl->Ready();
    m_ctrl->InputWanted();
    CKWMessagePump& pump = CKWMessagePump::Instance();
    KWEventLoop().WaitUntil([&] { return m_input->answer || m_input->aborted || pump.EscKeyPressed() || m_runner.Ending(); });
    const PendingInput done = *m_input;
    m_input.reset();
    m_ctrl->SetPrompt(savedPrompt);
    m_ctrl->SetReadOnly(readOnly);
    if (!done.answer)
        return kKWUnknown; // cancelled: an Esc stays pressed (and a stop asked for stays), so that a macro waiting for it stops too
    if (!echoAnswer)
        Print(prompt);
    else if (oneLine)
        EchoText(*done.answer, prompt, false);
    else {
        Print(prompt);
        EchoText(*done.answer, {}, false);
    }
    if (keepInHistory || !m_runner.Running()) {
        m_history.Add(*done.answer);
        m_historyChanged = true;
    }
    m_variables.Set(u"InputAnswer", *done.answer); // for a macro, which has no other way to keep it
    result = *done.answer;
    return kKWDone;
}

bool CCommandProcessor::AbortInteractiveInput(std::u16string_view number) {
    if (!m_input)
        return false;
    number = TrimBlanks(number);
    if (!number.empty() && ParseWholeNumber(CKWStr(number).c_str(), 10, -1) != m_input->number)
        return false;
    m_input->aborted = true;
    return true;
}
