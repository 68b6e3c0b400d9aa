// KWProcessMessage: run the message pump once, break the running pumps, or check the Esc key.
#include "HostCommands.h"

#include "services/KWCommandKit.h"
#include "services/KWMessagePump.h"

namespace {

CKWMessagePump& Pump() { return CKWMessagePump::Instance(); }

int32_t Break(const KWCommandCall&) {
    Pump().RequestBreak();
    return kKWDone;
}

// "true" and 1 when Esc was pressed while it pumped.
int32_t EscCheck(const KWCommandCall& call) {
    const bool pressed = Pump().CheckEscKey();
    call.result = pressed ? u"true" : u"false";
    return pressed ? 1 : kKWDone;
}

int32_t PumpOnce(const KWCommandCall&) {
    Pump().Pump();
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Break", KWWhere::First, &Break},
    {u"/EscCheck", KWWhere::First, &EscCheck},
};
constexpr KWCommandTable kTable{kForms, &PumpOnce};

} // namespace

int32_t KWProcessMessageCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                                int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
