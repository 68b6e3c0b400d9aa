#include "components/target/session/TargetWait.h"

#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace {

// Waits running inside one another: an Esc ends them all, so only the outermost forgets an earlier one.
int g_waiting = 0;

struct Waiting {
    Waiting() {
        if (g_waiting++ == 0)
            CKWMessagePump::Instance().ClearEscKey();
    }
    ~Waiting() { --g_waiting; }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
};

} // namespace

KWWaitEnd PumpUntil(const std::function<bool()>& done, int timeoutMs, bool escEnds) {
    // Work posted for when nothing is nested waits until we return.
    const CKWMessagePump::Nested nested;
    const Waiting waiting;
    CKWMessagePump& pump = CKWMessagePump::Instance();
    const QDeadlineTimer deadline(timeoutMs);
    // The tick wakes the loop now and then, so that the limit is seen with nothing else happening.
    bool ticked = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticked] { ticked = true; });
    tick.start(20);
    // The flag is read, never cleared, here: an Esc that arrives while the loop waits below ends the wait.
    while (!done()) {
        if (escEnds && pump.EscKeyPressed())
            return KWWaitEnd::Esc;
        if (deadline.hasExpired())
            return KWWaitEnd::TimedOut;
        pump.Pump(); // idle work (menus, toolbars) keeps its turns
        ticked = false;
        KWEventLoop().WaitUntil([&] { return ticked || done() || (escEnds && pump.EscKeyPressed()); });
    }
    return KWWaitEnd::Done;
}
