// KWMainDlg: the plug-in manager, the external-tool manager and the version window. Unknown words are
// ignored. A manager that will not open (the console has no window for it) answers its code and why.
#include "HostCommands.h"

#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"

namespace {

int32_t PluginManager(const KWCommandCall& call) {
    return SendAsHost(u"KWPlugin", u"/Run, AddinPanel.so, KWAddinPanel, /ShowWin", &call.result);
}

int32_t ToolManager(const KWCommandCall& call) {
    return SendAsHost(u"KWPlugin", u"/Run, ToolsPanel.so, KWToolsPanel, /ShowWin", &call.result);
}

// The version window is a panel dialog, which arrives with the panel language.
int32_t VersionWindow(const KWCommandCall&) { return kKWUnknown; }

constexpr KWSubCommand kForms[] = {
    {u"/Plugin", KWWhere::First, &PluginManager},
    {u"/ExtTool", KWWhere::First, &ToolManager},
    {u"/VersionWin", KWWhere::First, &VersionWindow},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored, 0, true}; // a refusal keeps the manager's reason

} // namespace

int32_t KWMainDlgCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                         int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
