// CStaticListControl: a list window whose lines are stored in the controller in arrival order, added
// and cleared by commands. Scrolling keeps the top between 0 and line count + 1 - visible lines, so one
// empty row shows below the last line.
#pragma once

#include "ListViewControl.h"

#include <algorithm>

class CStaticListControl : public CListViewControl {
public:
    using CListViewControl::CListViewControl;

    int32_t LineCount() const override { return int32_t(m_lines.size()); }
    int32_t LastTop() const override { return std::max(LineCount() + 1 - VisibleLines(), 0); }

    void GoToFirstLine() override { SetTop(0); }
    void ScrollBy(int32_t lines) override;
    void ScrollTo(int32_t position, int32_t) override { ScrollBy(position - Top()); }

    void AddLine(KWListLine line) { m_lines.push_back(std::move(line)); }
    std::span<const KWListLine> Lines() const { return m_lines; }
    void AppendToLastLine(const CKWStr& text);
    // The oldest count lines go; the top moves with the lines it showed.
    void DropFirstLines(int32_t count);
    // Each part of text between CR LF pairs becomes a line.
    void AddText(const CKWStr& text);
    void Clear();

protected:
    KWListLine* MutableLine(int32_t n) override;
    std::span<KWListLine> KeptLines() override { return m_lines; }

private:
    std::vector<KWListLine> m_lines;
};
