// The arguments of the memory operations: comma-separated words, blanks around them dropped; a word in
// double quotes keeps its commas and blanks ("" inside it is one quote), and says that it was quoted,
// which tells a searched text from a number. Brackets protect nothing here: expressions go through
// FormKit's Arguments (forms/FormKit.h), which follow the command line's rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

struct KWArgument {
    std::u16string text;
    bool quoted = false;
    bool trailing = false; // quoted, with more than blanks between its closing quote and the next comma
};

std::vector<KWArgument> SplitArguments(std::u16string_view text);
// text in double quotes, its quotes doubled: a word SplitArguments gives back as it was.
std::u16string QuotedArgument(std::u16string_view text);

} // namespace kwtarget
