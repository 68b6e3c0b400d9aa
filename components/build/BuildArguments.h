// How the build component reads its argument texts: the form word, the options (found inside tokens,
// blanks allowed around "=", so that "<file>/ProjId=3" and "/ProjId = 3" both name project 3) and the
// words that carry them glued. Tokens are split at commas; quotes protect commas and are taken away.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CKWTokenList;

namespace kwbuild {

// The first word of the text (the form), lower case, without a "/ProjId=" glued to it.
std::u16string FormOf(std::u16string_view text);
// The value of "<option>=<value>" in some token (option like u"/ProjName", any case); nothing when absent.
std::optional<std::u16string> OptionValue(std::u16string_view text, std::u16string_view option);
// The whole number above 0 that "<option>=<n>" gives (option like u"/ProjId"); fallback when the option
// is absent. Nothing, with why, when its value is anything else ("abc", "1x", "", "0"): a caller must
// not fall back to another project or entry than the one the text meant.
std::optional<int32_t> NumberOption(std::u16string_view text, std::u16string_view option, int32_t fallback, CKWStr& why);
// Whether a token is an option: "/<letters>", alone or followed by "=<value>". "/opt/lib/libm.a" and
// "/x.c" are not.
bool IsOption(std::u16string_view token);
// The tokens from first on that are not options, in order, as WordAt gives them (empty ones too, so that
// `""` is a word and a missing one is not).
std::vector<std::u16string> Words(std::u16string_view text, int first = 1);
// Whether the text holds nothing but a "/ProjId=" option, or nothing at all.
bool NamesOnlyTheProject(std::u16string_view text);
// Token i, trimmed, without a "/ProjId=" glued to its end.
std::u16string WordAt(const CKWTokenList& tokens, int i);
// A refusal's message: the dictionary's text of name, then the detail when there is one.
CKWStr Message(const char16_t* name, std::u16string_view detail = {});

} // namespace kwbuild
