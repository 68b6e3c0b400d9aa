// CListViewControl: the controller of one list window. It owns the window's definition values, its
// lines and its script scope; the view only draws and reports events. The top line, the number of
// visible lines and the line records are the controller's; CStaticListControl stores every line,
// CDynamicListControl only those in view and asks its GetLine script for more.
#pragma once

#include "KWListWindowMenu.h"
#include "KWListWindowTimers.h"

#include "core/KWStr.h"
#include "services/KWScriptScope.h"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One line of a list window: its content (columns at the window's delimiter), line type, status, and
// the window's own addressing of it (index and sub-index).
struct KWListLine {
    CKWStr content{};
    CKWStr type{};
    CKWStr status{};
    CKWStr index{};
    CKWStr subIndex{};
    bool selected = false;
    bool checked = false; // the line's check box (windows with CheckBox)
};

// A place in a line's content: the cell cursor of a window that edits cells (a memory dump).
struct KWCellCursor {
    int32_t line = 0;   // counted from the first line
    int32_t start = 0;  // UTF-16 position in the content
    int32_t length = 0;
};

class CListViewControl {
public:
    // The controller of the window definition (a WINDOW key of the manifest) named windowName.
    CListViewControl(const CKWStr& windowName, int32_t definition);
    virtual ~CListViewControl();
    CListViewControl(const CListViewControl&) = delete;
    CListViewControl& operator=(const CListViewControl&) = delete;

    const CKWStr& Name() const { return m_name; }
    int32_t Definition() const { return m_definition; }
    // A value of ListViewTable; empty when absent.
    CKWStr Property(const char16_t* name) const;

    int32_t Top() const { return m_top; }
    int32_t VisibleLines() const { return m_visible; }
    virtual void SetVisibleLines(int32_t count) { m_visible = count > 0 ? count : 1; }

    virtual int32_t LineCount() const = 0;
    // The largest top scrolling reaches: a static list leaves one empty row below its last line.
    virtual int32_t LastTop() const = 0;
    // Line n counted from the first line (not from the top); null outside the lines there are.
    const KWListLine* Line(int32_t n) const { return const_cast<CListViewControl*>(this)->MutableLine(n); }
    // The content of line n; empty outside.
    CKWStr TextOf(int32_t n) const;
    // Line index counted from the top.
    const KWListLine* VisibleLine(int32_t index) const { return Line(m_top + index); }

    virtual void GoToFirstLine() = 0;
    virtual void ScrollBy(int32_t lines) = 0;
    // Scrolls to position n; kind tells a scroll script how the user scrolled.
    virtual void ScrollTo(int32_t position, int32_t kind) = 0;
    // Ctrl+Home and Ctrl+End: the first line, the last page.
    virtual void ScrollToFirstLine() { GoToFirstLine(); }
    virtual void ScrollToLastLine() { ScrollBy(LineCount()); }

    // The selected lines' contents, joined by CR LF (only the lines the controller keeps can be).
    virtual CKWStr CopySelected() const;
    virtual void Select(int32_t n, bool selected);
    virtual void ClearSelection();
    // Lines off the page shown are no longer selected (a plain click or key selects on the page).
    virtual void DeselectOutsidePage();

    // Runs a script of the window with the variables given first; its result text. A script that does
    // not compile is named once in the command log with its place and then left out (empty result).
    CKWStr RunScript(const CKWStr& text, const char16_t* place, const std::map<std::u16string, CKWStr>& variables = {});
    // The engine's message when the last script did not compile or failed; empty after one that ran.
    const CKWStr& LastFailure() const { return m_lastFailure; }
    // The Init script, with $param.
    void RunInit(const CKWStr& param);
    // Whether the window is shown.
    bool IsShown() const { return m_shown; }
    // Whether the window named shows its own toolbar: the "showtoolbar" of its entry under
    // \DB_Customize\WindowToolBar (the child whose "name" is the window's, else a child without a name
    // whose key is named after it) is not "false". A window without an entry shows its toolbar.
    static bool ToolBarShown(const CKWStr& windowName);
    // Whether its pop-up menu ends with the help entry (the window names a Help page).
    bool HasHelpEntry() const { return !Property(u"Help").IsEmpty(); }
    const CKWScriptScope& Scope() const { return m_scope; }

