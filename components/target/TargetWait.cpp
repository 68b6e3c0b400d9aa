#include "TargetWait.h"

#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"

#include <QDeadlineTimer>
#include <QTimer>

KWWaitEnd PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    // Work posted for when nothing is nested waits until we return.
    const CKWMessagePump::Nested nested;
    const QDeadlineTimer deadline(timeoutMs);
    // The tick wakes the loop now and then, so that the limit and Esc are seen with nothing else happening.
    bool ticked = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticked] { ticked = true; });
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return KWWaitEnd::TimedOut;
        if (CKWMessagePump::Instance().CheckEscKey())
            return KWWaitEnd::Esc;
        ticked = false;
        KWEventLoop().WaitUntil([&] { return ticked || done(); });
    }
    return KWWaitEnd::Done;
}
