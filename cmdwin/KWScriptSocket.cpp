/*
 * The command window's bus component, which routes every incoming number to one of three paths.
 * Attach registers the kCommands entries at kKWCommandNumberBase plus their enum value and each
 * statement name of the processor's table at the number that follows from 0x7100 plus its position
 * in Names. It also offers two notifications and subscribes to those in kNotifications. Receive
 * splits by range: numbers from 0x7100 rebuild and run a statement line, numbers from 0x7080 are
 * notifications handled by Notified, and the rest go to RunCommand. The statement path relies on
 * Names keeping the order it had at Attach.
 */
#include "KWScriptSocket.h"

#include "CommandProcessor.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <string>

namespace {

// Command numbers are unique across the process: the command window's lie from 0x7000 up, its
// notifications from 0x7080, its statements from 0x7100.
enum Command : int32_t {
    // The values run on from 0x7000, so the 24 commands end at 0x7017, and the notifications run
    // from 0x7080 to 0x7095; Receive tells the kinds apart only by these ranges, so commands must
    // stay below 0x7080 and notifications below 0x7100.
    kAddCmdLog = 0x7000,
    kProgress,
    kAppendProgress,
    kSetReadOnly,
    kBeginUpdate,
    kEndUpdate,
    kSetPrompt,
    kGetPrompt,
    kGetLineCount,
    kMacroExec,
    kScw,
    kGetCurrentDir,
    kSetCurrentDir,
    kGetLastError,
    kCheckMacroExec,
    kMacroEsc,
    kGetFocus,
    kSetFocus,
    kSetMacroExecEnable,
    kIsMacroExists,
    kInteractiveInput,
    kInteractiveInputAbort,
    kScriptWaitTimer,
    kUpdateTimer,
    kInitApp = 0x7080,
    kCloseApp,
    kOpenProject,
    kInitProject,
    kChangeProject,
    kChangeDir,
    kPostInitProject,
    kCloseProject,
    kPreChangeMode,
    kPreTargetRun,
    kPostTargetStop,
    kPreTargetReset,
    kTargetReset,
    kPreLoadObject,
    kPreRDCommand,
    kLoadObject,
    kPostRDCommand,
    kMacroExecEnabled, // offered: whether macros may run
    kPreCloseProject,
    kPauseCloseProject,
    kChangeMode,
    kChangeOption,
    kFirstStatement = 0x7100,
};

// Each command's bus name, its number, and the usage text registered with it.
constexpr struct {
    const char16_t* name;
    Command number;
    const char16_t* help;
} kCommands[] = {
    {u"KWADDCMDLOG", kAddCmdLog, u"KWADDCMDLOG <text>"},
    {u"KWSTARTENDCMDPROGRESS", kProgress, u"KWSTARTENDCMDPROGRESS {/START | /NEXTLINE | /END}"},
    {u"KWAPPENDCMDPROGRESSSTR", kAppendProgress, u"KWAPPENDCMDPROGRESSSTR <text>"},
    {u"KWSETREADONLY", kSetReadOnly, u"KWSETREADONLY [TRUE | FALSE] => TRUE | FALSE"},
    {u"KWCMDWINBEGINUPDATE", kBeginUpdate, u"KWCMDWINBEGINUPDATE"},
    {u"KWCMDWINENDUPDATE", kEndUpdate, u"KWCMDWINENDUPDATE"},
    {u"KWSETPROMPT", kSetPrompt, u"KWSETPROMPT <text>"},
    {u"KWGETPROMPT", kGetPrompt, u"KWGETPROMPT => <text>"},
    {u"KWGETDISPLINECOUNT", kGetLineCount, u"KWGETDISPLINECOUNT => <number>"},
    {u"KWMACROEXEC", kMacroExec, u"KWMACROEXEC [<line>] (no line: the macro window)"},
    {u"KWSCW", kScw, u"KWSCW <line>"},
    {u"KWGETCURRENTDIR", kGetCurrentDir, u"KWGETCURRENTDIR => <path>"},
    {u"KWSETCURRENTDIR", kSetCurrentDir, u"KWSETCURRENTDIR <path>"},
    {u"KWGETCMDWINLASTERROR", kGetLastError, u"KWGETCMDWINLASTERROR => <code>"},
    {u"KWCHECKMACROEXEC", kCheckMacroExec, u"KWCHECKMACROEXEC => True | False"},
    {u"KWMACROESC", kMacroEsc, u"KWMACROESC"},
    {u"KWGetCmdWinFocus", kGetFocus, u"KWGetCmdWinFocus => True | False"},
    {u"KWSetCmdWinFocus", kSetFocus, u"KWSetCmdWinFocus"},
    {u"KWSETMACROEXECENABLE", kSetMacroExecEnable, u"KWSETMACROEXECENABLE {DISABLE | ENABLE}"},
    {u"KWISMACROEXISTS", kIsMacroExists, u"KWISMACROEXISTS <name> => True | False"},
    {u"KWINTERACTIVEINPUT", kInteractiveInput, u"KWINTERACTIVEINPUT [/NL::|/KH::|/NK::]<prompt> => <line typed>"},
    {u"KWINTERACTIVEINPUTABORT", kInteractiveInputAbort, u"KWINTERACTIVEINPUTABORT [<number>]"},
    {u"KWSCRIPTWAITTIMER", kScriptWaitTimer, u"KWSCRIPTWAITTIMER <timer> (the wait timer of macros)"},
    {u"KWCMDWINUPDATETIMER", kUpdateTimer, u"KWCMDWINUPDATETIMER (the update timer of macros)"},
};

// kMacroExecEnabled is not listed here: Attach only offers it.
constexpr struct {
    const char16_t* name;
    Command number;
} kNotifications[] = {
    {u"KWNotifyInitApp", kInitApp},           {u"KWNotifyCloseApp", kCloseApp},
    {u"KWNotifyOpenProject", kOpenProject},   {u"KWNotifyInitProject", kInitProject},
    {u"KWNotifyChangeProject", kChangeProject}, {u"KWNotifyChangeDir", kChangeDir},
    {u"KWNotifyPostInitProject", kPostInitProject}, {u"KWNotifyCloseProject", kCloseProject},
    {u"KWNotifyPreChangeMode", kPreChangeMode}, {u"KWNotifyPreTargetRun", kPreTargetRun},
    {u"KWNotifyPostTargetStop", kPostTargetStop}, {u"KWNotifyPreTargetReset", kPreTargetReset},
    {u"KWNotifyTargetReset", kTargetReset},   {u"KWNotifyPreLoadObject", kPreLoadObject},
    {u"KWNotifyPreRDCommand", kPreRDCommand}, {u"KWNotifyLoadObject", kLoadObject},
    {u"KWNotifyPostRDCommand", kPostRDCommand}, {u"KWNotifyPreCloseProject", kPreCloseProject},
    {u"KWNotifyPauseCloseProject", kPauseCloseProject}, {u"KWNotifyChangeMode", kChangeMode},
    {u"KWNotifyChangeOption", kChangeOption},
};

// The action hooks: the macro of that name runs at the notification.
constexpr struct {
    // A macro may serve several notifications; both load paths run ACTCMD_PRE_LOAD and
    // ACTCMD_POST_LOAD.
    Command notification;
    const char16_t* macro;
} kHooks[] = {
    {kPreTargetRun, u"ACTCMD_PRE_RUN"},       {kPostTargetStop, u"ACTCMD_POST_BREAK"},
    {kPreTargetReset, u"ACTCMD_PRE_RESET"},   {kTargetReset, u"ACTCMD_POST_RESET"},
    {kPreLoadObject, u"ACTCMD_PRE_LOAD"},     {kPreRDCommand, u"ACTCMD_PRE_LOAD"},
    {kLoadObject, u"ACTCMD_POST_LOAD"},       {kPostRDCommand, u"ACTCMD_POST_LOAD"},
};

// Registration numbers are offset by kKWCommandNumberBase; kAddCmdLog registers as that base plus
// 0x7000.
uint32_t Number(int32_t command) { return kKWCommandNumberBase + uint32_t(command); }

} // namespace