    // "\DB_View\<project>\<window>\LineInfo" (without a project "\DB_View\<window>\LineInfo"): where a
    // GetLine script leaves the lines it fetched.
    int32_t LineInfoKey() const;

    // The window shown or hidden: Init, the memory windows' menu entries, the timers (running only
    // while the target runs), one page of lines; hidden, the timers stop.
    void Shown(bool shown);
    const CKWListWindowTimers& Timers() const { return *m_timers; }
    // The window's own script object starts and stops them (the RAM monitor while the target runs).
    CKWListWindowTimers& Timers() { return *m_timers; }
    // One page of lines again at the top.
    virtual void Refresh() {}
    // The same after the data changed under the lines (a stop, a reset, a written register): lines
    // whose content changed since the page before are marked for the DataComp and ChangeColor rules.
    virtual void RefreshComparing() { Refresh(); }

    // While greyed (the target runs and the window cannot read it) all text is drawn grey.
    void SetGreyed(bool greyed) {
        if (greyed != m_greyed) {
            m_greyed = greyed;
            Redraw();
        }
    }
    bool Greyed() const { return m_greyed; }
    // The cell cursor, drawn over the cell it names; none when the window has no cells.
    void SetCellCursor(std::optional<KWCellCursor> cursor) {
        m_cellCursor = cursor;
        Redraw();
    }
    const std::optional<KWCellCursor>& CellCursor() const { return m_cellCursor; }
    // Keeps part (the object behind a $Name function of the window) as long as the window lives.
    void Keep(std::shared_ptr<void> part) { m_kept.push_back(std::move(part)); }
    // What the view does when the controller's lines changed under it ($RefreshWin, timers).
    void SetRedraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }
    void Redraw() const {
        if (m_redraw)
            m_redraw();
    }
    // What the view does when the font table changed (KWNotifyFontAdjusted).
    void SetFontsChanged(std::function<void()> changed) { m_fontsChanged = std::move(changed); }
    void FontsChanged() const {
        if (m_fontsChanged)
            m_fontsChanged();
    }

    // --- Columns and mouse ---
    // The ColumnTable rows, in order.
    const std::vector<int32_t>& Columns() const { return m_columns; }
    // A click in a column: $strPos, $row, $BtnType, then the column's Click script.
    void ColumnClicked(int32_t column, int32_t buttonKind, int32_t row, int32_t textPosition);
    // A click on a line's index: $strPos and $index, then CtrlClick (ctrl) or DoubleClick.
    void ColumnLineEvent(int32_t column, int32_t textPosition, const CKWStr& index, bool ctrl);
    // The left button released over a column: $strPos, then its MouseLeftUp script.
    void ColumnMouseUp(int32_t column, int32_t textPosition);
    // The mouse over a word: $HitText, the column's MouseMove script; the tool tip ($Hint) when the
    // window shows hints, else empty.
    CKWStr MouseMoved(int32_t column, const CKWStr& hitText);
    // The selected line changed: OnChangeSelLine.
    void SelectionChanged();
    // Whether the window has a line to type in under its lines: ListViewTable's InputLine is set.
    bool HasInputLine() const { return !Property(u"InputLine").IsEmpty(); }
    // A line typed there: InputLine runs with $param = the text.
    void LineTyped(const CKWStr& text);

    // Whether a condition script is true: not empty, "0" or "false" (no script: true).
    bool IsTrue(const CKWStr& condition, const char16_t* place) { return Truth(condition, place, true); }
    // The same for a condition about line n: $index, $lineType, $status and $row are the line's while
    // it runs, and the window's own values afterwards.
    bool LineCondition(const CKWStr& condition, const char16_t* place, const KWListLine& line, int32_t n);
    // Where a column's script is, for the command log: "ColumnTable row <column + 1> <event>".
    static CKWStr ColumnPlace(int32_t column, const char16_t* event);

    // --- Check boxes ---
    // Whether the lines have check boxes: CheckBox is set and not "false" or "0".
    bool HasCheckBoxes() const { return m_checkBoxes; }
    // The user checked or unchecked line n: the line keeps the state and, unless CheckBox is only a
    // switch ("true", "1", "yes"), CheckBox runs as a script with $index, $row and $CheckValue.
    void CheckLine(int32_t n, bool checked);

    // --- Pop-up menu ---
    const CKWListWindowMenu& Menu() const { return *m_menu; }
    // The menu is about to open: $WinID is the window's ListID (its name without one).
    void MenuOpening();
    // Whether an item shows, is enabled, is checked (its conditions and ReadScript, run now).
    // Copy and Cut need a selected line, Paste and PASTE_SPECIAL text on the clipboard, before their
    // EnableCond is asked.
    bool ItemShows(const KWListMenuItem& item);
    bool ItemEnabled(const KWListMenuItem& item, bool clipboardHasText = false);
    bool ItemChecked(const KWListMenuItem& item);
    // A menu command: the help entry sends KWHelp with the window's Help page; a check or radio item
    // writes its new state ($CheckValue) with WriteScript; any item runs its OnClickScript, a Paste or
    // PASTE_SPECIAL item with the pasted text in $param (the view copies for Copy and Cut first). False
    // for an id the window does not own.
    bool MenuCommand(int32_t commandId, const CKWStr& pasted = {});
    // Whether any line the controller keeps is selected.
    virtual bool HasSelection() const;

    // --- Toolbar ---
    // The buttons of toolBarTable rows for the window's ToolBarID (after the menu's IsButton items).
    const std::vector<KWListToolButton>& ToolButtons() const { return m_toolButtons; }
    bool ToolButtonEnabled(std::size_t button);
    void ToolButtonClicked(std::size_t button);

