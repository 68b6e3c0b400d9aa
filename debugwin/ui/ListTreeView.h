// CListTreeView: a list-tree window docked in the main frame: named after the window (layouts restore
// it by that name), titled with the control's caption, its toolbar (when the control has buttons and
// the user shows it) above the tree of nodes.
#pragma once

#include <QDockWidget>

#include <cstdint>
#include <utility>
#include <vector>

class CListTreeCtrl;
class CListTreeForm;
class QAction;
class QToolBar;

class CListTreeView : public QDockWidget {
public:
    CListTreeView(CListTreeCtrl& control, QWidget* parent);
    ~CListTreeView() override;

    CListTreeForm* Form() const { return m_form; }
    CListTreeCtrl& Control() const { return m_control; }
    QToolBar* ToolBar() const { return m_toolBar; }
    // The caption, toolbar, font and buttons' states as the control has them now.
    void FollowControl();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CListTreeCtrl& m_control;
    CListTreeForm* m_form;
    QToolBar* m_toolBar = nullptr;
    std::vector<std::pair<QAction*, int32_t>> m_buttons;
};
