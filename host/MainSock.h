// CMainSock: the host's own component "KWX5Main". Its Attach registers the host command table and
// offers the host's notifications; it owns the command timers and the Esc-key events, which its Detach
// stops. While it exists it is the host component that the lower layers send as (KWHostSock.h).
#pragma once

#include "KWEscKeyEvents.h"
#include "KWTimerList.h"

#include "core/KWSock.h"

#include <cstdint>

class CMainSock : public CKWSock {
public:
    CMainSock();
    ~CMainSock() override;

    // The host component while it exists, else null.
    static CMainSock* Instance();

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override; // the host serves nothing by number: -1

    CKWTimerList& Timers() { return m_timers; }
    CKWEscKeyEvents& EscEvents() { return m_escEvents; }

private:
    CKWTimerList m_timers;       // KWTimerEvent and the timer callbacks
    CKWEscKeyEvents m_escEvents; // KWEscKeyDownEvent
};
