// CTargetSock ("KWTarget"): the target component. It debugs a program on an emulated board through
// CTargetSession and serves the commands of TargetForms.h, each registered under its index; the
// studio's end of threads (KWNotifyCloseAllThread) disconnects.
#pragma once

#include "components/target/TargetControl.h"
#include "components/target/TargetOutputFeed.h"
#include "components/target/memory/RegisterRows.h"

#include "core/KWSock.h"

#include <memory>

class CTargetSock : public CKWSock {
public:
    CTargetSock();
    ~CTargetSock() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    CTargetControl& Control() { return *m_control; }
    // The board's serial output and input.
    CTargetOutputFeed& OutputFeed() { return *m_output; }
    // The register window's columns (KWSETREGWINMODE).
    kwtarget::KWRegisterColumns& RegisterColumns() { return m_registerColumns; }

private:
    std::unique_ptr<CTargetControl> m_control;
    std::unique_ptr<CTargetOutputFeed> m_output;
    kwtarget::KWRegisterColumns m_registerColumns;
};
