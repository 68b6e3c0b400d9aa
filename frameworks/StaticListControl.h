// CStaticListControl: a list window whose lines are stored in the controller in arrival order, added
// and cleared by commands. Scrolling keeps the top between 0 and line count + 1 - visible lines, so one
// empty row shows below the last line.
#pragma once

#include "ListViewControl.h"

class CStaticListControl : public CListViewControl {
public:
    using CListViewControl::CListViewControl;

    int32_t LineCount() const override { return int32_t(m_lines.size()); }
    const KWListLine* Line(int32_t n) const override;

    void GoToFirstLine() override { SetTop(0); }
    void ScrollBy(int32_t lines) override;
    void ScrollTo(int32_t position, int32_t) override { ScrollBy(position - Top()); }

    void AddLine(KWListLine line) { m_lines.push_back(std::move(line)); }
    // Each part of text between CR LF pairs becomes a line.
    void AddText(const CKWStr& text);
    void Clear();
    void ClearSelection() override {
        for (KWListLine& line : m_lines)
            line.selected = false;
    }

private:
    std::vector<KWListLine> m_lines;
};
