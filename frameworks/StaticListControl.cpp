#include "StaticListControl.h"

#include <algorithm>

KWListLine* CStaticListControl::MutableLine(int32_t n) { return n >= 0 && n < LineCount() ? &m_lines[std::size_t(n)] : nullptr; }

void CStaticListControl::ScrollBy(int32_t lines) {
    int64_t top = int64_t(Top()) + lines;
    if (lines > 0)
        top = std::min<int64_t>(top, LastTop());
    SetTop(int32_t(std::max<int64_t>(top, 0)));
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
    SetTop(0);
}

void CStaticListControl::AppendToLastLine(const CKWStr& text) {
    if (m_lines.empty())
        AddLine({text});
    else
        m_lines.back().content += text.View();
}

void CStaticListControl::DropFirstLines(int32_t count) {
    count = std::clamp(count, 0, LineCount());
    m_lines.erase(m_lines.begin(), m_lines.begin() + count);
    SetTop(Top() - count);
}
