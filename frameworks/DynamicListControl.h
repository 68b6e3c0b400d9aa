// CDynamicListControl: a list window that keeps only the lines in view and asks its GetLine script for
// more as the view moves. The script fills "<view path>\LineInfo": "Count" and, once per line in line
// order, "Type", "status", "Content", "Index", "SubIndex" (the n-th value of a name belongs to line n);
// "Total", when there, is the number of lines to scroll over.
//
// $line (with $lineType and $subIndex) names the line to fetch from, forward ($forward empty) or back
// ("/prev"), $count how many lines. A page starts at the line named; when the view moves on from the
// lines it has, it names its boundary line and asks for one line more, and a delivered line equal to the
// boundary is not taken twice. A fetch that delivers fewer lines than asked marks the start (backwards)
// or the end (forwards) of the data. With a scroll script the window leaves all scrolling to that
// script, which moves the view with $SetTopLine.
//
// Line numbers are 64-bit: a window may scroll over 2^32 lines. A fetched line may also carry "Marks"
// (the n-th belongs to line n): ranges drawn as marked. A comparing refetch marks what changed since
// the page before (see CListViewControl::RefreshComparing). While a fetch runs, nothing starts another:
// a refresh asked meanwhile runs once the fetch has ended, scrolling meanwhile is let go.
#pragma once

#include "ListViewControl.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

class CDynamicListControl : public CListViewControl {
public:
    CDynamicListControl(const CKWStr& windowName, int32_t definition);

    int64_t LineCount() const override;
    int64_t LastTop() const override { return std::max<int64_t>(LineCount() - VisibleLines(), 0); }

    void GoToFirstLine() override;
    void ScrollBy(int64_t lines) override;
    void ScrollTo(int64_t position, int32_t kind) override;
    // One page from the line index names (its line of DefaulLineType), which becomes line position.
    void SetTopLine(const CKWStr& index, int64_t position);
    // The same from the line of lineType and subIndex at index (an empty type: the first line there).
    void SetTopLine(const CKWStr& index, int64_t position, const CKWStr& lineType, const CKWStr& subIndex);
    // Where the next fetch starts, without fetching now: a hidden window reads nothing until it is
    // shown, and then its first page is this one.
    void PlaceTopLine(const CKWStr& index, int64_t position);
    void PlaceTopLine(const CKWStr& index, int64_t position, const CKWStr& lineType, const CKWStr& subIndex);
    // The page at the top again (the first page when none was fetched).
    void Refresh() override;
    void RefreshComparing() override;
    bool Updating() const override { return m_fetching && ScriptDepth() != m_getLineDepth; }

    // The selection outlives the page: selected lines are remembered by their address, with their
    // position and content, and are selected again when they are fetched again.
    CKWStr CopySelected() const override;
    void Select(int64_t n, bool selected) override;
    void ClearSelection() override;
    void DeselectOutsidePage() override;
    bool HasSelection() const override { return !m_selection.empty(); }
    // With a scroll script, the script moves the view there; without, the first page is fetched again,
    // and Ctrl+End walks on towards the end of the data at most kMaxEndWalk lines at a time: data that
    // has no end (or a far one) costs a bounded number of fetches, and the status bar says that the
    // end lies farther.
    void ScrollToFirstLine() override;
    void ScrollToLastLine() override;

    // How many GetLine runs there were (the costs of a view are its fetches).
    int32_t Fetches() const { return m_fetches; }

protected:
    KWListLine* MutableLine(int64_t n) override;
    std::span<KWListLine> KeptLines() override { return m_cache; }
    int64_t FirstKept() const override { return m_first; }

private:
    // The most lines one GetLine run is asked for: a long jump without a scroll script walks in steps
    // of this many, keeping only a page.
    static constexpr int32_t kMaxFetch = 1024;
    // The most lines one Ctrl+End walks without a scroll script (64 fetches).
    static constexpr int32_t kMaxEndWalk = 64 * kMaxFetch;

    struct LineAddress {
        CKWStr index;
        CKWStr type;
        CKWStr subIndex;
    };
    struct Fetched {
        std::vector<KWListLine> lines;
        std::optional<int64_t> total;
    };
    // Runs GetLine from the line given (its index and sub-index) for count lines.
    Fetched Fetch(const CKWStr& line, const CKWStr& lineType, const CKWStr& subIndex, int32_t count, bool forward);
    // Ctrl+End without a scroll script: at most kMaxEndWalk lines on.
    void WalkTowardsEnd();
    // Runs the scroll script with the variables given and $visibleLines.
    void RunScroll(const CKWStr& script, std::map<std::u16string, CKWStr> variables);
    // One page from the line at address, which becomes line position.
    void ShowPageFrom(const LineAddress& from, int64_t position);
    // Fetch the lines up to top (back) or a page from top (on); answer the top to show.
    int64_t FetchBefore(int64_t top);
    int64_t FetchAfter(int64_t top);
    int64_t CacheEnd() const { return m_first + int64_t(m_cache.size()); }
    // The changed ranges a line keeps from the last comparing refetch while its content stays.
    void KeepChangeMarks(KWListLine& line);
    // A refresh asked while a fetch ran, done now that it has ended.
    void RefreshIfAsked();
    // Keeps only the lines from top for one page.
    void KeepVisible();
    // The delivered lines without the boundary line they may repeat.
    static void DropBoundary(std::vector<KWListLine>& lines, const KWListLine& boundary, bool forward);

    struct Selected {
        int64_t position = 0;
        CKWStr content;
    };
    struct ChangeMarks {
        CKWStr content;
        std::vector<KWTextRange> ranges;
    };
    enum class Asked { Nothing, Refresh, Compare };
    static std::u16string AddressOf(const KWListLine& line) { return line.index.Text() + u'\n' + line.subIndex.Text(); }

    std::optional<std::pair<LineAddress, int64_t>> m_placed; // the next page's start (PlaceTopLine)
    std::vector<KWListLine> m_cache; // lines m_first .. m_first + size - 1
    std::unordered_map<std::u16string, Selected> m_selection; // by index and sub-index
    bool m_scrolling = false; // the scroll script runs: its $SetTopLine moves over the same data
    std::unordered_map<std::u16string, ChangeMarks> m_changes; // by index: the last comparing refetch's
    int64_t m_first = 0;
    int64_t m_count = 0;
    bool m_fetching = false;
    int32_t m_getLineDepth = -1; // the script depth at which the running fetch's GetLine runs
    Asked m_asked = Asked::Nothing;
    bool m_atStart = false;
    bool m_atEnd = false;
    int32_t m_fetches = 0;
};
