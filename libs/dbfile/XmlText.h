// The texts of the XML form: which UTF-16 units an XML document can hold as they are, and the escapes
// of a text holding others ("\\" for a backslash, "\uHHHH" for such a unit).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwdb {

bool NeedsEscape(std::u16string_view text);
std::u16string Escape(std::u16string_view text);
// Undoes Escape where the text lies, shortening size; false for a malformed escape.
bool UnescapeInPlace(char16_t* text, std::size_t& size);

} // namespace kwdb
