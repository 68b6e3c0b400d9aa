// The encoding numbers of the system (the code page numbers) and their names: "SJIS" 932, "UTF8" 65001
// and so on. Names compare ignoring case and may carry the prefix "KWCODE_PAGE_". A second table maps
// the encoding names of XML declarations to the same numbers.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>

namespace kwencoding {

constexpr int32_t kUtf16 = 1200;
constexpr int32_t kUtf16BigEndian = 1201;
constexpr int32_t kUtf8 = 65001;
constexpr int32_t kShiftJis = 932;
constexpr int32_t kJis = 50220;
constexpr int32_t kEucJapan = 51932;
constexpr int32_t kEucKorea = 51949;
constexpr int32_t kGb2312 = 936;
constexpr int32_t kBig5 = 950;

// The number of a name; -1 for a name that is not in the table.
int32_t NumberOf(std::u16string_view name);
// The name of a number; empty for a number that is not in the table.
CKWStr NameOf(int32_t number);
// A name or a number (decimal) given by the user: its number, -1 when neither is in the table.
int32_t Parse(std::u16string_view nameOrNumber);
// A stored pair of a number and a name: the number when it is in the table, else the name's; -1 when
// neither is.
int32_t FromStored(std::u16string_view number, std::u16string_view name);
// The number of an XML declaration's encoding name; 0 for a name it does not know.
int32_t XmlNumberOf(std::u16string_view name);

} // namespace kwencoding
