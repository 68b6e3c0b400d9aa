// What the perspectives need of the main frame: its docking state as text, its panes (docked windows)
// and toolbars by name. The Qt frame gives it in mainwnd/ui; tests give a frame of their own.
#pragma once

#include "core/KWStr.h"

#include <vector>

class IKWLayoutFrame {
public:
    virtual ~IKWLayoutFrame() = default;
    // The positions, sizes, docking and visibility of every pane and toolbar as one line of text
    // (never starting with "#", never holding "--DataSeparator--").
    virtual CKWStr DockingState() const = 0;
    // False (nothing changed) for a text this frame did not write or cannot read.
    virtual bool RestoreDockingState(const CKWStr& state) = 0;
    // Whether RestoreDockingState would take the text (a layout read from a file is checked first).
    virtual bool CanRestore(const CKWStr& state) const = 0;

    virtual std::vector<CKWStr> PaneNames() const = 0;
    virtual bool PaneShown(const CKWStr& pane) const = 0;
    virtual bool PaneFloating(const CKWStr& pane) const = 0;
    // False for a pane the frame does not have.
    virtual bool ShowPane(const CKWStr& pane, bool shown) = 0;

    virtual std::vector<CKWStr> ToolBarNames() const = 0;
    virtual bool ToolBarShown(const CKWStr& toolBar) const = 0;
    virtual bool ToolBarFloating(const CKWStr& toolBar) const = 0;
};
