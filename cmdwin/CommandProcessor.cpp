/*
 * CCommandProcessor runs the command window's lines. TypeLine and TypeText hand a typed line to
 * RunLine, which collects blocks, expands variables (ExpandLine), classifies the line (Parse),
 * echoes it, runs it through Dispatch, records it in the history and prints its result. All shown
 * text goes to m_ctrl, which is the built-in pane unless SetCtrl installs another control, and
 * through Output to the redirection and the tee as well. The processor is reachable through
 * Instance while it lives. Database settings decide which lines the history keeps, and progress
 * output keeps painting frozen from StartProgress to EndProgress.
 */
#include "CommandProcessor.h"

#include "KWCmdHistoryFile.h"
#include "KWScriptSocket.h"
#include "MacroSystem.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWHandedTexts.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <string>

namespace {

// The processor constructed last. Its destructor clears this only while it is still the registered
// one.
CCommandProcessor* g_processor = nullptr;

// The memory dump commands that another component serves; successive ones read as one listing.
constexpr const char16_t* kDumpKeywords[] = {u"D", u"DB", u"DW", u"DD", u"DS", u"DL", u"DA", u"DI", u"DN"};

// The comparison ignores case, so "db" counts as a dump as much as "DB".
bool IsDumpKeyword(const CKWStr& name) {
    for (const char16_t* keyword : kDumpKeywords)
        if (EqualsNoCase(name.c_str(), keyword))
            return true;
    return false;
}

// An underscore, a digit or an ASCII letter of either case; the letter is folded by FoldAsciiCase
// before the range check.
bool IsNameUnit(char16_t c) { return c == u'_' || (c >= u'0' && c <= u'9') || (FoldAsciiCase(c) >= u'A' && FoldAsciiCase(c) <= u'Z'); }

// The name of "name = value", an assignment rather than a command; empty for other lines.
std::u16string_view AssignedName(std::u16string_view line) {
    std::size_t end = 0;
    while (end < line.size() && IsNameUnit(line[end]))
        ++end;
    const std::u16string_view rest = TrimBlanks(line.substr(end));
    // "x1 = 5" stops the scan at 2, and the rest "= 5" starts with "=", so the result is "x1". "x1
    // == 5" is a comparison and gives empty, and so does "= 5", whose name is empty (end 0).
    return end > 0 && rest.starts_with(u'=') && !rest.starts_with(u"==") ? line.substr(0, end) : std::u16string_view();
}

// A switch of the history settings: on unless the value is "True".
bool SwitchOn(const CKWStr& value) { return !EqualsNoCase(value.c_str(), u"True"); }

// The dictionary's text of the code (in the current language, else its error text), else the general
// one.
CKWStr ErrorText(int32_t code) {
    const CKWStrDic& dictionary = CKWStrDic::Instance();
    // Only entries marked as errors are used. The entry's name is looked up again, so a
    // translation wins over its err text. Without either, ERROR_COMMAND's text is used, or the
    // bare word if even that is missing.
    if (const CKWStrDic::Entry* entry = dictionary.FindById(code); entry != nullptr && entry->isError) {
        if (const std::optional<std::u16string_view> text = dictionary.Lookup(entry->name.View()); text && !text->empty())
            return CKWStr(*text);
        if (!entry->err.IsEmpty())
            return entry->err;
    }
    return CKWStr(dictionary.Lookup(u"ERROR_COMMAND").value_or(u"ERROR_COMMAND"));
}

} // namespace

// The dictionary's text for name, or name itself when it has none. Only the first "%s" is
// replaced: "No folder %s" with "x" gives "No folder x".
CKWStr CCommandProcessor::WindowText(const char16_t* name, std::u16string_view argument) {
    std::u16string text(CKWStrDic::Instance().Lookup(name).value_or(name));
    if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, argument);
    return CKWStr(text);
}

CKWStr CCommandProcessor::ErrorTextOf(int32_t code) { return ErrorText(code); }

