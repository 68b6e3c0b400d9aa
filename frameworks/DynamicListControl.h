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
#pragma once

#include "ListViewControl.h"

#include <optional>

class CDynamicListControl : public CListViewControl {
public:
    CDynamicListControl(const CKWStr& windowName, int32_t definition);

    int32_t LineCount() const override;
    const KWListLine* Line(int32_t n) const override;

    void GoToFirstLine() override;
    void ScrollBy(int32_t lines) override;
    void ScrollTo(int32_t position, int32_t kind) override;
    // One page from the line index names, which becomes line position.
    void SetTopLine(const CKWStr& index, int32_t position);
    // The page at the top again (the first page when none was fetched).
    void Refresh() override;
    void ClearSelection() override {
        for (KWListLine& line : m_cache)
            line.selected = false;
    }

    // How many GetLine runs there were (the costs of a view are its fetches).
    int32_t Fetches() const { return m_fetches; }

private:
    // The most lines one GetLine run is asked for: a long jump without a scroll script walks in steps
    // of this many, keeping only a page.
    static constexpr int32_t kMaxFetch = 1024;

    struct LineAddress {
        CKWStr index;
        CKWStr type;
        CKWStr subIndex;
    };
    struct Fetched {
        std::vector<KWListLine> lines;
        std::optional<int32_t> total;
    };
    // Runs GetLine from the line given (its index and sub-index) for count lines.
    Fetched Fetch(const CKWStr& line, const CKWStr& lineType, const CKWStr& subIndex, int32_t count, bool forward);
    // One page from the line at address, which becomes line position.
    void ShowPageFrom(const LineAddress& from, int32_t position);
    // Fetch the lines up to top (back) or a page from top (on); answer the top to show.
    int32_t FetchBefore(int32_t top);
    int32_t FetchAfter(int32_t top);
    int32_t CacheEnd() const { return m_first + int32_t(m_cache.size()); }
    // Keeps only the lines from top for one page.
    void KeepVisible();
    // The delivered lines without the boundary line they may repeat.
    static void DropBoundary(std::vector<KWListLine>& lines, const KWListLine& boundary, bool forward);

    std::vector<KWListLine> m_cache; // lines m_first .. m_first + size - 1
    int32_t m_first = 0;
    int32_t m_count = 0;
    bool m_atStart = false;
    bool m_atEnd = false;
    int32_t m_fetches = 0;
};
