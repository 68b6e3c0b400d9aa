// KWXRun: the macro side of the remote-run protocol: end the connection, end it with an exit code, or
// send the connected client a text.
#include "HostCommands.h"
#include "KWRemoteRunReceiver.h"

#include "services/KWCommandKit.h"

namespace {

int32_t End(const KWCommandCall&) {
    CKWRemoteRunReceiver::Instance()->End(0);
    return kKWDone;
}

int32_t Exit(const KWCommandCall& call) {
    CKWRemoteRunReceiver::Instance()->End(ParseWholeNumber(call.Token(1), 0, 0));
    return kKWDone;
}

int32_t Puts(const KWCommandCall& call) {
    CKWRemoteRunReceiver::Instance()->Reply(CKWStr(call.Token(1)));
    return kKWDone;
}

int32_t Refused(const KWCommandCall&) { return kKWRefused; }

// The text of "puts" runs to the end of the line, commas included.
constexpr KWSubCommand kForms[] = {
    {u"end", KWWhere::First, &End},
    {u"exit", KWWhere::First, &Exit},
    {u"puts", KWWhere::First, &Puts},
};
constexpr KWCommandTable kTable{kForms, &Refused, 2};

} // namespace

int32_t KWXRunCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    result.Clear();
    if (CKWRemoteRunReceiver::Instance() == nullptr)
        return kKWRefused;
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