// m_ctrl starts at the member pane. Each of m_variables' three readers (project name, project
// folder, current folder) is asked again whenever a value is wanted. Registers send their commands
// through SendCommand.
CCommandProcessor::CCommandProcessor(CStaticListControl* pane)
    : m_pane(pane), m_ctrl(&m_pane), m_socket(std::make_unique<CKWScriptSocket>(*this)),
      m_currentDir(ToKWStr(QDir::currentPath())),
      m_variables({[] { return KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), u"CurProj"); },
                   [] { return KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), u"CurProjDir"); },
                   [this] { return m_currentDir; }}),
      m_registers([this](const char16_t* command, const char16_t* arguments, CKWStr* result) {
          return SendCommand(command, arguments, result);
      }),
      m_runner(*this) {
    g_processor = this;
    m_socket->Attach();
    // Undone in the destructor with the same socket id, before the socket is released.
    CKWHandedTexts::Instance().SetShowsOnly(m_socket->id, true);
    OfferMenuScript();
    ReadSettings();
}

CCommandProcessor::~CCommandProcessor() {
    // The macro system goes first and the redirection ends before the history is saved. The save
    // happens only when a line was recorded since the last successful save.
    m_system.reset();
    m_redirect.End();
    if (m_historyChanged)
        SaveHistory();
    CKWHandedTexts::Instance().SetShowsOnly(m_socket->id, false);
    m_socket.reset();
    if (g_processor == this)
        g_processor = nullptr;
}

CCommandProcessor* CCommandProcessor::Instance() { return g_processor; }

void CCommandProcessor::SetCtrl(ICmdWinCtrl* ctrl) {
    // The prompt moves to the new control, so a switch keeps it; the input text is not carried
    // over. A null ctrl returns to the built-in pane.
    const CKWStr prompt = m_ctrl->GetPrompt();
    m_ctrl = ctrl != nullptr ? ctrl : &m_pane;
    m_ctrl->SetPrompt(prompt);
}

int32_t CCommandProcessor::TypeLine() {
    const CKWStr text = m_ctrl->GetInputText();
    // The input is emptied before the line runs, so a line that fills it (such as "!" putting a
    // history line there) is not overwritten afterwards.
    m_ctrl->SetInputText({});
    return TypeText(text);
}

int32_t CCommandProcessor::TypeText(const CKWStr& text) {
    // Order matters. A pending input request takes the text as its answer first. Then a macro
    // waiting for a key takes it as that key, and the text is dropped. Only otherwise does it run
    // as a line.
    if (m_input && !m_input->answer && !m_input->aborted) {
        m_input->answer = text;
        return kKWDone;
    }
    if (m_ctrl->IsWaitKey()) {
        m_runner.KeyTyped();
        return kKWDone;
    }
    CKWMessagePump::Instance().CheckEscKey(); // an Esc typed before this line does not stop it
    return RunLine(text, KWLineSource::Typed);
}

// Returns false with message set when the line must not run; otherwise expanded holds the line to
// parse.
bool CCommandProcessor::ExpandLine(const CKWStr& text, CKWStr& expanded, CKWStr& message) const {
    const auto isSystem = [this](const CKWStr& line) {
        const std::u16string_view words = TrimBlanks(line.View());
        // The first word of the trimmed line, looked up in the table, must be the SYSTEM
        // statement.
        const KWCmdEntry* entry = m_table.Find(words.substr(0, words.find_first_of(u" \t")));
        return entry != nullptr && entry->id == kCmdSystem;
    };
    expanded = m_variables.Expand(text.View());
    // A line that hands its rest to the window as a line of its own (KWSCW, KWMACROEXEC) passes it on
    // unexpanded: that line's values are placed when it runs, quoted for the shell where it is SYSTEM.
    const auto firstWord = [](std::u16string_view line) {
        line = TrimBlanks(line);
        return line.substr(0, line.find_first_of(u" \t"));
    };
    const auto carried = [&](std::u16string_view line) {
        const std::u16string word(firstWord(line));
        return EqualsNoCase(word.c_str(), u"KWSCW") || EqualsNoCase(word.c_str(), u"KWMACROEXEC");
    };
    if (carried(expanded.View())) {
        // "KWSCW KWMACROEXEC SYSTEM ls" loses both carrier words in this loop, leaving "SYSTEM
        // ls".
        std::u16string_view rest = TrimBlanks(expanded.View());
        do // "KWSCW KWSCW SYSTEM ..." hands on a SYSTEM line all the same
            rest = TrimBlanks(rest.substr(firstWord(rest).size()));
        while (carried(rest));
        // A carrier word that only came from a value may not bring in SYSTEM. When the typed text
        // itself starts with a carrier, its unexpanded trimmed text is passed on.
        if (!carried(text.View()) && isSystem(CKWStr(rest))) {
            message = WindowText(u"CmdWin_SystemWordFromValue");
            return false;
        }
        if (carried(text.View()))
            expanded = CKWStr(TrimBlanks(text.View()));
        return true;
    }
    if (!isSystem(expanded))
        return true;
    // Values reach the shell as words, never as its syntax: a folder named "p;touch X" stays a name.
    CKWStr refusedName;
    bool inSubstitution = false;
    // SYSTEM lines are expanded again from the original text, with values quoted for the shell. A
    // value that cannot be quoted gives nullopt, with refusedName and inSubstitution saying which
    // value failed and where.
    const std::optional<CKWStr> quoted = m_variables.ExpandForShell(text.View(), refusedName, inSubstitution);
    if (!quoted) {
        message = WindowText(inSubstitution ? u"CmdWin_SystemValueInSubstitution" : u"CmdWin_SystemValueLineBreak", refusedName.View());
        return false;
    }
    // The statement's own word quoted as a value: it was not written in the line.
    if (!isSystem(*quoted)) {
        message = WindowText(u"CmdWin_SystemWordFromValue");
        return false;
    }
    expanded = *quoted;
    return true;
}

