// CLocalWinCtrl: the local window: the arguments and locals of the innermost frame at the last stop,
// shown as the watch window shows its items (KWSETLOCALWINMODE, KWGETLOCALWIN_DB, "LocalWin"). It has no
// check boxes nor comments, and reacts only while shown, except to a reset and to the project's close.
#pragma once

#include "WatchCtrl.h"

class CLocalWinCtrl : public CWatchCtrl {
public:
    CLocalWinCtrl();
    ~CLocalWinCtrl() override;

    void Receive(const CKWStr& notification, const CKWStr& argument) override;

protected:
    void TargetStopped() override;
    void TargetReset() override;
    void MemoryChanged() override;
    void SaveSetting() override;
    bool HasCheckBoxes() const override { return false; }
};
