// KWToolBar: the toolbars' names, and each shown, hidden or switched; its entry in View > Toolbars is
// ticked or unticked with it.
#include "KWMenuModel.h"
#include "MainWindowCommands.h"

#include "services/KWCommandKit.h"

namespace {

CKWMenuModel& Model() { return CKWMenuModel::Instance(); }

// Any line without a known form lists the toolbars in the model's order, joined by commas. For
// example, two bars "Main" and "Edit" give "Main,Edit". With no toolbars the result stays empty.
int32_t Names(const KWCommandCall& call) {
    for (const CKWStr& name : Model().ToolBarNames()) {
        if (!call.result.IsEmpty())
            call.result += u",";
        call.result += name.View();
    }
    return kKWDone;
}

// The form fixes visible: /Show passes true and /Hide false. The name is the second token exactly
// as written, not trimmed. A name the model does not know is refused and nothing changes.
template <bool visible>
int32_t Show(const KWCommandCall& call) {
    const CKWStr name(call.Token(1));
    if (!Model().HasToolBar(name))
        return kKWRefused;
    Model().SetToolBarVisible(name, visible);
    return kKWDone;
}

// Reads the bar's current visibility and sets the opposite. The name is taken and refused the same
// way as in Show.
int32_t OnOff(const KWCommandCall& call) {
    const CKWStr name(call.Token(1));
    if (!Model().HasToolBar(name))
        return kKWRefused;
    Model().SetToolBarVisible(name, !Model().ToolBarVisible(name));
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Show", KWWhere::First, &Show<true>},
    {u"/Hide", KWWhere::First, &Show<false>},
    {u"/ONOFF", KWWhere::First, &OnOff},
};
constexpr KWCommandTable kTable{kForms, &Names};

} // namespace

int32_t KWToolBarCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
