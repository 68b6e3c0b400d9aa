// Conversions between the system's UTF-16 text and the bytes of files: UTF-8, the encoding of the
// platform's narrow text, and UTF-16 little-endian, the encoding of settings texts. Malformed UTF-8 never
// fails: each bad sequence or lone surrogate becomes U+FFFD.
#pragma once

#include "KWCoreExport.h"

#include <string>
#include <string_view>

KWCORE_API std::u16string Utf8ToUtf16(std::string_view utf8);
KWCORE_API std::string Utf16ToUtf8(std::u16string_view utf16);

// UTF-16 little-endian bytes as text, units taken as they are; an odd last byte is dropped.
KWCORE_API std::u16string Utf16LeToText(std::string_view bytes);
KWCORE_API std::string TextToUtf16Le(std::u16string_view text);