// The name is the first word up to a blank or tab, and the arguments are the trimmed rest.
KWCmdLine CCommandProcessor::Parse(const CKWStr& text, KWLineSource source) {
    KWCmdLine line;
    line.source = source;
    line.raw = CKWStr(TrimBlanks(text.View()));
    const std::u16string_view raw = line.raw.View();
    std::size_t nameEnd = 0;
    while (nameEnd < raw.size() && raw[nameEnd] != u' ' && raw[nameEnd] != u'\t')
        ++nameEnd;
    std::u16string_view name = raw.substr(0, nameEnd);
    // Comments and "!<prefix>" need no blank after their mark.
    for (const char16_t* mark : {u"//", u"*", u"!!", u"!"})
        if (name.starts_with(mark) && name.size() > std::char_traits<char16_t>::length(mark) &&
            !(std::u16string_view(mark) == u"!" && name.starts_with(u"!!"))) {
            // "//note" gives name "//" and arguments "note", and "!!x" gives "!!" and "x". A bare
            // "!!" stays whole: "!!" fails the length test and "!" is excluded for it.
            nameEnd = std::char_traits<char16_t>::length(mark);
            name = raw.substr(0, nameEnd);
            break;
        }
    line.name = CKWStr(name);
    line.arguments = CKWStr(TrimBlanks(raw.substr(nameEnd)));
    const std::u16string_view assigned = AssignedName(raw);
    // A register or flag of the target before the statements: "Q = 1" sets the flag, it does not quit.
    if (!assigned.empty() && m_registers.Names(assigned)) {
        line.id = kCmdRegisterAssign;
        line.record = true;
        return line;
    }
    if (const KWCmdEntry* entry = m_table.Find(name)) {
        line.id = entry->id;
        line.statement = entry->statement;
        line.record = entry->record;
        return line;
    }
    // Misses are always recorded.
    line.record = true;
    // Fallbacks in order: assignment, macro definition, call of a known macro, and finally a
    // command sent over the bus.
    if (!assigned.empty())
        line.id = kCmdAssign;
    else if (kwmacro::KindOf(raw) == kwmacro::LineKind::Definition)
        line.id = kCmdDefine;
    else if (m_macros.Exists(name))
        line.id = kCmdMacroCall;
    else
        line.id = kCmdBusCommand;
    return line;
}

