// Conversions between the system's UTF-16 text and the bytes of files: UTF-8, the encoding of the
// platform's narrow text, and UTF-16 little-endian, the encoding of settings texts. Malformed UTF-8 never
// fails: each bad sequence or lone surrogate becomes U+FFFD.
#pragma once

#include "KWCoreExport.h"

#include <string>
#include <string_view>

KWCORE_API std::u16string Utf8ToUtf16(std::string_view utf8);
// Writes the UTF-16 of utf8 at out, which has room for utf8.size() units (never fewer are enough);
// answers how many units it wrote.
KWCORE_API std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out);
KWCORE_API std::string Utf16ToUtf8(std::u16string_view utf16);
// The length of the well-formed UTF-8 sequence that utf8 starts with, as the conversions decode it;
// 0 when it starts with none (a malformed byte, an overlong form, a surrogate, a cut sequence) or is empty.
KWCORE_API std::size_t Utf8SequenceLength(std::string_view utf8);

// UTF-16 little-endian bytes as text, units taken as they are; an odd last byte is dropped.
KWCORE_API std::u16string Utf16LeToText(std::string_view bytes);
KWCORE_API std::string TextToUtf16Le(std::u16string_view text);