CKWScriptSocket::CKWScriptSocket(CCommandProcessor& processor) : CKWSock(u"KWScript"), m_processor(processor) {}

// Statement i registers at the base plus 0x7100 plus i, with its own name as its usage text; the
// first row, BEL, takes 0x7100 and DIR takes 0x7101. kChangeDir is both offered and subscribed, so
// the window can announce a change of folder and also follow others' changes.
void CKWScriptSocket::Attach() {
    for (const auto& command : kCommands)
        RegisterCommand(this, command.name, command.help, Number(command.number), 2, u"KWScript");
    const std::vector<CKWStr>& statements = m_processor.Table().Names();
    for (std::size_t i = 0; i < statements.size(); ++i)
        RegisterCommand(this, statements[i].c_str(), statements[i].c_str(), Number(kFirstStatement + int32_t(i)), 2, u"KWScript");
    OfferNotification(this, u"KWNotifyChangeDir", u"KWNotifyChangeDir <folder>", uint32_t(kChangeDir), u"KWScript");
    OfferNotification(this, u"KWNotifyMacroExecEnable", u"KWNotifyMacroExecEnable {ENABLE | DISABLE}",
                      uint32_t(kMacroExecEnabled), u"KWScript");
    for (const auto& notification : kNotifications)
        SubscribeNotification(this, notification.name, uint32_t(notification.number));
}