// Returns the line's code. result, when given, receives the line's text, and printResult prints it
// in the pane.
int32_t CCommandProcessor::RunLine(const CKWStr& text, KWLineSource source, CKWStr* result, bool printResult) {
    // A block typed is collected up to its end first; lines of a macro are its own. A block sent by
    // another component has nobody to type the rest of it.
    if (source == KWLineSource::Typed && (m_typed || kwmacro::KindOf(text.View()) != kwmacro::LineKind::Other)) {
        // A typed block line, or any typed line while a block is being collected, goes to
        // CollectTyped. The caller gets the error text on a negative code, else empty.
        const int32_t code = CollectTyped(text, source);
        if (result != nullptr)
            *result = code < 0 ? ErrorText(code) : CKWStr();
        return code;
    }
    // A bus line may be a block line only while a macro runs (m_runner.Current is set).
    if (source == KWLineSource::Bus && m_runner.Current() == nullptr && kwmacro::KindOf(text.View()) != kwmacro::LineKind::Other) {
        const CKWStr message = WindowText(u"CmdWin_BlockFromOutside");
        if (printResult)
            Print(message);
        if (result != nullptr)
            *result = message;
        return kCmdBlockCannotRun;
    }
    CKWStr expanded;
    // A refused typed line is still echoed as typed before its message. Ready waits for depth 0,
    // so a refusal inside a macro shows no prompt.
    if (CKWStr message; !ExpandLine(text, expanded, message)) {
        if (source == KWLineSource::Typed)
            EchoText(CKWStr(TrimBlanks(text.View())), m_ctrl->GetPrompt(), false);
        if (printResult)
            Print(message);
        if (result != nullptr)
            *result = message;
        if (m_depth == 0)
            m_ctrl->Ready();
        return kKWRefused;
    }
    KWCmdLine line = Parse(expanded, source);
    // A typed line shows as it was typed, its variables unexpanded.
    if (source == KWLineSource::Typed && text.View().find(u"$(") != std::u16string_view::npos) {
        EchoText(CKWStr(TrimBlanks(text.View())), m_ctrl->GetPrompt(), false);
        line.echoed = true;
    }
    // An empty line echoes only the prompt when typed. Here Ready is called whatever the depth.
    if (line.raw.IsEmpty()) {
        if (source == KWLineSource::Typed)
            m_ctrl->EchoLine({}, m_ctrl->GetPrompt());
        m_ctrl->Ready();
        return kKWDone;
    }
    // Nesting through "!" and macro calls stops at kMaxNesting. The depth is counted only after
    // this check, so a refused line leaves it unchanged.
    if (m_depth >= kMaxNesting) {
        if (result != nullptr)
            *result = ErrorText(kCmdNestedTooDeep);
        return kCmdNestedTooDeep;
    }
    ++m_depth;
    // Typing "D 100" and then "DB 200" neither echoes nor records the second, so the two read as
    // one listing. Any other line resets m_dumpListing; it is cleared before Dispatch, so nested
    // lines never continue a listing. Macro lines never count as dumps.
    const bool dump = line.id == kCmdBusCommand && source != KWLineSource::Macro && IsDumpKeyword(line.name);
    const bool continuesListing = dump && m_dumpListing;
    m_dumpListing = false;
    if (!continuesListing)
        Echo(line);
    const int32_t code = Dispatch(line);
    m_dumpListing = dump;
    if (!continuesListing)
        Record(line, code);
    // A failure without its own text gets the dictionary's text for its code.
    if (code < 0 && line.result.IsEmpty())
        line.result = ErrorText(code);
    if (printResult)
        Print(line.result);
    // The depth is restored before Ready, so the prompt shows once, after the outermost line.
    --m_depth;
    if (m_depth == 0)
        m_ctrl->Ready();
    if (result != nullptr)
        *result = line.result;
    return code;
}

void CCommandProcessor::Echo(KWCmdLine& line) {
    // The echoed flag shows a line at most once; RunLine sets it when it has already shown the
    // unexpanded text.
    if (line.echoed)
        return;
    line.echoed = true;
    EchoText(line.raw, m_ctrl->GetPrompt(), false);
}

void CCommandProcessor::EchoText(const CKWStr& text, const CKWStr& prompt, bool continued) {
    // EchoPromptContinued echoes the control's own input, so the text is swapped in and the user's
    // input is put back afterwards. Output always gets the prompt followed by the text.
    if (continued) {
        const CKWStr input = m_ctrl->GetInputText();
        m_ctrl->SetInputText(text);
        m_ctrl->EchoPromptContinued();
        m_ctrl->SetInputText(input);
    } else {
        m_ctrl->EchoLine(text, prompt);
    }
    CKWStr line = prompt;
    line += text.View();
    Output(line);
}

// Every line the window shows also goes to the redirection's file and the remote client.
void CCommandProcessor::Output(const CKWStr& line) {
    m_redirect.Line(line);
    if (m_outputTee)
        m_outputTee(line);
}

