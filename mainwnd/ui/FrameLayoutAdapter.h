// The main frame as the perspectives see it: its docking state as the base64 text of
// QMainWindow::saveState (with a version of ours; a state of another version is not restored), its
// QDockWidget panes and QToolBar toolbars by object name.
#pragma once

#include "mainwnd/KWLayoutFrame.h"

#include <QByteArray>

class QDockWidget;
class QMainWindow;
class QToolBar;

class CFrameLayoutAdapter : public IKWLayoutFrame {
public:
    static constexpr int kStateVersion = 1;

    explicit CFrameLayoutAdapter(QMainWindow* frame) : m_frame(frame) {}

    CKWStr DockingState() const override;
    bool RestoreDockingState(const CKWStr& state) override;
    bool CanRestore(const CKWStr& state) const override;
    std::vector<CKWStr> PaneNames() const override;
    bool PaneShown(const CKWStr& pane) const override;
    bool PaneFloating(const CKWStr& pane) const override;
    bool ShowPane(const CKWStr& pane, bool shown) override;
    std::vector<CKWStr> ToolBarNames() const override;
    bool ToolBarShown(const CKWStr& toolBar) const override;
    bool ToolBarFloating(const CKWStr& toolBar) const override;

private:
    // The bytes of a state text; empty for one that is not base64.
    static QByteArray Decoded(const CKWStr& state);
    QDockWidget* Pane(const CKWStr& name) const;
    QToolBar* ToolBar(const CKWStr& name) const;

    QMainWindow* m_frame;
};
