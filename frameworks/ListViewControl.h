// CListViewControl: the controller of one list window. It owns the window's definition values, its
// lines and its script scope; the view only draws and reports events. The top line, the number of
// visible lines and the line records are the controller's; CStaticListControl stores every line,
// CDynamicListControl only those in view and asks its GetLine script for more.
#pragma once

#include "KWListLineMarks.h"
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
    // After a comparing refetch: the content the line with the same index had on the page before
    // (none when that page did not show it).
    std::optional<CKWStr> previous{};
    // Ranges of the content drawn as changed (text type "Changed") and as marked ("Marked").
    std::vector<KWTextRange> changed{};
    std::vector<KWTextRange> marks{};
};

// A place in a line's content: the cell cursor of a window that edits cells (a memory dump).
struct KWCellCursor {
    int64_t line = 0;   // counted from the first line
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

    int64_t Top() const { return m_top; }
    int32_t VisibleLines() const { return m_visible; }
    virtual void SetVisibleLines(int32_t count) { m_visible = count > 0 ? count : 1; }

    virtual int64_t LineCount() const = 0;
    // The largest top scrolling reaches: a static list leaves one empty row below its last line.
    virtual int64_t LastTop() const = 0;
    // Line n counted from the first line (not from the top); null outside the lines there are.
    const KWListLine* Line(int64_t n) const { return const_cast<CListViewControl*>(this)->MutableLine(n); }
    // The content of line n; empty outside.
    CKWStr TextOf(int64_t n) const;
    // Line index counted from the top.
    const KWListLine* VisibleLine(int32_t index) const { return Line(m_top + index); }

    virtual void GoToFirstLine() = 0;
    virtual void ScrollBy(int64_t lines) = 0;
    // Scrolls to position n; kind tells a scroll script how the user scrolled.
    virtual void ScrollTo(int64_t position, int32_t kind) = 0;
    // Ctrl+Home and Ctrl+End: the first line, the last page.
    virtual void ScrollToFirstLine() { GoToFirstLine(); }
    virtual void ScrollToLastLine() { ScrollBy(LineCount()); }

    // The selected lines' contents, joined by CR LF (only the lines the controller keeps can be).
    virtual CKWStr CopySelected() const;
    virtual void Select(int64_t n, bool selected);
    virtual void ClearSelection();
    // Lines off the page shown are no longer selected (a plain click or key selects on the page).
    virtual void DeselectOutsidePage();

    // Runs a script of the window with the variables given first; its result text. A script that does
    // not compile is named once in the command log with its place and then left out (empty result).
    // Scripts run inside scripts (a timer while GetLine waits) are counted: ScriptDepth.
    CKWStr RunScript(const CKWStr& text, const char16_t* place, const std::map<std::u16string, CKWStr>& variables = {});
    // The engine's message when the last script did not compile or failed; empty after one that ran.
    const CKWStr& LastFailure() const { return m_lastFailure; }
    // How many of the window's scripts are running now, one inside the other.
    int32_t ScriptDepth() const { return m_scriptDepth; }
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
    // The same after the data changed under the lines (a stop, a reset, a written register): each line
    // whose index was on the page before keeps the content it had there (KWListLine::previous), and
    // those whose content changed get changed ranges: the answer of the DataComp script ($CompIndex,
    // $BackUpStr, $Content; "start,length[;...]"), or without one, when ChangeColor is true, the
    // characters that differ. A later fetch that does not compare keeps a line's ranges while its
    // index and content stay the same.
    virtual void RefreshComparing() { Refresh(); }
    // Whether a fetch of the window is under way for a script that asks: true while the fetch runs,
    // except for the GetLine script the fetch itself runs (a timer or a notification that comes while
    // GetLine waits for the debugger sees true and leaves the lines alone).
    virtual bool Updating() const { return false; }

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
    void ColumnClicked(int32_t column, int32_t buttonKind, int64_t row, int32_t textPosition);
    // A double click or Ctrl+click on line row (counted from the first line): $strPos, $index (the
    // line's Index) and $row, then DoubleClick (and ChildWin) or CtrlClick.
    void ColumnLineEvent(int32_t column, int32_t textPosition, int64_t row, bool ctrl);
    // The left button released over line row: $strPos, $index and $row, then its MouseLeftUp script.
    void ColumnMouseUp(int32_t column, int32_t textPosition, int64_t row);
    // The mouse over a word: $HitText, the column's MouseMove script; the tool tip ($Hint) when the
    // window shows hints, else empty.
    CKWStr MouseMoved(int32_t column, const CKWStr& hitText);
    // The selected line changed: OnChangeSelLine.
    void SelectionChanged();
    // The window's lines got the keyboard focus: its SetFocus script.
    void FocusGained();
    // Whether the window has a line to type in under its lines: ListViewTable's InputLine is set.
    bool HasInputLine() const { return !Property(u"InputLine").IsEmpty(); }
    // A line typed there: InputLine runs with $param = the text.
    void LineTyped(const CKWStr& text);

