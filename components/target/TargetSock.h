// CTargetSock ("KWTarget"): the target component. It debugs a program on an emulated board through
// CTargetSession and serves the commands of TargetForms.h, each registered under its index.
#pragma once

#include "core/KWSock.h"

class CTargetSock : public CKWSock {
public:
    CTargetSock();
    ~CTargetSock() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;
};
