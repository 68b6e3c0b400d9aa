// CStaticListControl: a list window whose lines are stored in the controller in arrival order, added
// and cleared by commands. Scrolling keeps the top between 0 and line count + 1 - visible lines, so one
// empty row shows below the last line. A window whose ListViewTable has MaxLines keeps only its newest
// lines, so that output without end cannot exhaust memory.
// The view follows added lines as a terminal does: while it shows the last line, new lines keep it at
// the end (a resize too); once the user scrolls the last line out of view it stays where it is, until
// scrolling brings the last line back or the list is cleared.
#pragma once

#include "ListViewControl.h"

#include <algorithm>

class CStaticListControl : public CListViewControl {
public:
    CStaticListControl(const CKWStr& windowName, int32_t definition);

    int64_t LineCount() const override { return int64_t(m_lines.size() - m_first); }
    int64_t LastTop() const override { return std::max<int64_t>(LineCount() + 1 - VisibleLines(), 0); }

    void SetVisibleLines(int32_t count) override;
    void GoToFirstLine() override { ScrollBy(-Top()); }
    void ScrollBy(int64_t lines) override;
    void ScrollTo(int64_t position, int32_t) override { ScrollBy(position - Top()); }

    void AddLine(KWListLine line);
    std::span<const KWListLine> Lines() const { return std::span<const KWListLine>(m_lines).subspan(m_first); }
    // The most lines kept (MaxLines); 0: no limit.
    int32_t MaxLines() const { return m_maxLines; }
    void AppendToLastLine(const CKWStr& text);
    // The oldest count lines go; the top moves with the lines it showed (or stays at the end).
    void DropFirstLines(int64_t count);
    // Each part of text between CR LF pairs becomes a line.
    void AddText(const CKWStr& text);
    void Clear();

protected:
    KWListLine* MutableLine(int64_t n) override;
    std::span<KWListLine> KeptLines() override { return std::span<KWListLine>(m_lines).subspan(m_first); }

private:
    bool ShowsLastLine() const { return Top() + VisibleLines() >= LineCount(); }

    // Lines before m_first are dropped already; they go from the vector once they are half of it.
    std::vector<KWListLine> m_lines;
    std::size_t m_first = 0;
    int32_t m_maxLines = 0;
    bool m_follows = true; // the view showed the last line when it last moved: added lines keep it at the end
};
