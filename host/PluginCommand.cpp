// KWPlugin: the user's plug-in list (/add, /delete, /enable, /disable, /getlist, /IsSystemPlugin) and
// /run, which adds a plug-in library to the bus and sends it a command. The rules are in KWPluginList.
#include "HostCommands.h"
#include "KWCustomizeList.h"
#include "KWPluginList.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"

namespace {

// "/add, {on | off}, <title>, <file>".
int32_t Add(const KWCommandCall& call) {
    return kwplugins::Add(EqualsNoCase(call.Token(1), u"on"), CKWStr(call.Token(2)), CKWStr(call.Token(3)), call.result);
}

int32_t Delete(const KWCommandCall& call) { return kwplugins::Delete(call.Token(1)) ? kKWDone : kKWUnknown; }

template <bool on>
int32_t Enable(const KWCommandCall& call) {
    return kwplugins::SetEnabled(call.Token(1), on, call.result);
}

int32_t GetList(const KWCommandCall& call) {
    call.result = kwplugins::GetList();
    return kKWDone;
}

// "/run, <library>, <command>, <parameter>".
int32_t Run(const KWCommandCall& call) {
    return kwplugins::Run(CKWStr(call.Token(1)), CKWStr(call.Token(2)), CKWStr(call.Token(3)), call.result);
}

int32_t IsSystemPlugin(const KWCommandCall& call) {
    call.result = kwplugins::IsSystemPlugin(call.Token(1)) ? u"true" : u"false";
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/add", KWWhere::First, &Add},
    {u"/delete", KWWhere::First, &Delete},
    {u"/enable", KWWhere::First, &Enable<true>},
    {u"/disable", KWWhere::First, &Enable<false>},
    {u"/getlist", KWWhere::First, &GetList},
    {u"/run", KWWhere::First, &Run},
    {u"/IsSystemPlugin", KWWhere::First, &IsSystemPlugin},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true};

} // namespace

int32_t KWPluginCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
