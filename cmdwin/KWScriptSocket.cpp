#include "KWScriptSocket.h"

#include "CommandProcessor.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <string>

namespace {

// Command numbers are unique across the process: the command window's lie from 0x7000 up, its
// notifications from 0x7080, its statements from 0x7100.
enum Command : int32_t {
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
    kInitApp = 0x7080,
    kCloseApp,
    kOpenProject,
    kInitProject,
    kChangeProject,
    kChangeDir,
    kFirstStatement = 0x7100,
};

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
    {u"KWMACROEXEC", kMacroExec, u"KWMACROEXEC <line>"},
    {u"KWSCW", kScw, u"KWSCW <line>"},
    {u"KWGETCURRENTDIR", kGetCurrentDir, u"KWGETCURRENTDIR => <path>"},
    {u"KWSETCURRENTDIR", kSetCurrentDir, u"KWSETCURRENTDIR <path>"},
    {u"KWGETCMDWINLASTERROR", kGetLastError, u"KWGETCMDWINLASTERROR => <code>"},
    {u"KWCHECKMACROEXEC", kCheckMacroExec, u"KWCHECKMACROEXEC => True | False"},
    {u"KWMACROESC", kMacroEsc, u"KWMACROESC"},
    {u"KWGetCmdWinFocus", kGetFocus, u"KWGetCmdWinFocus => True | False"},
    {u"KWSetCmdWinFocus", kSetFocus, u"KWSetCmdWinFocus"},
};

constexpr struct {
    const char16_t* name;
    Command number;
} kNotifications[] = {
    {u"KWNotifyInitApp", kInitApp},           {u"KWNotifyCloseApp", kCloseApp},
    {u"KWNotifyOpenProject", kOpenProject},   {u"KWNotifyInitProject", kInitProject},
    {u"KWNotifyChangeProject", kChangeProject}, {u"KWNotifyChangeDir", kChangeDir},
};

uint32_t Number(int32_t command) { return kKWCommandNumberBase + uint32_t(command); }

} // namespace

CKWScriptSocket::CKWScriptSocket(CCommandProcessor& processor) : CKWSock(u"KWScript"), m_processor(processor) {}

void CKWScriptSocket::Attach() {
    for (const auto& command : kCommands)
        RegisterCommand(this, command.name, command.help, Number(command.number), 2, u"KWScript");
    const std::vector<CKWStr>& statements = m_processor.Table().Names();
    for (std::size_t i = 0; i < statements.size(); ++i)
        RegisterCommand(this, statements[i].c_str(), statements[i].c_str(), Number(kFirstStatement + int32_t(i)), 2, u"KWScript");
    OfferNotification(this, u"KWNotifyChangeDir", u"KWNotifyChangeDir <folder>", uint32_t(kChangeDir), u"KWScript");
    for (const auto& notification : kNotifications)
        SubscribeNotification(this, notification.name, uint32_t(notification.number));
}

int32_t CKWScriptSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    if (number >= kFirstStatement) {
        const std::vector<CKWStr>& statements = m_processor.Table().Names();
        const std::size_t index = std::size_t(number - kFirstStatement);
        if (index >= statements.size())
            return kKWUnknown;
        CKWStr line = statements[index];
        if (*arguments != 0) {
            line += u" ";
            line += arguments;
        }
        return m_processor.RunLine(line, KWLineSource::Bus, &result);
    }
    if (number >= kInitApp) {
        Notified(number, arguments);
        return kKWDone;
    }
    return RunCommand(number, arguments, result);
}

int32_t CKWScriptSocket::RunCommand(int32_t number, const char16_t* arguments, CKWStr& result) {
    ICmdWinCtrl& ctrl = m_processor.Ctrl();
    const std::u16string_view text = TrimBlanks(arguments);
    switch (number) {
    case kAddCmdLog:
        if (arguments == nullptr || *arguments == 0) {
            // A blank line of the log (a program's, say) is a line all the same.
            ctrl.BeginUpdate();
            ctrl.AddLine(CKWStr());
            ctrl.EndUpdate();
            return kKWDone;
        }
        m_processor.Print(CKWStr(arguments));
        return kKWDone;
    case kProgress:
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
    // result as its own.
    case kMacroExec:
    case kScw: return m_processor.RunLine(CKWStr(arguments), KWLineSource::Bus, &result, !m_processor.SendingToItself());
    case kGetCurrentDir: result = m_processor.CurrentDir(); return kKWDone;
    case kSetCurrentDir: return m_processor.SetCurrentDir(CKWStr(text), true) ? kKWDone : kKWRefused;
    case kGetLastError: result = CKWStr::FromUtf8(std::to_string(m_processor.LastError())); return kKWDone;
    case kCheckMacroExec: result = u"False"; return 0; // no macro runs until macros arrive
    case kMacroEsc: return kKWDone;
    case kGetFocus: result = ctrl.HasFocus() ? u"True" : u"False"; return kKWDone;
    case kSetFocus: ctrl.TakeFocus(); return kKWDone;
    default: return kKWUnknown;
    }
}

void CKWScriptSocket::Notified(int32_t number, const char16_t* arguments) {
    switch (number) {
    case kInitApp: m_processor.LoadHistory(); break;
    case kCloseApp: m_processor.SaveHistory(); break;
    case kOpenProject:
    case kInitProject:
        m_processor.ReadSettings();
        m_processor.FollowProject();
        break;
    case kChangeProject: m_processor.FollowProject(); break;
    case kChangeDir: m_processor.SetCurrentDir(CKWStr(TrimBlanks(arguments)), false); break;
    default: break;
    }
}
