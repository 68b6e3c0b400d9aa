// A text file's bytes as text. A byte order mark decides first (EF BB BF: UTF-8, FF FE: UTF-16
// little-endian, FE FF: big-endian; none of them kept in the text); without one, the encoding number
// does: 1200 and 1201 are UTF-16, 65001 and 0 (the platform's narrow text) UTF-8, any other a code page
// converted by ICU. Every illegal, unassigned or cut sequence, and an odd last byte of UTF-16, becomes
// U+FFFD.
#pragma once

#include <cstdint>
#include <span>
#include <string>

std::u16string DecodeText(std::span<const uint8_t> bytes, int32_t number);
