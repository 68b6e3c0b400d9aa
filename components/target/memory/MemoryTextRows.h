// Memory saved as text: rows as the memory window shows them, 16 bytes a row (one cell a row in binary):
// the address "%08X", the cells a blank apart, right-aligned to the width of their unit and radix, two
// blanks and one character a byte (0x20..0x7E as they are, others "."). ASCII rows are the address, a
// blank and the characters. Bytes after the last whole cell of the range show in the text column only.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

struct KWTextRowFormat {
    enum class Unit { Byte, Half, Word, Float, Double, Ascii } unit = Unit::Byte;
    enum class Radix { Hex, Signed, Unsigned, Octal, Binary } radix = Radix::Hex;
};

// From a dump command (DB DW DD DS DL DA) and a radix option (/H /D /U /O /B; ignored by DS, DL and DA);
// nothing for others.
std::optional<KWTextRowFormat> TextRowFormatOf(std::u16string_view dump, std::u16string_view radix);

std::string TextRows(const KWTextRowFormat& format, uint64_t address, const KWBytes& bytes);

} // namespace kwtarget
