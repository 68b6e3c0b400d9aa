// CTreeViewForm: the nodes of a tree window on the screen, a header-less QTreeView over the
// controller's model. It shows and forwards: opening, selection, F2 edits, Enter and double click,
// Delete and other keys, the context menu and drag and drop all go to the controller (drops through
// the model's MIME data).
#pragma once

#include <QTreeView>

#include <functional>

class CTreeViewControl;
class CKWTreeWindowModel;
class QMenu;

class CTreeViewForm : public QTreeView {
public:
    CTreeViewForm(CTreeViewControl& control, QWidget* parent = nullptr);
    ~CTreeViewForm() override;

    // What fills the context menu of the hit node (the dock's).
    void SetMenuFiller(std::function<void(QMenu&)> fill) { m_fillMenu = std::move(fill); }
    // Opens in the view the nodes the controller has open.
    void FollowExpansion(const QModelIndex& parent = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CTreeViewControl& m_control;
    CKWTreeWindowModel& m_model;
    std::function<void(QMenu&)> m_fillMenu;
    bool m_following = false;
};
