// The memory window's display: the mode text the debugger is told, columns remembered per unit and
// their limits, binary's single column, and where a cell lies in a row's text.
#include "debugwin/MemDisplayMode.h"

#include <gtest/gtest.h>

namespace {

// Shortens each check to the text the debugger is told for a mode.
std::u16string Mode(const CMemDisplayMode& mode) { return mode.ModeText().Text(); }

TEST(MemDisplayMode, ModeTextNamesUnitRadixAndColumns) {
    struct Case {
        std::u16string_view unit, radix;
        std::u16string expected;
    };
    // The unit picks DB, DW, DD, DS, DL or DA and the radix /H, /D, /U, /O or /B. Floats and ASCII
    // send /H whatever the radix. The column count goes in hex (16 → /C10, 64 → /C40), and unknown
    // names leave a fresh mode's DB,/H,/C10.
    const Case cases[] = {
        {u"1_byte_display", u"Hexadecimal", u"DB,/H,/C10"},
        {u"2_byte_display", u"Signed_decimal", u"DW,/D,/C8"},
        {u"4_byte_display", u"Unsigned_decimal", u"DD,/U,/C4"},
        {u"1_byte_display", u"Octal", u"DB,/O,/C10"},
        {u"4_byte_display", u"Binary", u"DD,/B,/C1"},
        {u"Short_Float", u"Signed_decimal", u"DS,/H,/C1"}, // no radix applies to floats
        {u"Long_float", u"Hexadecimal", u"DL,/H,/C1"},
        {u"ASCII", u"Octal", u"DA,/H,/C40"},
        {u"no such unit", u"no such radix", u"DB,/H,/C10"},
    };
    for (const Case& c : cases) {
        CMemDisplayMode mode;
        mode.SetUnitByName(c.unit);
        mode.SetRadixByName(c.radix);
        EXPECT_EQ(Mode(mode), c.expected) << std::string(c.unit.begin(), c.unit.end());
    }
    CMemDisplayMode mode;
    mode.SetUnit(2);
    // Unit 2 shows as DW, and the unknown name leaves it there.
    mode.SetUnitByName(u"Half_byte"); // keeps the unit before it
    EXPECT_EQ(Mode(mode), u"DW,/H,/C8");
    mode.SetUnit(7); // reachable only by number
    EXPECT_EQ(Mode(mode), u"DI,/H,/C1");
    // Passing true appends /M to the same text.
    EXPECT_EQ(mode.ModeText(true).Text(), u"DI,/H,/C1,/M");
}

TEST(MemDisplayMode, ColumnsAreRememberedPerUnitWithinTheirLimits) {
    CMemDisplayMode mode;
    mode.SetUnitByName(u"4_byte_display");
    ASSERT_TRUE(mode.SetColumns(8));
    mode.SetUnitByName(u"1_byte_display");
    // Each unit keeps its own count: one-byte display still has its 16 while four-byte display
    // keeps the 8 set above.
    EXPECT_EQ(mode.Columns(), 16);
    mode.SetUnitByName(u"4_byte_display");
    EXPECT_EQ(mode.Columns(), 8);
    EXPECT_EQ(Mode(mode), u"DD,/H,/C8");

    const std::pair<const char16_t*, int> limits[] = {{u"1_byte_display", 32},
                                                      {u"2_byte_display", 30},
                                                      {u"4_byte_display", 15},
                                                      {u"ASCII", 127},
                                                      {u"Short_Float", 1}};
    // For each unit, 0 and one past its limit are refused and leave the count as it was, while the
    // limit itself is taken. Short_Float allows only 1.
    for (const auto& [unit, most] : limits) {
        mode.SetUnitByName(unit);
        const int before = mode.Columns();
        EXPECT_FALSE(mode.SetColumns(0));
        EXPECT_FALSE(mode.SetColumns(most + 1));
        EXPECT_EQ(mode.Columns(), before);
        EXPECT_TRUE(mode.SetColumns(most));
    }
}

TEST(MemDisplayMode, BinaryShowsOneColumnAndDisablesChanges) {
    CMemDisplayMode mode;
    mode.SetUnitByName(u"2_byte_display");
    ASSERT_TRUE(mode.SetColumns(6));
    mode.SetRadixByName(u"Binary");
    EXPECT_EQ(mode.Columns(), 1);
    // One column of one two-byte unit gives two bytes per row.
    EXPECT_EQ(mode.RowBytes(), 2); // one cell, the whole unit
    EXPECT_EQ(mode.CellWidth(), 39);
    EXPECT_FALSE(mode.DataChangeEnabled());
    EXPECT_FALSE(mode.ColumnChangeEnabled());
    EXPECT_TRUE(mode.BinaryEnabled());
    mode.SetRadixByName(u"Hexadecimal");
    // Binary only hides the remembered count: the 6 set before it comes back.
    EXPECT_EQ(mode.Columns(), 6);
    EXPECT_TRUE(mode.DataChangeEnabled());

    mode.SetUnitByName(u"Short_Float");
    EXPECT_FALSE(mode.BinaryEnabled());
    EXPECT_FALSE(mode.RadixEnabled());
    EXPECT_FALSE(mode.ColumnChangeEnabled());
}

// "00000010 01 02 ... 10  ................": cell k at 9 + k x (width + 1), the text column after two
// blanks; a position there counts for its byte's cell.
TEST(MemDisplayMode, PositionsInARowFindTheirCell) {
    CMemDisplayMode bytes;
    CMemDisplayMode words;
    words.SetUnitByName(u"4_byte_display");
    CMemDisplayMode ascii;
    ascii.SetUnitByName(u"ASCII");
    struct Case {
        const CMemDisplayMode& mode;
        int position;
        std::optional<int> cell;
    };
    // One-byte cells sit at 9 + 3k, so position 11 still counts for cell 0 and 12 starts cell 1.
    // The text column begins two blanks after the last cell at 54–55, so 58 is byte 0 and 73 byte
    // 15. Four-byte cells start at 9 + 10k, so text begins at 50 and 58 is byte 8, in cell 2.
    // ASCII cells take one position each from 9, so 72 is the last of 64.
    const Case cases[] = {
        {bytes, 8, std::nullopt},
        {bytes, 9, 0},
        {bytes, 11, 0},
        {bytes, 12, 1},
        {bytes, 55, 15},
        {bytes, 57, std::nullopt},
        {bytes, 58, 0},
        {bytes, 73, 15},
        {bytes, 74, std::nullopt},
        {words, 19, 1},
        {words, 49, std::nullopt},
        {words, 51, 0},
        {words, 58, 2},
        {ascii, 9, 0},
        {ascii, 72, 63},
        {ascii, 73, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mode.CellAt(c.position), c.cell) << "position " << c.position;
    // 9 + 15 × 3 = 54 for bytes. For four-byte cells, 9 + 3 × 10 = 39.
    EXPECT_EQ(bytes.CellStart(15), 54);
    EXPECT_EQ(words.CellStart(3), 39);
}

} // namespace
