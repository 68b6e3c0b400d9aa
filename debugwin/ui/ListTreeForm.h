// CListTreeForm: the nodes of a list-tree window on the screen, a QTreeView with a header over the
// control's item model. It shows and forwards: opening and closing rows, selection, double clicks, the
// keys the window's popup names (its items' shortcuts), Delete, copy, paste and F1, the popup menu and
// the column widths all go to the control, which decides.
#pragma once

#include <QTreeView>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class CListTreeCtrl;
class CListTreeModel;
class QKeyEvent;
class QMenu;
struct KWLTMenuItem;

class CListTreeForm : public QTreeView {
public:
    explicit CListTreeForm(CListTreeCtrl& control, QWidget* parent = nullptr);
    ~CListTreeForm() override;

    // The popup as it shows now: items translated, shortcuts named, enabled and checked as the control says.
    void FillMenu(QMenu& menu);
    // The font the control names, and the widths it keeps.
    void FollowControl();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Opens in the view the rows the control has open.
    void FollowExpansion(const QModelIndex& parent = {});
    // The popup command a key runs; none when the popup names no such shortcut.
    std::optional<int32_t> PopupCommandOf(const QKeyEvent& key);
    void FillItems(QMenu& menu, const std::vector<KWLTMenuItem>& items);

    CListTreeCtrl& m_control;
    CListTreeModel& m_model;
    bool m_following = false;
};
