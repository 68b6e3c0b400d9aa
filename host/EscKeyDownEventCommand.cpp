// KWEscKeyDownEvent: commands sent when Esc is pressed (KWEscKeyEvents.h). No arguments list every
// event, one describes the requester's event, "<id>, /stop", "/enable" or "/disable" switch it, and
// "<id>, <command name>[, <param>]" creates one.
#include "HostCommands.h"
#include "MainSock.h"
#include "KWOwnerKeyedForms.h"

namespace {

CKWEscKeyEvents* Events() {
    CMainSock* host = CMainSock::Instance();
    return host != nullptr ? &host->EscEvents() : nullptr;
}

using Forms = KWOwnerKeyedForms<CKWEscKeyEvents, &Events>;

int32_t Create(const KWCommandCall& call) {
    if (CKWEscKeyEvents* events = Events()) {
        const CKWTokenList fields(call.arguments, 3, u',');
        events->Add(call.requester, Forms::IdOf(fields.GetToken(0)), CKWStr(fields.GetToken(1)),
                    CKWStr(fields.GetToken(2)));
    }
    return kKWDone;
}

int32_t ByCount(const KWCommandCall& call) {
    static constexpr KWCommandForm kFormOfCount[] = {&Forms::ListAll, &Forms::Describe};
    return call.Count() < 2 ? kFormOfCount[call.Count()](call) : Create(call);
}

constexpr KWSubCommand kForms[] = {
    {u"/stop", KWWhere::Second, &Forms::Stop},
    {u"/enable", KWWhere::Second, &Forms::Enable<true>},
    {u"/disable", KWWhere::Second, &Forms::Enable<false>},
};
constexpr KWCommandTable kTable{kForms, &ByCount};

} // namespace

int32_t KWEscKeyDownEventCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                                 int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
