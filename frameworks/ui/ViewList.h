// CViewList: a list window on the screen, docked in the main frame: the rows of its model in a table
// (header unless the window has none), a scroll bar over all its lines that moves the controller's top,
// the pop-up menu and the toolbar (its menu rows' buttons and the toolBarTable's), and a line to type
// in under the lines when the window has InputLine. It only shows and forwards: every event goes to
// the controller. Its body (all but the dock's frame) may be shown as a tab of a document area instead.
#pragma once

#include <QDockWidget>
#include <QKeySequence>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class CListViewControl;
class CKWListWindowModel;
class QAction;
class QMenu;
class QModelIndex;
class QHelpEvent;
class QKeyEvent;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMouseEvent;
class QScrollBar;
class QTableView;
class QVBoxLayout;
class QToolBar;

class CViewList : public QDockWidget {
public:
    CViewList(CListViewControl& control, QWidget* parent);
    ~CViewList() override;

    QTableView* Table() const { return m_table; }
    // The line to type in; null when the window has none.
    QLineEdit* InputLine() const { return m_input; }
    QScrollBar* ScrollBar() const { return m_scrollBar; }
    CKWListWindowModel* Model() const { return m_model; }
    // The controller's lines or top changed: the rows and the scroll bar follow.
    void Reload();
    // The pop-up menu as it would show now: items shown, enabled and ticked by their scripts.
    void FillMenu(QMenu& menu);
    // A widget under the lines (the command window's input line), owned by the view.
    void AddFooter(QWidget* footer);

    // The body in a tab of area, in front, instead of in the dock, which hides while the window stays
    // shown; again, its tab comes in front. Closing the tab calls tabClosed (which is to bring the body
    // back; an empty one keeps the one given before). The tab is the view's; should its area delete it
    // first, it hands the body back to the dock as it goes.
    void MoveIntoArea(QMdiArea* area, std::function<void()> tabClosed);
    // The body back in the dock, shown; the tab goes.
    void BackToDock();
    // The body's tab in front with the keyboard's focus in the lines.
    void FocusInArea();
    // The tab holding the body; null while the dock does.
    QMdiSubWindow* AreaTab() const { return m_areaTab; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tool tips over the rows: the word under the mouse goes to the column's MouseMove script.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenu(const QPoint& position);
    void AddToolButtons(QToolBar* toolBar);
    void AddToolBarField(QToolBar* toolBar, std::size_t button);
    void AddShortcuts();
    void RunMenuCommand(int32_t id);
    void FitVisibleLines();
    // The character of the cell's text under point (-1 for an empty cell).
    int TextPosition(const QModelIndex& index, const QPoint& point) const;
    void MouseEvent(const QMouseEvent& mouse, bool doubleClick);
    void MousePressed(const QMouseEvent& mouse);
    // Whether the table took the key.
    bool KeyPressed(const QKeyEvent& key);
    // The menu item whose shortcut the key is; 0 for none.
    int32_t ShortcutItem(const QKeyEvent& key) const;
    void ShowToolTip(const QHelpEvent& help);
    void UpdateToolButtons();
    void ApplyColumnWidths();
    // Moves the controller's top by lines and shows the result.
    void ScrollLines(int32_t lines);

    CListViewControl& m_control;
    CKWListWindowModel* m_model;
    QTableView* m_table;
    QVBoxLayout* m_column = nullptr;
    QScrollBar* m_scrollBar;
    QLineEdit* m_input = nullptr;
    // The toolbar's buttons with what says whether each is enabled, asked again at each reload.
    std::vector<std::pair<QAction*, std::function<bool()>>> m_toolButtons;
    std::vector<std::pair<QKeySequence, int32_t>> m_shortcuts; // the menu items' keys and ids
    QMetaObject::Connection m_hidden;
    // The tab went (BackToDock, or its area deleted it): the body is the dock's again.
    void AreaTabGone();

    QWidget* m_body = nullptr;
    QMdiSubWindow* m_areaTab = nullptr;
    std::function<void()> m_tabClosed;
    bool m_inDoubleClick = false;
    bool m_reloading = false; // the selection follows the controller, not the other way round
};
