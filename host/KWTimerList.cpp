/*
 * Keeps the host's command and function timers in a per-owner list and ties each to an event-loop
 * system timer through a process-wide timerId. Add arms the system timer. When it goes off, Fire
 * stops it, runs the command or function from a copy, then erases a one-shot timer or re-arms a
 * repeating one that is still enabled. Stop, DeleteByTimerId and Clear each stop the system timer
 * before the record goes, and Enable only arms or stops it while keeping the record.
 */
#include "KWTimerList.h"

#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"

#include <algorithm>

CKWStr CKWTimerList::Timer::Describe() const {
    CKWStr text(disabled ? u"Disabled," : u"Enabled,");
    text.AppendInt(interval);
    text += u",";
    text += callback.View();
    if (repeat)
        text += u",repeat";
    return text;
}

int32_t CKWTimerList::Add(Timer timer) {
    // The system timer is armed before the record is stored, and the id is read back from the
    // stored copy.
    timer.timerId = ++m_lastTimerId;
    KWEventLoop().ArmTimer(timer.timerId, timer.interval);
    return m_timers.Add(std::move(timer)).timerId;
}

int32_t CKWTimerList::AddCommand(int32_t owner, int32_t id, int32_t projectId, int32_t interval, bool repeat,
                                 const CKWStr& callback) {
    // Refusal answers 0, which no timer can have because ids start at 2.
    if (interval < 0 || callback.IsEmpty() || m_timers.Taken(owner, id))
        return 0;
    Timer timer;
    timer.owner = owner;
    timer.id = id;
    timer.projectId = projectId;
    timer.interval = interval;
    timer.repeat = repeat;
    timer.callback = callback;
    return Add(std::move(timer));
}

int32_t CKWTimerList::AddFunction(Function function, int32_t interval, int32_t argument) {
    Timer timer;
    // Function timers are never refused; a negative interval such as -5 becomes 0.
    timer.interval = interval < 0 ? 0 : interval;
    timer.function = function;
    timer.argument = argument;
    return Add(std::move(timer));
}

CKWTimerList::Timer* CKWTimerList::FindByTimerId(int32_t timerId) {
    auto& timers = m_timers.Records();
    const auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.timerId == timerId; });
    return it == timers.end() ? nullptr : &*it;
}

void CKWTimerList::Stop(int32_t owner, int32_t id) {
    if (const Timer* timer = Find(owner, id))
        DeleteByTimerId(timer->timerId);
}

void CKWTimerList::Enable(int32_t owner, int32_t id, bool enabled) {
    Timer* timer = Find(owner, id);
    if (timer == nullptr)
        return;
    // Disabling keeps the record, so a later Enable(true) can arm the same timerId again.
    timer->disabled = !enabled;
    if (enabled)
        KWEventLoop().ArmTimer(timer->timerId, timer->interval);
    else
        KWEventLoop().StopTimer(timer->timerId);
}

void CKWTimerList::DeleteByTimerId(int32_t timerId) {
    // The system timer is stopped even when no record carries this timerId.
    KWEventLoop().StopTimer(timerId);
    if (const Timer* timer = FindByTimerId(timerId))
        m_timers.Erase(*timer);
}

void CKWTimerList::Clear() {
    for (const Timer& timer : m_timers.Records())
        KWEventLoop().StopTimer(timer.timerId);
    m_timers.Clear();
}

void CKWTimerList::Fire(int32_t timerId) {
    // The timer is stopped before the command runs. A repeating timer is re-armed only after the
    // command returns, so its next interval counts from then.
    KWEventLoop().StopTimer(timerId);
    const Timer* found = FindByTimerId(timerId);
    if (found == nullptr)
        return;
    // A copy: the command may create, stop or re-enable timers while it runs.
    const Timer timer = *found;
    if (!timer.callback.IsEmpty())
        SendLineAsHost(timer.callback.c_str(), nullptr, timer.projectId);
    else if (timer.function != nullptr)
        timer.function(timer.argument);
    // The timer is looked up again because the command may have erased it or changed the list, and
    // either would leave found stale.
    Timer* still = FindByTimerId(timerId);
    if (still == nullptr)
        return; // stopped by its own command
    // A repeating timer that its own command disabled stays listed but unarmed until Enable turns
    // it on.
    if (!still->repeat)
        m_timers.Erase(*still);
    else if (!still->disabled)
        KWEventLoop().ArmTimer(timerId, still->interval);
}
