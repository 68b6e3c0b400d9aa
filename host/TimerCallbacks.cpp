/*
 * Wraps the message pump and the host's timer list in plain functions and offers each under a name
 * in the database service's callback registry, so code that fetches them by name can pump
 * messages, ask for a break, poll the Esc key and add or remove timers. The timer wrappers look up
 * the host on every call, so while no host exists they answer 0 or do nothing.
 */
#include "TimerCallbacks.h"

#include "MainSock.h"

#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWMessagePump.h"

namespace {

void ProcessMessagesCallback() { CKWMessagePump::Instance().Pump(); }
void ProcessMessageBreakCallback() { CKWMessagePump::Instance().RequestBreak(); }
// Answers 1 or 0 rather than a bool, so its type matches the int32_t-returning signature it is
// offered under.
int32_t CheckEscKeyCallback() { return CKWMessagePump::Instance().CheckEscKey() ? 1 : 0; }

// 0 without the host component, which owns the timers.
int32_t AddTimerEventCallback(KWTimerFunction function, int32_t interval, int32_t argument) {
    CMainSock* host = CMainSock::Instance();
    return host != nullptr && function != nullptr ? host->Timers().AddFunction(function, interval, argument) : 0;
}

void DeleteTimerEventCallback(int32_t timerId) {
    if (CMainSock* host = CMainSock::Instance())
        host->Timers().DeleteByTimerId(timerId);
}

} // namespace

void RegisterTimerCallbacks() {
    const CKWDBAccess& db = KWDatabase();
    db.OfferCallback<KWProcessMessagesProc>(u"KWProcessMessages", &ProcessMessagesCallback);
    db.OfferCallback<KWAddTimerEventProc>(u"KWAddTimerEvent", &AddTimerEventCallback);
    db.OfferCallback<KWDeleteTimerEventProc>(u"KWDeleteTimerEvent", &DeleteTimerEventCallback);
    db.OfferCallback<KWCheckEscKeyProc>(u"KWCheckEscKey", &CheckEscKeyCallback);
    db.OfferCallback<KWProcessMessageBreakProc>(u"KWProcessMessageBreak", &ProcessMessageBreakCallback);
}
