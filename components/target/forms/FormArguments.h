// What every form of the target's commands does with its argument text and its answer: the arguments
// split at commas and trimmed, a refusal (-10) or an answer put into result.
#pragma once

#include "core/KWReturnCodes.h"
#include "core/KWStr.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

// The comma-separated arguments, trimmed; quotes protect commas and are taken away.
inline std::vector<std::u16string> Arguments(const char16_t* text) {
    const CKWTokenList tokens(text, 0, u',');
    std::vector<std::u16string> words;
    for (int i = 0; i < tokens.Count(); ++i)
        words.emplace_back(TrimBlanks(tokens.GetToken(i)));
    if (words.size() == 1 && words.front().empty())
        words.clear();
    return words;
}

inline int32_t Refuse(CKWStr& result, std::u16string_view why) {
    result = why;
    return kKWRefused;
}

inline int32_t Answer(CKWStr& result, std::u16string_view text) {
    result = text;
    return kKWDone;
}

} // namespace kwtarget
