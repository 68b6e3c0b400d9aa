// KWSupportLog: the support log. Without a word it flips the switch and starts or stops; "/Start" and
// "/Stop" leave the switch as it is; "/Log" answers the information text, "/PatchList" the updates
// installed after the product. Every form answers 0.
#include "HostCommands.h"
#include "KWSupportLog.h"

#include "services/KWCommandKit.h"

namespace {

int32_t Switch(const KWCommandCall&) {
    if (kwsupportlog::Toggle())
        kwsupportlog::Start();
    else
        kwsupportlog::Stop();
    return kKWDone;
}

int32_t Start(const KWCommandCall&) {
    kwsupportlog::Start();
    return kKWDone;
}

int32_t Stop(const KWCommandCall&) {
    kwsupportlog::Stop();
    return kKWDone;
}

int32_t Log(const KWCommandCall& call) {
    call.result = kwsupportlog::InformationText();
    return kKWDone;
}

int32_t PatchList(const KWCommandCall& call) {
    if (std::optional<CKWStr> list = kwsupportlog::PatchList())
        call.result = std::move(*list);
    return kKWDone;
}

int32_t NoArgument(const KWCommandCall& call) { return call.Count() == 0 || *call.Token(0) == 0 ? Switch(call) : kKWDone; }

constexpr KWSubCommand kForms[] = {
    {u"/PatchList", KWWhere::First, &PatchList},
    {u"/Log", KWWhere::First, &Log},
    {u"/Start", KWWhere::First, &Start},
    {u"/Stop", KWWhere::First, &Stop},
};
constexpr KWCommandTable kTable{kForms, &NoArgument};

} // namespace

int32_t KWSupportLogCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