// Ids from kCmdForOpen to kCmdDefine go to BlockStatement, and any other unlisted id returns
// kCmdNoHandler.
int32_t CCommandProcessor::Dispatch(KWCmdLine& line) {
    switch (line.id) {
    case kCmdBel: return Bel(line);
    case kCmdDir: return Dir(line);
    case kCmdHelp: return Help(line);
    case kCmdVer: return Ver(line);
    case kCmdRepeatPrefix:
    case kCmdRepeatLast: return Repeat(line);
    case kCmdTime: return Time(line);
    case kCmdPrompt: return Prompt(line);
    case kCmdCd:
    case kCmdChDir: return ChangeDir(line);
    case kCmdCls: return Cls(line);
    case kCmdComment:
    case kCmdSlashComment: return Comment(line);
    case kCmdQuit: return Quit(line);
    case kCmdBusCommand: return RunBusCommand(line);
    case kCmdPf:
    case kCmdPrintf: return Printf(line);
    case kCmdSystem: return System(line);
    case kCmdKill: return Kill(line);
    case kCmdKeyIn: return KeyIn(line);
    case kCmdWait: return Wait(line);
    case kCmdList:
    case kCmdNList:
    case kCmdLAll:
    case kCmdSAll: return Listing(line);
    case kCmdMList: return MList(line);
    case kCmdMListOut: return MListOut(line);
    case kCmdBreak: return Break(line);
    case kCmdAssign: return Assign(line);
    case kCmdRegisterAssign: return AssignRegister(line);
    case kCmdSetS:
    case kCmdSetF: return SetVariable(line);
    case kCmdRunFile: return RunFile(line);
    case kCmdOutput:
    case kCmdOutputAppend: return Redirect(line);
    case kCmdMacroCall: return CallMacro(line);
    default:
        if (line.id >= kCmdForOpen && line.id <= kCmdDefine)
            return BlockStatement(line);
        return kCmdNoHandler;
    }
}

// A command that nobody serves says so, and how to find the right one.
int32_t CCommandProcessor::RunBusCommand(KWCmdLine& line) {
    // A line this window sends itself prints its result as this line's.
    const bool toItself = EqualsNoCase(line.name.c_str(), u"KWSCW") || EqualsNoCase(line.name.c_str(), u"KWMACROEXEC");
    // exchange keeps the earlier flag so a nested send, such as KWSCW within KWSCW, restores it
    // afterwards.
    const bool sentBefore = std::exchange(m_sendingToItself, toItself);
    const int32_t code = SendForResult(m_socket.get(), line.name.c_str(), line.arguments.c_str(), &line.result);
    // The answer is only shown: a text handed by its address is released once the line is answered.
    CKWHandedTexts::Instance().Release(m_socket->id);
    m_sendingToItself = sentBefore;
    // The "no command" text replaces the result only when the code is kKWUnknown, no answer came
    // back and nobody serves the name.
    if (code == kKWUnknown && line.result.IsEmpty() && !IsCommandServed(line.name.c_str()))
        line.result = WindowText(u"CmdWin_NoCommand", line.name.View());
    // An input asked for in this window was shown as its prefix said ("/NK::" keeps it hidden).
    if (code >= 0 && EqualsNoCase(line.name.c_str(), u"KWINTERACTIVEINPUT"))
        line.result = CKWStr();
    return code;
}

// Comments follow m_saveComments, macro lines m_saveMacroLines, failed lines m_saveFailed, and the
// rest are kept. A macro call that returned 0 leaves m_lastError as it was; every other recorded
// line sets it.
void CCommandProcessor::Record(const KWCmdLine& line, int32_t code) {
    if (!line.record)
        return;
    bool keep = true;
    if (line.id == kCmdComment || line.id == kCmdSlashComment)
        keep = m_saveComments;
    else if (line.source == KWLineSource::Macro)
        keep = m_saveMacroLines;
    else if (code < 0)
        keep = m_saveFailed;
    if (keep) {
        m_history.Add(line.raw);
        m_historyChanged = true;
    }
    if (!(line.id == kCmdMacroCall && code == 0))
        m_lastError = code;
}

void CCommandProcessor::Print(const CKWStr& text) {
    if (text.IsEmpty())
        return;
    // Painting is frozen around all the lines, so a long text repaints once. Each line loses its
    // carriage returns before it reaches the pane and Output.
    m_ctrl->BeginUpdate();
    ForEachLine(text.View(), [&](std::u16string_view read) {
        std::u16string line(read);
        std::erase(line, u'\r');
        m_ctrl->AddLine(CKWStr(line));
        Output(CKWStr(line));
    });
    m_ctrl->EndUpdate();
}

