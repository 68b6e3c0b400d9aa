/*
 * Keeps a list window's lines in a vector whose dropped head is skipped through m_first and erased
 * in bulk, and keeps the top and the follow state in step as lines are added, dropped or scrolled
 * or the window is resized.
 */
#include "StaticListControl.h"

#include "core/KWText.h"

#include <algorithm>

CStaticListControl::CStaticListControl(const CKWStr& windowName, int32_t definition) : CListViewControl(windowName, definition) {
    // A missing, unparsable or negative MaxLines gives 0, meaning no limit.
    m_maxLines = std::max(ParseWholeNumber(Property(u"MaxLines").c_str(), 10, 0), 0);
}

KWListLine* CStaticListControl::MutableLine(int64_t n) {
    return n >= 0 && n < LineCount() ? &m_lines[m_first + std::size_t(n)] : nullptr;
}

void CStaticListControl::AddLine(KWListLine line) {
    m_lines.push_back(std::move(line));
    if (m_maxLines > 0 && LineCount() > m_maxLines)
        DropFirstLines(LineCount() - m_maxLines);
    if (m_follows)
        SetTop(LastTop());
}

void CStaticListControl::SetVisibleLines(int32_t count) {
    CListViewControl::SetVisibleLines(count);
    // A taller window needs no rows below the last line's; a view at the end stays there.
    SetTop(m_follows ? LastTop() : std::min(Top(), LastTop()));
    m_follows = ShowsLastLine();
}

void CStaticListControl::ScrollBy(int64_t lines) {
    // Far moves saturate rather than wrap.
    int64_t top = lines > 0 ? std::min(Top(), INT64_MAX - lines) + lines : std::max(Top(), INT64_MIN - lines) + lines;
    if (lines > 0)
        top = std::min<int64_t>(top, LastTop());
    SetTop(top);
    m_follows = ShowsLastLine();
}

void CStaticListControl::AddText(const CKWStr& text) {
    const std::u16string_view all = text.View();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find(u"\r\n", start);
        // A trailing CR LF adds an empty last line; text without any CR LF adds exactly one line.
        AddLine({CKWStr(all.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start))});
        if (end == std::u16string_view::npos)
            break;
        start = end + 2;
    }
}

void CStaticListControl::Clear() {
    m_lines.clear();
    m_first = 0;
    SetTop(0);
    m_follows = true;
}

void CStaticListControl::AppendToLastLine(const CKWStr& text) {
    if (LineCount() == 0)
        AddLine({text});
    else
        m_lines.back().content += text.View();
}

void CStaticListControl::DropFirstLines(int64_t count) {
    count = std::clamp<int64_t>(count, 0, LineCount());
    m_first += std::size_t(count);
    // Erasing only once the dropped part is half the vector keeps repeated drops from shifting the
    // whole vector each time.
    if (m_first * 2 >= m_lines.size()) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_first));
        m_first = 0;
    }
    // When not following, the top moves up with the dropped lines so the same lines stay shown:
    // top 50 with 10 lines dropped becomes 40.
    SetTop(m_follows ? LastTop() : Top() - count);
}
