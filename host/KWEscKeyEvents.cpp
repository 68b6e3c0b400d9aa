/*
 * Keeps Esc-key events in an owner-keyed list and turns each enabled one into a command sent as
 * the host when Fire runs. Add, Stop and Enable reach an event by owner and id. A disabled event
 * stays in the list but Fire skips it.
 */
#include "KWEscKeyEvents.h"

#include "services/KWHostSock.h"

CKWStr CKWEscKeyEvents::Event::Describe() const {
    CKWStr text(disabled ? u"Disabled," : u"Enabled,");
    text += callback.View();
    return text;
}

bool CKWEscKeyEvents::Add(int32_t owner, int32_t id, const CKWStr& callback, const CKWStr& param) {
    if (callback.IsEmpty() || m_events.Taken(owner, id))
        return false;
    m_events.Add(Event{owner, id, false, callback, param});
    return true;
}

void CKWEscKeyEvents::Stop(int32_t owner, int32_t id) {
    if (const Event* event = Find(owner, id))
        m_events.Erase(*event);
}

void CKWEscKeyEvents::Enable(int32_t owner, int32_t id, bool enabled) {
    if (Event* event = Find(owner, id))
        event->disabled = !enabled;
}

void CKWEscKeyEvents::Fire() {
    // A copy: a command may add or stop events while the others wait.
    const std::vector<Event> events = m_events.Records();
    for (const Event& event : events) {
        if (event.disabled)
            continue;
        CKWStr arguments(event.param);
        if (!arguments.IsEmpty())
            arguments += u",";
        // The id goes last. Param "a,b" with id 7 sends "a,b,7"; an empty param sends "7".
        arguments.AppendInt(event.id);
        SendAsHost(event.callback.c_str(), arguments.c_str());
    }
}
