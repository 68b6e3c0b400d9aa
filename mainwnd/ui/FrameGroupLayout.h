// The main frame's part of a group's per-user file: its place ("#MainWinPos="), recorded when the
// group is saved and applied when a group opens, kept on a screen; and the perspectives' sections
// (the docking state, the layouts and the stamps), which the perspectives write and read.
#pragma once

#include "project/KWProjectGroup.h"

class QWidget;

class CFrameGroupLayout : public IKWGroupLayout {
public:
    explicit CFrameGroupLayout(QWidget* frame) : m_frame(frame) {}
    void Record(KWGroupSettings& settings) override;
    void Apply(const KWGroupSettings& settings) override;
    // The frame placed as a "#MainWinPos=" line says, kept on a screen; before the frame shows, once it
    // does (FrameShown).
    void Place(const CKWStr& mainWindowLine);
    void FrameShown();

private:
    QWidget* m_frame;
    CKWStr m_pendingPlace;
};
