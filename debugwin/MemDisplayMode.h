// How a memory window shows memory: the unit of a cell (one, two, four bytes, floats, ASCII), the
// radix, and the number of columns, remembered per unit. It gives the mode text the debugger is told
// before each fetch ("DB,/H,/C10") and the layout of the rows it answers: the address "%08X", then per
// cell one blank and the cell right-aligned to its width, then two blanks and one character a byte
// (ASCII rows: the address, one blank, one character a byte).
#pragma once

#include "core/KWStr.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class KWMemUnit : int32_t { HalfByte = 0, Byte, Word, Dword, ShortFloat, LongFloat, Ascii, Instruction };
enum class KWMemRadix : int32_t { Hex = 0, Signed, Unsigned, Octal, Binary };

struct KWMemUnitInfo {
    const char16_t* dump;   // the dump command (DB ...)
    const char16_t* change; // the change command (EB ...)
    int32_t bytes;          // bytes per cell
    int32_t maxColumns;
    int32_t defaultColumns;
    std::array<int32_t, 4> widths; // hexadecimal, decimal, octal, binary
};

class CMemDisplayMode {
public:
    CMemDisplayMode();

    // Unit 0 (half byte) keeps the commands and widths of the unit before it; a number outside 0..7
    // means one byte.
    void SetUnit(int32_t unit);
    // By the menu item's name ("1_byte_display" ...); a name not known means one byte.
    void SetUnitByName(std::u16string_view name);
    void SetRadix(int32_t radix);
    // By the menu item's name ("Hexadecimal" ...); a name not known means hexadecimal.
    void SetRadixByName(std::u16string_view name);
    // One byte, hexadecimal, every unit's columns as at first.
    void Reset();

    KWMemUnit Unit() const { return m_unit; }
    KWMemRadix Radix() const { return m_radix; }
    const KWMemUnitInfo& Info() const;
    bool IsBinary() const { return m_radix == KWMemRadix::Binary && HasRadix(); }

    bool IsFloat() const { return m_shape == KWMemUnit::ShortFloat || m_shape == KWMemUnit::LongFloat; }
    bool IsAscii() const { return m_shape == KWMemUnit::Ascii; }
    // Whether the radix applies: not to floats and ASCII.
    bool HasRadix() const;
    // The radix the rows are shown in (hexadecimal where no radix applies).
    KWMemRadix ShownRadix() const { return HasRadix() ? m_radix : KWMemRadix::Hex; }
    // The digits' base of the shown radix: 16, 10, 8 or 2.
    int32_t Base() const;
    // Bytes of one cell; in binary a cell is one whole unit.
    int32_t BytesPerCell() const { return Info().bytes; }
    // Columns shown: the unit's remembered count, one in binary.
    int32_t Columns() const;
    int32_t MaxColumns() const { return Info().maxColumns; }
    // Stores the column count for the current unit: false (nothing changed) outside 1..MaxColumns.
    bool SetColumns(int32_t columns);
    // Bytes a row holds.
    int32_t RowBytes() const { return Columns() * BytesPerCell(); }
    // Characters of one cell in the rows.
    int32_t CellWidth() const;

    // "/H", "/D", "/U", "/O" or "/B": the shown radix as the debugger's commands take it.
    CKWStr RadixOption() const;
    // "DB,/H,/C10": the dump command, the radix option, the columns in hexadecimal; ",/M" when marked.
    CKWStr ModeText(bool marked = false) const;
    // The size argument of KWMemRead: the bytes of a cell, "/FLOAT" or "/DOUBLE".
    CKWStr ReadSize() const;

    // The row text's layout. The cell a position of a row's text falls in (the text column counts for
    // the cell its byte belongs to); none before the first cell or past the row.
    std::optional<int32_t> CellAt(int32_t position) const;
    // Where cell k starts in a row's text, and how wide it is.
    int32_t CellStart(int32_t cell) const;

    // The answers the pop-up menu asks for.
    bool RadixEnabled() const { return HasRadix(); }       // "Cardinal"
    bool BinaryEnabled() const;                            // "Binary"
    bool DataChangeEnabled() const { return !IsBinary(); } // "DMWhenBinary"
    bool ColumnChangeEnabled() const;                      // "ChangeCol"

private:
    KWMemUnit m_unit = KWMemUnit::Byte;
    KWMemUnit m_shape = KWMemUnit::Byte; // the unit whose commands and widths apply (half byte keeps one)
    KWMemRadix m_radix = KWMemRadix::Hex;
    std::array<int32_t, 8> m_columns{};
};
