// CMemScript ($MemScript): the behaviour of the memory windows (MemWin, MemWin2 .. MemWin8) and the RAM
// monitor (RammonWin), called by the scripts of their definitions as $MemScript(<message>, ...). It
// keeps the window's display (unit, radix, columns per unit), tells the debugger the mode before each
// fetch, finds the row of an address for scrolling and jumps, marks the cells a comparing refetch
// found changed, moves the cell cursor, and runs the data change, column, search, interval and
// progress dialogs through their runners (MemDialogs.h).
#pragma once

#include "MemDisplayMode.h"
#include "MemSearch.h"

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CListSocket;
class CListViewControl;

class CMemScript {
public:
    explicit CMemScript(CListViewControl& window);

    // Whether the window named is one of the memory windows or the RAM monitor.
    static bool Serves(std::u16string_view windowName);
    // Serves $MemScript(message, arguments...): the result text; false for a message it does not know.
    bool Message(std::u16string_view message, const std::vector<CKWStr>& arguments, CKWStr& result);

    const CMemDisplayMode& Mode() const { return m_mode; }
    bool IsRamMonitor() const { return m_ramMonitor; }
    // Whether memory can be read now: the target is stopped, or it may be read while it runs.
    bool MemoryAccessible() const { return !m_greyed; }
    // The address under the cell cursor; none before the user picked a cell.
    std::optional<uint32_t> CursorAddress() const { return m_cursor; }
    int32_t Interval() const { return m_interval; }
    const CMemSearchWin& Search() const { return m_search; }

    // The most rows a copy takes.
    static constexpr int64_t kMaxCopyRows = 100000;

private:
    using Handler = bool (CMemScript::*)(const std::vector<CKWStr>& arguments, CKWStr& result);
    static const std::map<std::u16string, Handler, std::less<>>& Handlers();

    // Fetching and placing rows.
    bool GetLine(const std::vector<CKWStr>&, CKWStr&);
    bool Scroll(const std::vector<CKWStr>&, CKWStr&);
    bool Refresh(const std::vector<CKWStr>&, CKWStr&);
    bool DataComp(const std::vector<CKWStr>&, CKWStr&);
    // Target state.
    bool TargetRun(const std::vector<CKWStr>&, CKWStr&);
    bool TargetStop(const std::vector<CKWStr>&, CKWStr&);
    bool OnTimer(const std::vector<CKWStr>&, CKWStr&);
    bool ChangeMode(const std::vector<CKWStr>&, CKWStr&);
    bool LoadOption(const std::vector<CKWStr>&, CKWStr&);
    bool MsgLoadObj(const std::vector<CKWStr>&, CKWStr&);
    // Going to an address.
    bool Jump(const std::vector<CKWStr>&, CKWStr&);
    bool ToolBarJumpAddr(const std::vector<CKWStr>&, CKWStr&);
    bool LeftUp(const std::vector<CKWStr>&, CKWStr&);
    bool DoubleClick(const std::vector<CKWStr>&, CKWStr&);
    // The display.
    bool ChangeDispMode(const std::vector<CKWStr>&, CKWStr&);
    bool ChangeCardinal(const std::vector<CKWStr>&, CKWStr&);
    bool ChangeColumn(const std::vector<CKWStr>&, CKWStr&);
    bool UnitIs(const std::vector<CKWStr>&, CKWStr&);
    bool RadixIs(const std::vector<CKWStr>&, CKWStr&);
    // Changing memory.
    bool ChangeData(const std::vector<CKWStr>&, CKWStr&);
    bool MemoryFill(const std::vector<CKWStr>&, CKWStr&);
    bool MemoryMove(const std::vector<CKWStr>&, CKWStr&);
    bool SaveToFile(const std::vector<CKWStr>&, CKWStr&);
    bool LoadFromFile(const std::vector<CKWStr>&, CKWStr&);
    // Searching and copying.
    bool FindDlg(const std::vector<CKWStr>&, CKWStr&);
    bool Forward(const std::vector<CKWStr>&, CKWStr&);
    bool Backward(const std::vector<CKWStr>&, CKWStr&);
    bool Copy(const std::vector<CKWStr>&, CKWStr&);
    // The RAM monitor.
    bool Rammon(const std::vector<CKWStr>&, CKWStr&);
    bool RammonIs(const std::vector<CKWStr>&, CKWStr&);
    bool SetInterval(const std::vector<CKWStr>&, CKWStr&);
    bool ClearChange(const std::vector<CKWStr>&, CKWStr&);
    bool Customize(const std::vector<CKWStr>&, CKWStr&);
    // The enabling questions.
    bool Cardinal(const std::vector<CKWStr>&, CKWStr&);
    bool Binary(const std::vector<CKWStr>&, CKWStr&);
    bool DMWhenBinary(const std::vector<CKWStr>&, CKWStr&);
    bool ChangeCol(const std::vector<CKWStr>&, CKWStr&);
    bool MenuEnable(const std::vector<CKWStr>&, CKWStr&);
    bool Nothing(const std::vector<CKWStr>&, CKWStr&);

    static const char16_t* Truth(bool value) { return value ? u"true" : u"false"; }
    // ",/Win=<window>" for a memory window other than MemWin; empty otherwise.
    CKWStr WindowOption() const;
    CKWStr Var(const char16_t* name) const;
    // The address of line 0 (the RAM monitor's rows start at its area) and the top row's address.
    uint32_t FirstRowAddress() const;
    uint32_t TopAddress() const;
    // The row of absolute line number line, and the line number of the row holding address.
    int64_t LineOf(uint32_t address) const;
    int64_t LastTopLine(int64_t visible) const;
    // Shows the row holding address at the top.
    void ShowAt(uint32_t address);
    // Changes the display and shows the same top address in its new rows.
    void Relayout(const std::function<void()>& change);
    // Sends the mode and then the fetch of rows (arguments "<line>,<count>[,/prev]").
    void SendFetch(CKWStr fetch);
    CKWStr RowsText(uint32_t first, int64_t count);
    // The page again (comparing: changed cells are marked).
    void Refetch(bool comparing);
    // Draws the cell cursor over the cell at CursorAddress().
    void PlaceCursor();
    // The target runs or stopped: greyed while it runs and memory cannot be read then.
    void SetRunning(bool running);
    // The range of the selected rows, else the one last used for the operation, else the rows on screen.
    std::pair<uint32_t, uint32_t> RangeFor(const char16_t* operation);
    // Runs work under the progress dialog titled titleName (without a runner, work runs alone); false
    // when the user cancelled it.
    bool WithProgress(const char16_t* titleName, const std::function<void()>& work);
    void SearchFrom(uint32_t position, bool backward);
    bool SetIntervalTimer();

    CListViewControl& m_window;
    bool m_ramMonitor = false;
    CMemDisplayMode m_mode;
    bool m_running = false;
    bool m_greyed = false;
    bool m_marked = false; // the RAM monitor marks cells changed since KWRAMMON /CLRFLG
    CKWStr m_access;       // the RAM monitor's access colouring: "read", "write", "read_write" or empty
    int32_t m_interval = 3;
    std::optional<uint32_t> m_cursor;
    uint32_t m_base = 0; // the RAM monitor's first row while the display changes
    bool m_relayout = false;
    CMemSearchWin m_search;
    std::map<std::u16string, std::pair<uint32_t, uint32_t>> m_lastRanges; // by operation
};

// Fits the memory windows and the RAM monitor of the list component, made now or later, with
// $MemScript.
void OfferMemScript(CListSocket& lists);