void CCommandProcessor::ReadSettings() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = db.GetKeyId(u"\\DB_Customize\\Customize\\CommandWindow");
    // A key id of 0 means there is no settings node, and every setting keeps its value.
    if (key == 0)
        return;
    // A value that is not there leaves the setting as it was.
    const auto value = [&](const char16_t* name) -> std::optional<CKWStr> {
        if (!db.HasValue(key, name))
            return std::nullopt;
        return db.GetStr(key, name);
    };
    if (const auto autoShow = value(u"CmdHistoryAutoShow"))
        m_ctrl->SetOption(CKWStr(u"CmdHistoryAutoShow"), *autoShow);
    // The "NotSave..." values are inverted by SwitchOn: "True" turns saving off, and any other
    // value turns it on.
    if (const auto comments = value(u"NotSaveCommentInHistory"))
        m_saveComments = SwitchOn(*comments);
    if (const auto macroLines = value(u"NotSaveMacroExeInHistory"))
        m_saveMacroLines = SwitchOn(*macroLines);
    if (const auto failed = value(u"NotSaveErrorInHistory"))
        m_saveFailed = SwitchOn(*failed);
    if (const auto limit = value(u"MaxCmdHistoryNumber"))
        m_history.SetLimit(ParseWholeNumber(limit->c_str(), 10, 0));
}

