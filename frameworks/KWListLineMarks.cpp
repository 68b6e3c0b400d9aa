/*
 * Turns a fetch's mark text into ranges and finds where a line's content changed, both as start
 * and length pairs in UTF-16 units.
 */
#include "KWListLineMarks.h"

#include "core/KWText.h"

#include <string>

namespace {

// A whole non-negative decimal number of part; -1 when it is none.
int32_t WholeNumber(std::u16string_view part) {
    const std::u16string text(TrimBlanks(part));
    return ParseWholeNumber(text.c_str(), 10, -1);
}

} // namespace

std::vector<KWTextRange> ParseTextRanges(std::u16string_view text) {
    std::vector<KWTextRange> ranges;
    // Example: "3,2; 7 , 4;x" gives {3,2} and {7,4}, because blanks around each number are trimmed
    // and "x", having no comma, is skipped.
    while (!text.empty()) {
        const std::size_t end = text.find(u';');
        const std::u16string_view part = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        const std::size_t comma = part.find(u',');
        if (comma == std::u16string_view::npos)
            continue;
        const int32_t start = WholeNumber(part.substr(0, comma));
        const int32_t length = WholeNumber(part.substr(comma + 1));
        if (start >= 0 && length > 0)
            ranges.push_back({start, length});
    }
    return ranges;
}

std::vector<KWTextRange> DifferingRanges(std::u16string_view before, std::u16string_view after) {
    std::vector<KWTextRange> ranges;
    // Only positions of after are walked, so text that before holds past after's end yields no
    // range; before "abcd" and after "abXdZ" give {2,1} and {4,1}.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < before.size() && before[i] == after[i])
            continue;
        if (!ranges.empty() && std::size_t(ranges.back().start + ranges.back().length) == i)
            ++ranges.back().length;
        else
            ranges.push_back({int32_t(i), 1});
    }
    return ranges;
}