// projectId and requesterKey are not used here.
int32_t CKWScriptSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    if (number >= kFirstStatement) {
        const std::vector<CKWStr>& statements = m_processor.Table().Names();
        // For number 0x7102 the index is 2, which gives "HELP"; with arguments "PF" the line run
        // is "HELP PF". An index past the end of Names answers kKWUnknown.
        const std::size_t index = std::size_t(number - kFirstStatement);
        if (index >= statements.size())
            return kKWUnknown;
        CKWStr line = statements[index];
        if (*arguments != 0) {
            line += u" ";
            line += arguments;
        }
        // The line runs as coming from the bus, and its output goes into result for the sender.
        return m_processor.RunLine(line, KWLineSource::Bus, &result);
    }
    // Every notification answers kKWDone, whatever its handler does.
    if (number >= kInitApp) {
        Notified(number, arguments);
        return kKWDone;
    }
    return RunCommand(number, arguments, result);
}

int32_t CKWScriptSocket::RunCommand(int32_t number, const char16_t* arguments, CKWStr& result) {
    ICmdWinCtrl& ctrl = m_processor.Ctrl();
    // Keyword arguments are compared trimmed and without regard to case; KWADDCMDLOG, KWSETPROMPT,
    // KWAPPENDCMDPROGRESSSTR and KWSCW pass the untrimmed arguments on, so their leading blanks
    // are kept.
    const std::u16string_view text = TrimBlanks(arguments);
    switch (number) {
    case kAddCmdLog:
        // A null or empty argument still prints one line, a blank one.
        if (arguments == nullptr || *arguments == 0) {
            // A blank line of the log (a program's, say) is a line all the same.
            m_processor.PrintBlankLine();
            return kKWDone;
        }
        m_processor.Print(CKWStr(arguments));
        return kKWDone;
    case kProgress:
        // Only /START, /NEXTLINE and /END are accepted, and anything else is refused; /END alone
        // can fail, answering kKWUnknown when EndProgress returns false.
        if (EqualsNoCase(CKWStr(text).c_str(), u"/START"))
            m_processor.StartProgress();
        else if (EqualsNoCase(CKWStr(text).c_str(), u"/NEXTLINE"))
            m_processor.NextProgressLine();
        else if (EqualsNoCase(CKWStr(text).c_str(), u"/END"))
            return m_processor.EndProgress() ? kKWDone : kKWUnknown;
        else
            return kKWRefused;
        return kKWDone;
    case kAppendProgress: return m_processor.AppendProgress(CKWStr(arguments)) ? kKWDone : kKWUnknown;
    case kSetReadOnly:
        // With no argument the command only reports the state; with TRUE or FALSE it sets it and
        // leaves result untouched.
        if (text.empty())
            result = ctrl.IsReadOnly() ? u"TRUE" : u"FALSE";
        else if (EqualsNoCase(CKWStr(text).c_str(), u"TRUE") || EqualsNoCase(CKWStr(text).c_str(), u"FALSE"))
            ctrl.SetReadOnly(EqualsNoCase(CKWStr(text).c_str(), u"TRUE"));
        else
            return kKWRefused;
        return kKWDone;
    case kBeginUpdate: ctrl.BeginUpdate(); return kKWDone;
    case kEndUpdate: ctrl.EndUpdate(); return kKWDone;
    case kSetPrompt: m_processor.SetPromptText(CKWStr(arguments)); return kKWDone;
    case kGetPrompt: result = ctrl.GetPrompt(); return kKWDone;
    case kGetLineCount: result = CKWStr::FromUtf8(std::to_string(ctrl.GetDisplayLineCount())); return kKWDone;
    // As if typed, though not into the input line; a line of the window that sends one prints its
    // result as its own. Without a line, the menu's item asks for the macro window.
    case kMacroExec:
        // With a line, KWMACROEXEC falls through and behaves exactly like KWSCW.
        if (text.empty())
            return SendForResult(this, u"KWMacroWin", u"/ShowWin", &result);
        [[fallthrough]];
    case kScw:
        // When the window sends to itself while a run is current, the line joins that run instead
        // of starting on its own.
        if (m_processor.SendingToItself() && m_processor.Runner().Current() != nullptr)
            return m_processor.RunLineOfTheRun(CKWStr(arguments), result, false);
        // The last argument is true only for a sender other than the window itself.
        return m_processor.RunLine(CKWStr(arguments), KWLineSource::Bus, &result, !m_processor.SendingToItself());
    case kGetCurrentDir: result = m_processor.CurrentDir(); return kKWDone;
    // The folder set here passes true, while the KWNotifyChangeDir path in Notified passes false.
    case kSetCurrentDir: return m_processor.SetCurrentDir(CKWStr(text), true) ? kKWDone : kKWRefused;
    case kGetLastError: result = CKWStr::FromUtf8(std::to_string(m_processor.LastError())); return kKWDone;
    case kCheckMacroExec:
        result = m_processor.MacroRunning() ? u"True" : u"False";
        // The code answered is 1 or 0 rather than kKWDone, matching "True" or "False" in result.
        return m_processor.MacroRunning() ? 1 : 0;
    case kMacroEsc: m_processor.Runner().Abort(); return kKWDone;
    // Anything but DISABLE, an empty argument included, enables macros.
    case kSetMacroExecEnable: m_processor.SetMacrosEnabled(!EqualsNoCase(CKWStr(text).c_str(), u"DISABLE")); return kKWDone;
    case kIsMacroExists: {
        // An empty name answers kKWUnknown, and a comma, meaning more than one name, answers
        // kCmdMissingArgument; a missing macro answers kCmdNoSuchMacro with "False" in result.
        if (text.empty())
            return kKWUnknown;
        if (text.find(u',') != std::u16string_view::npos)
            return kCmdMissingArgument;
        const bool exists = m_processor.Macros().Exists(text);
        result = exists ? u"True" : u"False";
        return exists ? kKWDone : kCmdNoSuchMacro;
    }
    case kInteractiveInput: return m_processor.InteractiveInput(arguments, result);
    case kInteractiveInputAbort: return m_processor.AbortInteractiveInput(text) ? kKWDone : kKWUnknown;
    // The timer's argument is read in base 10 before it reaches the runner.
    case kScriptWaitTimer: m_processor.Runner().TimerFired(ParseWholeNumber(CKWStr(text).c_str(), 10, -1)); return kKWDone;
    case kUpdateTimer: m_processor.Runner().UpdateTick(); return kKWDone;
    case kGetFocus: result = ctrl.HasFocus() ? u"True" : u"False"; return kKWDone;
    case kSetFocus: ctrl.TakeFocus(); return kKWDone;
    default: return kKWUnknown;
    }
}

