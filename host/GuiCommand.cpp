// KWGui: panel dialogs, views and the phase check. Unknown words are ignored.
#include "HostCommands.h"

#include "core/KWText.h"
#include "frameworks/ListSocket.h"
#include "frameworks/TreeSocket.h"
#include "mainwnd/KWPerspectives.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWStrDic.h"

namespace {

int32_t CheckPhase(const KWCommandCall& call) {
    const CKWStr phase = KWDatabase().GetAppStr(u"CurPhase");
    call.result = u"NG";
    for (int i = 1; i < call.Count(); ++i)
        if (EqualsNoCase(call.Token(i), phase.c_str()))
            call.result = u"OK";
    return kKWDone;
}

// Panel dialogs, views and docked windows arrive with their windows; until then they fail.
int32_t NotYet(const KWCommandCall&) { return kKWUnknown; }

// "/ShowView,<name>" and "/HideView,<name>": the list windows are offered the name first, then the tree
// windows, then the frame's docked panes; a name none has answers -10.
template <bool shown>
int32_t View(const KWCommandCall& call) {
    CListSocket* lists = CListSocket::Instance();
    const std::u16string_view name = WithoutQuotes(TrimBlanks(call.Count() > 1 ? call.Token(1) : u""));
    if (lists != nullptr && lists->Window(name) != nullptr)
        return lists->Show(name, shown, &call.result) ? kKWDone : kKWRefused;
    if (CTreeSocket* trees = CTreeSocket::Instance(); trees != nullptr && trees->Window(name) != nullptr)
        return trees->Show(name, shown, &call.result) ? kKWDone : kKWRefused;
    if (CKWPerspectives::Instance().ShowPane(CKWStr(name), shown))
        return kKWDone;
    if (lists != nullptr && lists->Show(name, shown, &call.result)) // a definition loaded since start-up
        return kKWDone;
    call.result = CKWStrDic::Instance().Translate(u"View_Not_Found");
    call.result += u" ";
    call.result += name;
    return kKWRefused;
}

int32_t CancelLastDockWin(const KWCommandCall&) {
    CKWPerspectives::Instance().ForgetLastDockedPane();
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/CheckPhase", KWWhere::First, &CheckPhase},
    {u"/OpenDialog", KWWhere::First, &NotYet},
    {u"/ShowView", KWWhere::First, &View<true>},
    {u"/HideView", KWWhere::First, &View<false>},
    {u"/CancelLastDockWin", KWWhere::First, &CancelLastDockWin},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored, 0, true}; // a view that cannot show says why

} // namespace

int32_t KWGuiCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