    // Whether a condition script is true: not empty, "0" or "false" (no script: true).
    bool IsTrue(const CKWStr& condition, const char16_t* place) { return Truth(condition, place, true); }
    // The same for a condition about line n: $index, $lineType, $subIndex, $status and $row are the
    // line's while it runs, and the window's own values afterwards.
    bool LineCondition(const CKWStr& condition, const char16_t* place, const KWListLine& line, int64_t n);
    // A script about line n with the same variables: its result text (empty for no script).
    CKWStr LineScript(const CKWStr& script, const char16_t* place, const KWListLine& line, int64_t n);
    // Where a column's script is, for the command log: "ColumnTable row <column + 1> <event>".
    static CKWStr ColumnPlace(int32_t column, const char16_t* event);

    // --- Check boxes ---
    // Whether the lines have check boxes: CheckBox is set and not "false" or "0".
    bool HasCheckBoxes() const { return m_checkBoxes; }
    // The user checked or unchecked line n: the line keeps the state and, unless CheckBox is only a
    // switch ("true", "1", "yes"), CheckBox runs as a script with $index, $row and $CheckValue.
    void CheckLine(int64_t n, bool checked);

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
    // Enter in a toolbar text field (a toolBarTable row of Type "Edit"): its OnClickScript with
    // $param = the text.
    void ToolBarTextEntered(std::size_t button, const CKWStr& text);

protected:
    void SetTop(int64_t top) { m_top = top < 0 ? 0 : top; }
    // The record of line n, which the controller may change (selection, check box); null outside.
    virtual KWListLine* MutableLine(int64_t n) = 0;
    // The lines the controller keeps: all of a static list, the page of a dynamic one.
    virtual std::span<KWListLine> KeptLines() = 0;
    // The line number of the first kept line.
    virtual int64_t FirstKept() const { return 0; }
    std::span<const KWListLine> KeptLines() const { return const_cast<CListViewControl*>(this)->KeptLines(); }

private:
    CKWStr ColumnScript(int32_t column, const char16_t* event) const;
    // $strPos, $index and $row of an event on line row.
    std::map<std::u16string, CKWStr> LineEventVariables(int32_t textPosition, int64_t row) const;
    bool Truth(const CKWStr& script, const char16_t* place, bool empty);
    // Runs run with the line's $index, $lineType, $subIndex, $status and $row, the window's own after.
    void WithLineValues(const KWListLine& line, int64_t n, const std::function<void()>& run);

    CKWStr m_name;
    int32_t m_definition;
    int32_t m_viewTable;
    int64_t m_top = 0;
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
    int32_t m_scriptDepth = 0;
    std::optional<KWCellCursor> m_cellCursor;
    std::vector<std::shared_ptr<void>> m_kept; // released before the scope that calls them
};
