// KWGui: panel dialogs, views and the phase check. Unknown words are ignored.
#include "HostCommands.h"

#include "core/KWText.h"
#include "frameworks/ListSocket.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"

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

// "/ShowView,<name>" and "/HideView,<name>": the list windows are offered the name first; the other
// views arrive with their windows.
template <bool shown>
int32_t View(const KWCommandCall& call) {
    CListSocket* lists = CListSocket::Instance();
    const std::u16string_view name = TrimBlanks(call.Count() > 1 ? call.Token(1) : u"");
    if (lists != nullptr && lists->Show(WithoutQuotes(name), shown, &call.result))
        return kKWDone;
    return kKWUnknown;
}

constexpr KWSubCommand kForms[] = {
    {u"/CheckPhase", KWWhere::First, &CheckPhase},
    {u"/OpenDialog", KWWhere::First, &NotYet},
    {u"/ShowView", KWWhere::First, &View<true>},
    {u"/HideView", KWWhere::First, &View<false>},
    {u"/CancelLastDockWin", KWWhere::First, &NotYet},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWGuiCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
