// KWMainMenu: the menu from command lines: items added, changed, deleted, enabled and checked, the
// popup's item names, the File items' state. Options ignore case; success answers 1, an unknown node
// or a form that cannot be done -10 with nothing changed.
#include "KWAcceleratorTables.h"
#include "KWMenuModel.h"
#include "MainWindowCommands.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"

#include <vector>

namespace {

constexpr int32_t kSucceeded = 1;

CKWMenuModel& Model() { return CKWMenuModel::Instance(); }

int32_t Answer(bool done) { return done ? kSucceeded : kKWRefused; }

// "<anchor>, <name> [, <caption> [, <cmd> ...]]": the item's text after the option.
// With an image and a toolbar the item also gets a button there.
template <CKWMenuModel::Place place>
int32_t Add(const KWCommandCall& call) {
    const CKWMenuModel::NewItem item{CKWStr(call.Token(2)), CKWStr(call.Token(3)), CKWStr(call.Token(4))};
    if (Model().AddItem(place, CKWStr(call.Token(1)), item) == 0)
        return kKWRefused;
    if (*call.Token(5) != 0 && *call.Token(6) != 0)
        Model().AddToolButton(item.name, CKWStr(call.Token(6)), CKWStr(call.Token(5)), CKWStr(call.Token(8)));
    return kSucceeded;
}

int32_t AddToolButton(const KWCommandCall& call) {
    return Answer(Model().AddToolButton(CKWStr(call.Token(1)), CKWStr(call.Token(2)), CKWStr(call.Token(3)), CKWStr(call.Token(4))));
}

int32_t ChangeImage(const KWCommandCall& call) {
    return Answer(Model().ChangeImage(CKWStr(call.Token(1)), CKWStr(call.Token(2))));
}

template <bool enable>
int32_t Enable(const KWCommandCall& call) { return Answer(Model().SetEnabled(CKWStr(call.Token(1)), enable)); }

int32_t SubMenuList(const KWCommandCall& call) {
    const auto list = Model().SubMenuList(CKWStr(call.Token(1)));
    if (!list)
        return kKWRefused;
    call.result = *list;
    return kSucceeded;
}

int32_t Change(const KWCommandCall& call) {
    return Answer(Model().Change(CKWStr(call.Token(1)), CKWStr(call.Token(2)), CKWStr(call.Token(3))));
}

int32_t Delete(const KWCommandCall& call) { return Answer(Model().Delete(CKWStr(call.Token(1)))); }

// The state as "ON" or "OFF" (code 1 or 0); an unknown node answers "OFF" and -10.
int32_t CheckMark(const KWCommandCall& call) {
    const auto on = Model().CheckMark(CKWStr(call.Token(1)), CKWStr(call.Token(2)));
    call.result = on.value_or(false) ? u"ON" : u"OFF";
    return on ? (*on ? 1 : 0) : kKWRefused;
}

// "<window handle>[, <id>:<shortcut> ...]": the window's accelerator table, removed without entries.
int32_t SetAcceleratorTable(const KWCommandCall& call) {
    const int32_t window = ParseIntLiteral(call.Token(1), 0);
    if (window <= 0)
        return kKWRefused;
    std::vector<CKWStr> entries;
    for (int i = 2; i < call.Count(); ++i)
        entries.emplace_back(call.Token(i));
    CKWAcceleratorTables::Instance().Set(window, entries);
    return kSucceeded;
}

int32_t Update(const KWCommandCall&) {
    Model().Update();
    return kSucceeded;
}

template <bool on>
int32_t Refresh(const KWCommandCall&) {
    Model().SetRefreshing(on);
    return kSucceeded;
}

int32_t RefreshToolBar(const KWCommandCall& call) { return Answer(Model().HasToolBar(CKWStr(call.Token(1)))); }

constexpr KWSubCommand kForms[] = {
    {u"/addsubmenu", KWWhere::First, &Add<CKWMenuModel::Place::LastChild>},
    {u"/addprev", KWWhere::First, &Add<CKWMenuModel::Place::Before>},
    {u"/addlast", KWWhere::First, &Add<CKWMenuModel::Place::After>},
    {u"/enable", KWWhere::First, &Enable<true>},
    {u"/disable", KWWhere::First, &Enable<false>},
    {u"/getsubmenulist", KWWhere::First, &SubMenuList},
    {u"/change", KWWhere::First, &Change},
    {u"/delete", KWWhere::First, &Delete},
    {u"/changeImage", KWWhere::First, &ChangeImage},
    {u"/AddToolButtonLast", KWWhere::First, &AddToolButton},
    {u"/CheckMark", KWWhere::First, &CheckMark},
    {u"/Update", KWWhere::First, &Update},
    {u"/SetAcceleratorTable", KWWhere::First, &SetAcceleratorTable},
    {u"/RefreshOff", KWWhere::First, &Refresh<false>},
    {u"/RefreshOn", KWWhere::First, &Refresh<true>},
    {u"/RefreshToolBar", KWWhere::First, &RefreshToolBar},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored, 0, true};

} // namespace

int32_t KWMainMenuCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
