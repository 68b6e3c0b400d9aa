// Ranges of a list line's content drawn in a text type of their own: the characters that changed
// since the page before ("Changed") and the ones a fetch marks ("Marked"). Positions are UTF-16 units
// of the whole content, counted from 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct KWTextRange {
    int32_t start = 0;
    int32_t length = 0;
    bool operator==(const KWTextRange&) const = default;
};

// "start,length[;start,length...]" as ranges; a part that is not two whole numbers, a negative start
// or a length under 1 is left out.
std::vector<KWTextRange> ParseTextRanges(std::u16string_view text);
// The ranges where after differs from before position by position; characters after the end of
// before differ.
std::vector<KWTextRange> DifferingRanges(std::u16string_view before, std::u16string_view after);
