/*
 * Reads and edits single entries of the in-memory keyword text by scanning its ';'-separated
 * entries on every call. Get and Set share FindEntry, so both match a type the same way: trimmed,
 * and ignoring ASCII case. Set replaces only the words of a found entry and keeps the entry's own
 * spelling of the type; otherwise it appends a new entry.
 */
#include "KWEditorKeywords.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"

#include <string>

namespace {

// Where the entry of type lies in the keyword text: [start, end) of the words after its ':'.
bool FindEntry(std::u16string_view keywords, std::u16string_view type, std::size_t& start, std::size_t& end) {
    // The bound is <= so an empty last entry after a trailing ';' is still visited. Then begin =
    // stop + 1 passes size and ends the loop.
    for (std::size_t begin = 0; begin <= keywords.size();) {
        std::size_t stop = keywords.find(u';', begin);
        if (stop == std::u16string_view::npos)
            stop = keywords.size();
        const std::u16string_view entry = keywords.substr(begin, stop - begin);
        // An entry without ':' is skipped and never matched.
        const std::size_t colon = entry.find(u':');
        if (colon != std::u16string_view::npos &&
            NoCaseEqual()(TrimBlanks(entry.substr(0, colon)), TrimBlanks(type))) {
            // For "c:if;sh:fi" and type "sh", the entry begins at 5 and its colon is at 2. That
            // gives start 8 and end 10, the words "fi".
            start = begin + colon + 1;
            end = stop;
            return true;
        }
        begin = stop + 1;
    }
    return false;
}

} // namespace

CKWEditorKeywords& CKWEditorKeywords::Instance() {
    static CKWEditorKeywords keywords;
    return keywords;
}

CKWStr CKWEditorKeywords::Get(std::u16string_view type) const {
    std::size_t start = 0, end = 0;
    if (!FindEntry(m_text.View(), type, start, end))
        return {};
    return CKWStr(m_text.View().substr(start, end - start));
}

void CKWEditorKeywords::Set(std::u16string_view typeAndWords) {
    const std::size_t colon = typeAndWords.find(u':');
    const std::u16string_view type = typeAndWords.substr(0, colon);
    // Without ':' the whole argument is the type and the words are empty. A found entry is
    // emptied, or "<type>:" is appended.
    const std::u16string_view words =
        colon == std::u16string_view::npos ? std::u16string_view() : typeAndWords.substr(colon + 1);
    std::size_t start = 0, end = 0;
    if (FindEntry(m_text.View(), type, start, end)) {
        std::u16string text(m_text.View());
        text.replace(start, end - start, words);
        m_text = CKWStr(std::move(text));
        return;
    }
    // The ';' goes only between entries, so the first entry has no leading separator.
    if (!m_text.IsEmpty())
        m_text += u';';
    m_text += type;
    m_text += u':';
    m_text += words;
}
