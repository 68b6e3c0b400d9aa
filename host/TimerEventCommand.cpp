// KWTimerEvent: command timers (KWTimerList.h). The form follows the number of arguments: none lists
// every timer, one describes the requester's timer, two switch it ("/stop", "/enable", "/disable"), and
// more create one: "[/Repeat,] <id>, <interval>, <command line>", the command line being the rest of the
// text as written, commas and quotes included. The command always answers done.
#include "HostCommands.h"
#include "MainSock.h"
#include "KWOwnerKeyedForms.h"

namespace {

CKWTimerList* Timers() {
    CMainSock* host = CMainSock::Instance();
    return host != nullptr ? &host->Timers() : nullptr;
}

using Forms = KWOwnerKeyedForms<CKWTimerList, &Timers>;

constexpr KWSubCommand kSwitches[] = {
    {u"/stop", KWWhere::Second, &Forms::Stop},
    {u"/enable", KWWhere::Second, &Forms::Enable<true>},
    {u"/disable", KWWhere::Second, &Forms::Enable<false>},
};

int32_t Switch(const KWCommandCall& call) { return KWFindForm(kSwitches, call.tokens, &KWIgnored)(call); }

int32_t Create(const KWCommandCall& call) {
    CKWTimerList* timers = Timers();
    if (timers == nullptr)
        return kKWDone;
    const bool repeat = call.tokens.TokenIs(0, u"/Repeat");
    const CKWTokenList fields(call.arguments, repeat ? 4 : 3, u',');
    const int first = repeat ? 1 : 0;
    timers->AddCommand(call.requester, Forms::IdOf(fields.GetToken(first)), call.projectId,
                       Forms::IdOf(fields.GetToken(first + 1)), repeat, CKWStr(fields.GetToken(first + 2)));
    return kKWDone;
}

int32_t ByCount(const KWCommandCall& call) {
    static constexpr KWCommandForm kFormOfCount[] = {&Forms::ListAll, &Forms::Describe, &Switch};
    return call.Count() < 3 ? kFormOfCount[call.Count()](call) : Create(call);
}

constexpr KWCommandTable kTable{{}, &ByCount};

} // namespace

int32_t KWTimerEventCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
