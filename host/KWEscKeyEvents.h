// CKWEscKeyEvents: the Esc-key events of the host component: commands sent when the user presses Esc
// in the main window, kept per requester like the timers.
#pragma once

#include "KWOwnerKeyedList.h"

#include "core/KWStr.h"

#include <cstdint>
#include <vector>

class CKWEscKeyEvents {
public:
    struct Event {
        int32_t owner = 0;
        int32_t id = 0;
        bool disabled = false;
        CKWStr callback; // a command name
        CKWStr param;

        // "Enabled,<callback>".
        CKWStr Describe() const;
    };

    // Adds an event unless the callback is empty or id (1 or more) is taken by the owner.
    bool Add(int32_t owner, int32_t id, const CKWStr& callback, const CKWStr& param);
    Event* Find(int32_t owner, int32_t id) { return m_events.Find(owner, id); }
    void Stop(int32_t owner, int32_t id);
    void Enable(int32_t owner, int32_t id, bool enabled);
    void Clear() { m_events.Clear(); }
    const std::vector<Event>& Events() const { return m_events.Records(); }
    CKWStr Listing() const { return m_events.Listing(); }

    // Sends each enabled event's command with "<param>,<id>" (or "<id>") as the host, in list order.
    void Fire();

private:
    CKWOwnerKeyedList<Event> m_events;
};
