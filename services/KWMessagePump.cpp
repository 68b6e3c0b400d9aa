/*
 * Pumps the event loop, counting pump depth and a nesting level made of pumps and Nested objects;
 * unwound tasks wait in a list until nesting reaches zero.
 */
#include "KWMessagePump.h"

#include "KWEventLoop.h"

CKWMessagePump& CKWMessagePump::Instance() {
    static CKWMessagePump pump;
    return pump;
}

void CKWMessagePump::Pump() {
    ++m_depth;
    Enter();
    while (!m_breakRequested && KWEventLoop().DispatchWaiting()) {
    }
    for (const auto& handler : m_idleHandlers)
        for (int count = 0; !m_breakRequested && handler(count); ++count) {
        }
    // Only the outermost pump clears the break, so a break requested inside nested pumps ends all
    // of them; nesting drops afterwards in Leave.
    if (--m_depth == 0)
        m_breakRequested = false;
    Leave();
}

bool CKWMessagePump::CheckEscKey() {
    m_escPressed = false;
    Pump();
    return m_escPressed;
}

void CKWMessagePump::EscPressed() {
    m_escPressed = true;
    if (m_escHandler)
        m_escHandler();
}

void CKWMessagePump::PostWhenUnwound(std::function<void()> task) {
    m_unwound.push_back(std::move(task));
    ScheduleUnwound();
}

void CKWMessagePump::Leave() {
    if (--m_nesting == 0)
        ScheduleUnwound();
}

void CKWMessagePump::ScheduleUnwound() {
    if (m_nesting == 0 && !m_unwound.empty())
        KWEventLoop().PostTask([this] { RunUnwound(); });
}

void CKWMessagePump::RunUnwound() {
    // The turn may have come inside a pump that began after the task was posted; its end posts again.
    if (m_nesting > 0)
        return;
    std::vector<std::function<void()>> tasks;
    // Swapping first means a task that posts more work leaves it for a later turn instead of this
    // loop.
    tasks.swap(m_unwound);
    for (const auto& task : tasks)
        task();
}

CKWMessagePump::Nested::Nested() { Instance().Enter(); }
CKWMessagePump::Nested::~Nested() { Instance().Leave(); }
