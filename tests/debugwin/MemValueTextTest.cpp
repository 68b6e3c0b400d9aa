// What a typed value becomes on the change command's line, and how KWMemRead's hexadecimal answer is
// shown in the window's radix.
#include "debugwin/MemValueText.h"

#include <gtest/gtest.h>

namespace {

// Builds a display mode from a unit name and a radix name, the same strings the window's scripts
// use, so that each case below can state its mode as two strings.
CMemDisplayMode ModeOf(const char16_t* unit, const char16_t* radix) {
    CMemDisplayMode mode;
    mode.SetUnitByName(unit);
    mode.SetRadixByName(radix);
    return mode;
}

// The cases give these rules. A number that fits the unit becomes its two's-complement
// hexadecimal: -1 in two bytes is 0xFFFF. A signed number too large for the unit is passed on as
// typed. Text that does not parse in the radix, such as "8" in octal, is quoted. Hexadecimal 100
// in one byte is not rejected here. Float units pass the text on, trimmed. ASCII is quoted with
// each inner quote doubled.
TEST(MemValueText, TypedValuesBecomeTheChangeArgument) {
    struct Case {
        const char16_t* unit;
        const char16_t* radix;
        const char16_t* typed;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"2_byte_display", u"Signed_decimal", u"-1", u"0xFFFF"},
        {u"1_byte_display", u"Signed_decimal", u"-128", u"0x80"},
        {u"1_byte_display", u"Signed_decimal", u"-129", u"-129"}, // does not fit: the debugger refuses
        {u"1_byte_display", u"Hexadecimal", u" 55 ", u"0x55"},
        {u"1_byte_display", u"Hexadecimal", u"0x7f", u"0x7F"},
        {u"1_byte_display", u"Hexadecimal", u"100", u"0x100"},
        {u"1_byte_display", u"Hexadecimal", u"1+", u"\"1+\""},
        {u"1_byte_display", u"Signed_decimal", u"12a", u"\"12a\""},
        {u"1_byte_display", u"Octal", u"377", u"0xFF"},
        {u"1_byte_display", u"Octal", u"8", u"\"8\""},
        {u"4_byte_display", u"Unsigned_decimal", u"4294967295", u"0xFFFFFFFF"},
        {u"4_byte_display", u"Unsigned_decimal", u"-2", u"0xFFFFFFFE"},
        {u"Short_Float", u"Hexadecimal", u" 1.5e3", u"1.5e3"},
        {u"Long_float", u"Hexadecimal", u"-0.25", u"-0.25"},
        {u"ASCII", u"Hexadecimal", u"Hi, there", u"\"Hi, there\""},
        {u"ASCII", u"Hexadecimal", u"say \"hi\"", u"\"say \"\"hi\"\"\""}, // as the debugger splits it
    };
    // The failure message turns each char16_t unit into a char, which is enough for the ASCII
    // inputs used here.
    for (const Case& c : cases)
        EXPECT_EQ(kwmemtext::ChangeArgument(c.typed, ModeOf(c.unit, c.radix)).Text(), c.expected)
            << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
}

// The debugger answers in hexadecimal, and the unit and radix decide how that answer is shown. For
// example, FFFF as a signed two-byte value is -1. One-byte hexadecimal is padded to two digits.
// For four bytes in octal, hex 8 is octal 10, padded to the 11 octal digits that 32 bits need.
TEST(MemValueText, ReadValuesAreShownInTheRadix) {
    struct Case {
        const char16_t* unit;
        const char16_t* radix;
        const char16_t* answer;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"2_byte_display", u"Signed_decimal", u"FFFF", u"-1"},
        {u"1_byte_display", u"Hexadecimal", u"7", u"07"},
        {u"1_byte_display", u"Unsigned_decimal", u"FF", u"255"},
        {u"4_byte_display", u"Octal", u"8", u"00000000010"},
        {u"Short_Float", u"Hexadecimal", u"1.5", u"1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kwmemtext::ShownValue(c.answer, ModeOf(c.unit, c.radix)).Text(), c.expected);
}

} // namespace
