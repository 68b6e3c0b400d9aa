// How the watch values are written: GDB's format for an item's radix, and the texts of scalars the
// component renders itself (values read while the program runs, locals listed by the frame, unsigned
// decimals GDB has no format for), in the same layout GDB uses for that format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// GDB's format ("natural", "decimal", "hexadecimal", "octal", "binary") for an item's own radix ("DEC",
// "UDEC", "OCT", "BIN", "HEX", any case), or for the window's radix ("MIX", "DEC", "HEX") when the item
// has none. UDEC reads hexadecimal: the value is printed as an unsigned decimal by UnsignedDecimal.
std::string GdbFormat(std::u16string_view itemRadix, std::u16string_view windowRadix);
bool IsUnsignedDecimal(std::u16string_view itemRadix);

// What kind of scalar a C type text names (qualifiers ignored); Other for aggregates and what the
// component does not render itself.
enum class KWScalarKind { Signed, Unsigned, Char, UnsignedChar, Float, Double, Pointer, Other };
KWScalarKind ScalarKindOf(std::string_view type);

// The text of a scalar of size bytes (raw holds them, little-endian order already applied) in a GDB
// format, as GDB writes it ("97 'a'" for a char in natural, "0x1f" hexadecimal, "017" octal).
std::string ScalarText(uint64_t raw, int size, KWScalarKind kind, std::string_view format);
// A hexadecimal value ("0xfffffffd") as an unsigned decimal ("4294967293"); other texts unchanged.
std::string UnsignedDecimal(std::string_view hexText);
// The number at the start of a value GDB wrote in a format ("0x61", "0141", "-3", "97 'a'"); nothing
// for a text that holds none.
std::optional<uint64_t> NumberIn(std::string_view text, std::string_view format);
// A value GDB wrote in its natural format, in another format; nothing when it cannot be read back
// as a number of that kind (a float in octal, an enumerator's name).
std::optional<std::string> Reformatted(std::string_view natural, std::string_view type, std::string_view format);
// The first "0x..." number of a text GDB wrote ("(int *) 0x20000000 <ticks_ms>"); nothing when it
// holds none.
std::optional<uint64_t> FirstHexIn(std::string_view text);
// The bytes a C scalar type takes on the board (a 32-bit target); 0 when the type is not one it knows.
int ScalarSize(std::string_view type);
// Whether a C type text names a pointer ("struct outer *", "int (*)[10000]", "void (*)(void)") or an
// array ("int [10000]", "int *[3]"): GDB names a pointer's one child "*<parent>", an array's "<index>".
bool IsPointerType(std::string_view type);
bool IsArrayType(std::string_view type);
// Whether the board's bytes of a scalar can be written as GDB wrote its value at the stop (text, in a
// format): not for an enumeration (its enumerators' names), nor for a value that is no number in the
// format (a bool's "true", a type the component does not know), nor for a float in another format than
// natural or decimal.
bool WritableFromBytes(std::string_view text, std::string_view type, std::string_view format);

} // namespace kwtarget