protected:
    void SetTop(int32_t top) { m_top = top < 0 ? 0 : top; }
    // The record of line n, which the controller may change (selection, check box); null outside.
    virtual KWListLine* MutableLine(int32_t n) = 0;
    // The lines the controller keeps: all of a static list, the page of a dynamic one.
    virtual std::span<KWListLine> KeptLines() = 0;
    // The line number of the first kept line.
    virtual int32_t FirstKept() const { return 0; }
    std::span<const KWListLine> KeptLines() const { return const_cast<CListViewControl*>(this)->KeptLines(); }

private:
    CKWStr ColumnScript(int32_t column, const char16_t* event) const;
    bool Truth(const CKWStr& script, const char16_t* place, bool empty);

    CKWStr m_name;
    int32_t m_definition;
    int32_t m_viewTable;
    int32_t m_top = 0;
    int32_t m_visible = 20;
    CKWScriptScope m_scope;
    std::unique_ptr<CKWListWindowTimers> m_timers;
    std::unique_ptr<CKWListWindowMenu> m_menu;
    std::vector<int32_t> m_columns;
    std::vector<KWListToolButton> m_toolButtons;
    bool m_checkBoxes = false;
    std::map<std::u16string, int32_t> m_compiled; // script text -> compiled script (-1: did not compile)
    CKWStr m_lastFailure;
    std::function<void()> m_redraw;
    std::function<void()> m_fontsChanged;
    std::map<std::u16string, CKWStr> m_compileFailures; // why a script text did not compile
    bool m_shown = false;
    bool m_showing = false; // an Init that shows its own window does not show it again
    bool m_greyed = false;
    std::optional<KWCellCursor> m_cellCursor;
    std::vector<std::shared_ptr<void>> m_kept; // released before the scope that calls them
};