void CKWScriptSocket::Notified(int32_t number, const char16_t* arguments) {
    switch (number) {
    // The history is loaded when the application starts and saved when it closes.
    case kInitApp: m_processor.LoadHistory(); break;
    case kCloseApp: m_processor.SaveHistory(); break;
    case kOpenProject:
    case kInitProject:
        // On opening or initialising a project, the settings are read before FollowProject runs.
        m_processor.ReadSettings();
        m_processor.FollowProject();
        break;
    case kChangeProject: m_processor.FollowProject(); break;
    case kChangeDir: m_processor.SetCurrentDir(CKWStr(TrimBlanks(arguments)), false); break;
    case kPostInitProject: m_processor.RunStartupMacros(); break;
    // Each stage of a project's close ends the macros and what was half typed: the first that comes
    // does it, before the project goes.
    case kPreCloseProject:
    case kPauseCloseProject:
    case kCloseProject: m_processor.ProjectClosing(); break;
    case kChangeMode: m_processor.ModeChanged(); break;
    case kChangeOption: m_processor.ReadSettings(); break;
    case kPreChangeMode:
        // DEBUG runs ACTCMD_PRE_DEBUG and DESIGN runs ACTCMD_EXIT_DEBUG; any other mode runs no
        // hook.
        if (EqualsNoCase(CKWStr(TrimBlanks(arguments)).c_str(), u"DEBUG"))
            m_processor.RunHook(u"ACTCMD_PRE_DEBUG");
        else if (EqualsNoCase(CKWStr(TrimBlanks(arguments)).c_str(), u"DESIGN"))
            m_processor.RunHook(u"ACTCMD_EXIT_DEBUG");
        break;
    case kPreTargetRun:
        // Only a run started with "/go" runs the hook.
        if (EqualsNoCase(CKWStr(TrimBlanks(arguments)).c_str(), u"/go"))
            m_processor.RunHook(u"ACTCMD_PRE_RUN");
        break;
    default:
        // Every matching row runs, so kPostTargetStop runs ACTCMD_POST_BREAK and kPreRDCommand
        // runs ACTCMD_PRE_LOAD.
        for (const auto& hook : kHooks)
            if (hook.notification == number)
                m_processor.RunHook(hook.macro);
        break;
    }
}
