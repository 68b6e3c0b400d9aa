// How the build component reads its argument texts: the form word, the options (found inside tokens,
// blanks allowed around "=", so that "<file>/ProjId=3" and "/ProjId = 3" both name project 3) and the
// words that carry them glued. Tokens are split at commas; quotes protect commas and are taken away.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CKWTokenList;

namespace kwbuild {

// The first word of the text (the form), lower case, without a "/ProjId=" glued to it.
std::u16string FormOf(std::u16string_view text);
// The value of "<option>=<value>" in some token (option like u"/ProjName", any case); nothing when absent.
std::optional<std::u16string> OptionValue(std::u16string_view text, std::u16string_view option);
// "/ProjId=<n>": nothing when absent or no number.
std::optional<int32_t> ProjIdOption(std::u16string_view text);
// Token i, trimmed, without a "/ProjId=" glued to its end.
std::u16string WordAt(const CKWTokenList& tokens, int i);
// A refusal's message: the dictionary's text of name, then the detail when there is one.
CKWStr Message(const char16_t* name, std::u16string_view detail = {});

} // namespace kwbuild
