// CKWFailureWatch ("KWFailureWatch"): keeps the failure handler's texts (KWFailureContext.h) current.
// It follows the notifications of projects and groups and then reads, outside any handler, the log's
// path (the group's "Dir" + "ErrorLog.log"; the current folder at the failure without a group), the
// current project file and the program's path.
#pragma once

#include "core/KWSock.h"

class CKWFailureWatch : public CKWSock {
public:
    CKWFailureWatch();

    void Attach() override;
    void Detach() override {}
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

    // Reads the texts now.
    static void Refresh();
};
