// CViewList: a list window on the screen, docked in the main frame: the rows of its model in a table
// (header unless the window has none), a scroll bar over all its lines that moves the controller's top,
// the pop-up menu and the toolbar (its menu rows' buttons and the toolBarTable's), and a line to type
// in under the lines when the window has InputLine. It only shows and forwards: every event goes to
// the controller.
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
    bool m_inDoubleClick = false;
    bool m_reloading = false; // the selection follows the controller, not the other way round
};
