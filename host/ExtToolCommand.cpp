// KWExtTool: the user's external tools (/add, /set, /delete, /enable, /disable, /getlist) and /run,
// which starts one through KWRunApp. The rules and the Tool menu mirror are in KWExtToolList.
#include "HostCommands.h"
#include "KWCustomizeList.h"
#include "KWExtToolList.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"

#include <optional>

namespace {

// The switch, title, option and file from token first on.
kwexttools::Tool ToolFrom(const KWCommandCall& call, int first) {
    return {EqualsNoCase(call.Token(first), u"on"), CKWStr(call.Token(first + 1)), CKWStr(call.Token(first + 2)),
            CKWStr(call.Token(first + 3))};
}

int32_t Answer(const KWCommandCall& call, const std::optional<CKWStr>& answer) {
    if (!answer)
        return kKWUnknown;
    call.result = *answer;
    return kKWDone;
}

// "/add, {on | off}, <title>, <option>, <file>".
int32_t Add(const KWCommandCall& call) { return Answer(call, kwexttools::Add(ToolFrom(call, 1))); }

// "/set, <number>, {on | off}, <title>, <option>, <file>".
int32_t Set(const KWCommandCall& call) { return Answer(call, kwexttools::Set(call.Token(1), ToolFrom(call, 2))); }

int32_t Delete(const KWCommandCall& call) { return kwexttools::Delete(call.Token(1)) ? kKWDone : kKWUnknown; }

template <bool on>
int32_t Enable(const KWCommandCall& call) {
    return kwexttools::SetEnabled(call.Token(1), on) ? kKWDone : kKWUnknown;
}

int32_t GetList(const KWCommandCall& call) {
    call.result = kwexttools::GetList();
    return kKWDone;
}

// KWRunApp's answer is the tool's: a tool that did not start says why.
int32_t Run(const KWCommandCall& call) {
    const auto arguments = kwexttools::RunArguments(call.Token(1));
    if (!arguments)
        return kKWUnknown;
    return SendAsHost(u"KWRunApp", arguments->c_str(), &call.result);
}

constexpr KWSubCommand kForms[] = {
    {u"/add", KWWhere::First, &Add},
    {u"/set", KWWhere::First, &Set},
    {u"/delete", KWWhere::First, &Delete},
    {u"/enable", KWWhere::First, &Enable<true>},
    {u"/disable", KWWhere::First, &Enable<false>},
    {u"/run", KWWhere::First, &Run},
    {u"/getlist", KWWhere::First, &GetList},
};
constexpr KWCommandTable kTable{kForms, nullptr, 0, true};

} // namespace

int32_t KWExtToolCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
