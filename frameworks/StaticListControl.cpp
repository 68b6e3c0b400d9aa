#include "StaticListControl.h"

#include "core/KWText.h"

#include <algorithm>

CStaticListControl::CStaticListControl(const CKWStr& windowName, int32_t definition) : CListViewControl(windowName, definition) {
    m_maxLines = std::max(ParseWholeNumber(Property(u"MaxLines").c_str(), 10, 0), 0);
}

KWListLine* CStaticListControl::MutableLine(int32_t n) {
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

void CStaticListControl::ScrollBy(int32_t lines) {
    int64_t top = int64_t(Top()) + lines;
    if (lines > 0)
        top = std::min<int64_t>(top, LastTop());
    SetTop(int32_t(std::max<int64_t>(top, 0)));
    m_follows = ShowsLastLine();
}

void CStaticListControl::AddText(const CKWStr& text) {
    const std::u16string_view all = text.View();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = all.find(u"\r\n", start);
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

void CStaticListControl::DropFirstLines(int32_t count) {
    count = std::clamp(count, 0, LineCount());
    m_first += std::size_t(count);
    if (m_first * 2 >= m_lines.size()) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(m_first));
        m_first = 0;
    }
    SetTop(m_follows ? LastTop() : Top() - count);
}
