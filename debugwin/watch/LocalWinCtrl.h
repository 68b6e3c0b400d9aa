// CLocalWinCtrl: the local window: the arguments and locals of the innermost frame at the last stop,
// shown as the watch window shows its items (KWSETLOCALWINMODE, KWGETLOCALWIN_DB, "LocalWin"). It has no
// check boxes nor comments, and reacts only while shown, except to a reset, a disconnect and the
// project's close; coming into sight at a stop, it lists the frame.
#pragma once

#include "WatchCtrl.h"

class CLocalWinCtrl : public CWatchCtrl {
public:
    CLocalWinCtrl();
    ~CLocalWinCtrl() override;

    void Receive(const CKWStr& notification, const CKWStr& argument) override;
    // The local window keeps no comments: only the Value column takes typing.
    bool Editable(int column) const override { return column == 1; }

protected:
    void TargetStopped() override;
    void TargetReset() override;
    void MemoryChanged() override;
    void SaveSetting() override;
    void ShownChanged(bool shown) override;
    bool HasCheckBoxes() const override { return false; }
};