void CCommandProcessor::LoadHistory() {
    // The file is looked for from the application's UserDir and the user's Documents folder. When
    // none is found, nothing is loaded and SaveHistory later returns false.
    const CKWStr documents = ToKWStr(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    m_historyFile = kwcmdhistory::FindFile(KWDatabase().GetAppStr(u"UserDir"), documents);
    if (!m_historyFile.IsEmpty())
        kwcmdhistory::Load(m_historyFile, m_history);
}

bool CCommandProcessor::SaveHistory() {
    if (m_historyFile.IsEmpty() || !kwcmdhistory::Save(m_historyFile, m_history))
        return false;
    // The changed flag clears only on a successful save, so the destructor tries again when a save
    // failed.
    m_historyChanged = false;
    return true;
}

bool CCommandProcessor::SetCurrentDir(const CKWStr& folder, bool broadcast) {
    // The folder is trimmed, unquoted and given slashes, and a relative name is combined with the
    // current folder. The change is refused when the name is empty, cannot be combined, is not
    // absolute or is not an existing folder. An unchanged normalized folder is not broadcast.
    const CKWStr name = kwpath::WithSlashes(WithoutQuotes(TrimBlanks(folder.View())));
    const std::optional<CKWStr> path = kwpath::Combine(m_currentDir.View(), name.View());
    if (name.IsEmpty() || !path || !kwpath::IsAbsolute(path->View()) || !QFileInfo(ToQString(*path)).isDir())
        return false;
    const CKWStr normalized = kwpath::Normalized(path->View());
    if (normalized == m_currentDir)
        return true;
    m_currentDir = normalized;
    if (broadcast)
        Send(m_socket.get(), u"KWNotifyChangeDir", m_currentDir.c_str());
    return true;
}

// The project's folder is followed without telling the others.
void CCommandProcessor::FollowProject() {
    const CKWDBAccess& db = KWDatabase();
    const CKWStr folder = db.GetStr(db.Root(KWRoot::Proj), u"CurProjDir");
    if (!folder.IsEmpty())
        SetCurrentDir(folder, false);
}

// Aborts the running macro and breaks a dump listing. A typed block being collected is dropped,
// and the prompt it saved is put back.
void CCommandProcessor::ProjectClosing() {
    m_runner.Abort();
    m_dumpListing = false;
    if (m_typed) {
        m_ctrl->SetPrompt(m_typed->prompt);
        m_typed.reset();
        m_ctrl->Ready();
    }
}

void CCommandProcessor::ModeChanged() {
    ReadSettings();
    m_registers.Forget();
    m_dumpListing = false;
}

// The help is reloaded only when none is loaded or the project's series part differs from the
// loaded one (case ignored).
void CCommandProcessor::LoadHelp() {
    const CKWDBAccess& db = KWDatabase();
    const CKWStr series = db.GetStr(db.Root(KWRoot::Proj), u"CurProjSeries");
    const char16_t* part = CKWCommandHelp::SeriesPart(series.View());
    if (m_help.Series().IsEmpty() || !EqualsNoCase(m_help.Series().c_str(), part))
        m_help.Load(db.GetAppStr(u"InstallPath"), series.View());
}

CKWStr CCommandProcessor::HelpText(std::u16string_view keyword) {
    LoadHelp();
    return m_help.Text(keyword);
}

// Candidates come from table names with their help tip, macro names, variables when the word
// starts with "$(" or is "$", and then KWListCmd's tab-separated lines (name in field 0, tip from
// field 3 when the help has none). An empty word gives none, and a failed listing keeps what was
// gathered.
std::vector<KWCompletion> CCommandProcessor::Candidates(std::u16string_view word) {
    std::vector<KWCompletion> candidates;
    if (word.empty())
        return candidates;
    LoadHelp();
    for (const CKWStr& name : m_table.Names())
        if (StartsWithNoCase(name.c_str(), CKWStr(word).c_str()))
            candidates.push_back({name, m_help.Text(name.View())});
    for (const CKWStr& name : m_macros.Names())
        if (StartsWithNoCase(name.c_str(), CKWStr(word).c_str()))
            candidates.push_back({name, WindowText(u"CmdWin_MacroTip")});
    // "$(" and the start of a variable's name.
    if (word.starts_with(u"$(") || word == u"$")
        for (const CKWStr& name : m_variables.Names()) {
            CKWStr variable(u"$(");
            variable += name.View();
            variable += u")";
            // The word "$(A" matches a variable named "Abc" as "$(Abc)", with its current value as
            // the tip.
            if (StartsWithNoCase(variable.c_str(), CKWStr(word).c_str()))
                candidates.push_back({variable, m_variables.Value(name.View()).value_or(CKWStr())});
        }
    CKWStr listing;
    if (SendForResult(m_socket.get(), u"KWListCmd", CKWStr(word).c_str(), &listing) < 0)
        return candidates;
    ForEachLine(listing.View(), [&](std::u16string_view line) {
        const CKWTokenList fields(CKWStr(line).c_str(), u'\t', false, false, false);
        const CKWStr name(fields.GetToken(0));
        if (name.IsEmpty() || m_table.Find(name.View()) != nullptr)
            return;
        CKWStr tip = m_help.Text(name.View());
        if (tip.IsEmpty())
            tip = fields.GetToken(3);
        candidates.push_back({name, tip});
    });
    return candidates;
}

void CCommandProcessor::StartProgress() {
    // Painting is frozen only at the first start, so repeated starts need a single EndProgress.
    // Any earlier progress line is flushed first.
    if (!m_progressStarted)
        m_ctrl->BeginUpdate();
    m_progressStarted = true;
    m_progressLinePending = true;
    OutputProgressLine();
}

bool CCommandProcessor::EndProgress() {
    if (!m_progressStarted)
        return false;
    m_progressStarted = false;
    m_progressLinePending = false;
    OutputProgressLine();
    m_ctrl->EndUpdate();
    return true;
}

bool CCommandProcessor::AppendProgress(const CKWStr& text) {
    if (!m_progressStarted)
        return false;
    // Start, then Append "a", then Append "b": the first append adds an empty line and appends
    // "a", and the second extends that same line. "ab" reaches Output only at the next start or at
    // EndProgress.
    if (std::exchange(m_progressLinePending, false)) {
        OutputProgressLine();
        m_ctrl->AddLine({});
    }
    m_ctrl->AppendText(text);
    m_progressLine += text.View();
    return true;
}

// A progress line goes to the redirection's file and the remote client once it is whole.
void CCommandProcessor::OutputProgressLine() {
    if (!m_progressLine.IsEmpty())
        Output(std::exchange(m_progressLine, CKWStr()));
}

// Unlike Print, which skips empty text, this shows an empty line in the pane and sends one to
// Output.
void CCommandProcessor::PrintBlankLine() {
    m_ctrl->BeginUpdate();
    m_ctrl->AddLine(CKWStr());
    m_ctrl->EndUpdate();
    Output(CKWStr());
}

void CCommandProcessor::SetPromptText(const CKWStr& prompt) { m_ctrl->SetPrompt(prompt); }
