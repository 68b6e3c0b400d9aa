// A text file's bytes as text, and text as a file's bytes. A byte order mark decides first (EF BB BF: UTF-8, FF FE: UTF-16
// little-endian, FE FF: big-endian; none of them kept in the text); without one, the encoding number
// does: 1200 and 1201 are UTF-16, 65001 and 0 (the platform's narrow text) UTF-8, any other a code page
// converted by ICU. Every illegal, unassigned or cut sequence, and an odd last byte of UTF-16, becomes
// U+FFFD.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

std::u16string DecodeText(std::span<const uint8_t> bytes, int32_t number);

// Text as the bytes of a file in the encoding number (the same numbers), with its byte order mark when
// bom is set and the encoding has one. Nothing when a character has no form in that code page: a
// document is never saved with characters silently replaced.
std::optional<std::string> EncodeText(std::u16string_view text, int32_t number, bool bom);
