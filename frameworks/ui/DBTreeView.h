// CDBTreeView: a tree window docked in the main frame: named after the window (the pane registry
// finds it by that name), titled with its translated caption, with its toolbar and the form of its
// nodes. The context menu is the hit node's menu with each item shown, enabled and ticked as its
// scripts say.
#pragma once

#include <QDockWidget>

#include <functional>
#include <utility>
#include <vector>

class CTreeViewControl;
class CTreeViewForm;
class QAction;
class QMenu;

class CDBTreeView : public QDockWidget {
public:
    CDBTreeView(CTreeViewControl& control, QWidget* parent);
    ~CDBTreeView() override;

    CTreeViewForm* Form() const { return m_form; }
    CTreeViewControl& Control() const { return m_control; }
    // The hit node's menu as it would show now.
    void FillMenu(QMenu& menu);
    void UpdateToolButtons();

private:
    CTreeViewControl& m_control;
    CTreeViewForm* m_form;
    std::vector<std::pair<QAction*, std::size_t>> m_toolButtons;
};
