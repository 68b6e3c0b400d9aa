// The window to activate again when the studio comes back to the front (KWWin /ActivatedWin), and
// whether that is still to be done.
#pragma once

#include <cstdint>

class CKWActivatedWindow {
public:
    static CKWActivatedWindow& Instance();

    uint32_t Handle() const { return m_handle; }
    bool ReactivatePending() const { return m_reactivatePending; }
    void Remember(uint32_t handle) {
        m_handle = handle;
        m_reactivatePending = false;
    }

private:
    uint32_t m_handle = 0;
    bool m_reactivatePending = false;
};
