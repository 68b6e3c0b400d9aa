/*
 * Puts the macro window on the bus. Attach registers its two commands with help text and
 * subscribes to four notifications. Receive then turns each arriving number into a call on the
 * IMacroProcessor given at construction, answering kKWUnknown for any other number.
 */
#include "MacroSocket.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

namespace {

// Command numbers are unique across the process: the macro window's lie from 0x7D00 up, its
// notifications from 0x7D80.
enum Command : int32_t {
    kExecByIndex = 0x7D00,
    kWindow,
    kOpenProject = 0x7D80,
    kChangeProject,
    kCloseAllProject,
    kExecEnable,
};

constexpr struct {
    const char16_t* name;
    Command number;
    const char16_t* help;
} kCommands[] = {
    {u"KWMacroExecByIndex", kExecByIndex, u"KWMacroExecByIndex <n>  (0: the project's Init.mcr, n: the n-th macro file)"},
    {u"KWMacroWin", kWindow, u"KWMacroWin /ShowWin"},
};

constexpr struct {
    const char16_t* name;
    Command number;
} kNotifications[] = {
    {u"KWNotifyOpenProject", kOpenProject},
    {u"KWNotifyChangeProject", kChangeProject},
    {u"KWNotifyCloseAllProject", kCloseAllProject},
    {u"KWNotifyMacroExecEnable", kExecEnable},
};

} // namespace

CMacroSocket::CMacroSocket(IMacroProcessor& processor) : CKWSock(u"KWMacroWin"), m_processor(processor) {}

void CMacroSocket::Attach() {
    for (const auto& command : kCommands)
        RegisterCommand(this, command.name, command.help, kKWCommandNumberBase + uint32_t(command.number), 1, u"KWMacroWin");
    for (const auto& notification : kNotifications)
        SubscribeNotification(this, notification.name, uint32_t(notification.number));
}

int32_t CMacroSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    result.Clear();
    // Null arguments are read as empty text.
    const char16_t* text = arguments != nullptr ? arguments : u"";
    switch (number) {
    case kExecByIndex: return m_processor.ExecByIndex(TrimBlanks(text), projectId, result);
    case kWindow:
        // Only a first comma-separated token of /ShowWin opens the window; anything else is
        // unknown.
        if (!CKWTokenList(text, 0, u',').TokenIs(0, u"/ShowWin"))
            return kKWUnknown;
        return m_processor.ShowWindow(result);
    case kOpenProject:
    case kChangeProject:
    // The three project notifications all come down to one ProjectChanged call.
    case kCloseAllProject: m_processor.ProjectChanged(); return kKWDone;
    // Only DISABLE turns macros off; empty or any other text enables them.
    case kExecEnable: m_processor.SetExecEnabled(!EqualsNoCase(CKWStr(TrimBlanks(text)).c_str(), u"DISABLE")); return kKWDone;
    default: return kKWUnknown;
    }
}
