// KWWin: panes, window handles, memory figures and shell folders. Unknown words are ignored.
#include "HostCommands.h"
#include "KWActivatedWindow.h"
#include "KWMemoryFigures.h"

#include "mainwnd/KWPerspectives.h"
#include "services/KWCommandKit.h"
#include "services/KWHandleRegistry.h"
#include "services/KWShell.h"

namespace {

// "/Show,<name>" and "/Hide,<name>": a docked pane of the main frame; one it does not have answers -10,
// the empty name does nothing.
template <bool shown>
int32_t ShowOrHidePane(const KWCommandCall& call) {
    // Blanks around the name are trimmed first, so "/Show, Output" and "/Show,Output" name the
    // same pane.
    const CKWStr pane(TrimBlanks(call.Token(1)));
    // An empty name answers done without calling ShowPane; otherwise a false from ShowPane becomes
    // kKWRefused.
    return pane.IsEmpty() || CKWPerspectives::Instance().ShowPane(pane, shown) ? kKWDone : kKWRefused;
}

template <KWHandleRole role>
int32_t Handle(const KWCommandCall& call) {
    // The role's handle is appended to the result as hexadecimal text, cut to its low 32 bits by
    // the cast.
    call.result.AppendHex(uint32_t(CKWHandleRegistry::Instance().Role(role)));
    return kKWDone;
}

int32_t ActivatedWindow(const KWCommandCall& call) {
    // The token is parsed as a number and handed on to be remembered; nothing is written to the
    // result.
    CKWActivatedWindow::Instance().Remember(ParseNumber(call.Token(1)));
    return kKWDone;
}

int32_t Memory(const KWCommandCall& call) {
    // Replaces the whole result with the report rather than appending to it, unlike the handle
    // forms.
    call.result = KWMemoryFigures::Read().Report();
    return kKWDone;
}

int32_t MemoryUsed(const KWCommandCall& call) {
    // Shifting right by 20 divides by 1,048,576 and rounds down: 3,221,225,472 used bytes gives
    // "3072MB".
    call.result.Format(u"%lluMB", static_cast<unsigned long long>(KWMemoryFigures::Read().usedVirtual >> 20));
    return kKWDone;
}

int32_t OpenExplorer(const KWCommandCall& call) {
    KWShell().Open(call.Token(1));
    return kKWDone;
}

int32_t OpenExplorerSelect(const KWCommandCall& call) {
    KWShell().ShowInFolder(call.Token(1));
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Show", KWWhere::First, &ShowOrHidePane<true>},
    {u"/Hide", KWWhere::First, &ShowOrHidePane<false>},
    {u"/GetMainHandle", KWWhere::First, &Handle<KWHandleRole::MainWindow>},
    {u"/GetInstance", KWWhere::First, &Handle<KWHandleRole::Instance>},
    {u"/GetAppIcon", KWWhere::First, &Handle<KWHandleRole::AppIcon>},
    {u"/ActivatedWin", KWWhere::First, &ActivatedWindow},
    {u"/Memory", KWWhere::First, &Memory},
    {u"/MemoryUsed", KWWhere::First, &MemoryUsed},
    {u"/OpenExplorer", KWWhere::First, &OpenExplorer},
    {u"/OpenExplorerSelect", KWWhere::First, &OpenExplorerSelect},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWWinCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
