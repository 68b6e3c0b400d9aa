// The rows of a memory dump as the memory windows and the command window show them. A mode names the
// unit of a cell (the dump command DB DW DD DS DL DA), the radix, the columns of a row and whether
// rows carry the marks of changed cells. Rows are aligned from the start of their area: row k starts
// at k x row bytes, and the area's last row may be shorter.
//
// A row's content is the address ("%08X"), then each cell after one blank, right-aligned to the cell
// width of its unit and radix, then two blanks and one character a byte (the text column). The ASCII
// unit has the address, one blank and one character a byte, nothing else. A cell whose bytes cannot
// be read is "?" to its width, and its bytes "?" in the text column.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

enum class KWDumpUnit { Byte, Word, DoubleWord, Float, Double, Ascii };
enum class KWDumpRadix { Hex, Signed, Unsigned, Octal, Binary };

struct KWDumpMode {
    KWDumpUnit unit = KWDumpUnit::Byte;
    KWDumpRadix radix = KWDumpRadix::Hex;
    int columns = 16;   // as asked; binary radix shows one cell a row whatever it says
    bool marks = false; // ",/M": rows carry the ranges of the cells changed since the reference

    // The bytes of one value of the unit.
    int UnitBytes() const;
    int CellsPerRow() const;
    uint32_t RowBytes() const { return uint32_t(CellsPerRow() * UnitBytes()); }
    // Characters of one cell.
    int CellWidth() const;
    // Where cell k starts in a row's content (UTF-16 units).
    std::size_t CellStart(int cell) const;
    // Where the text column starts in a row of cells cells; npos for the ASCII unit, which has none.
    std::size_t TextStart() const;
    bool operator==(const KWDumpMode&) const = default;
};

// The most columns a row of the unit may have.
int MaxColumns(KWDumpUnit unit);
// The mode of "<dump>,<radix>,/C<hex columns>[,/M]" (DB DW DD DS DL DA; /H /D /U /O /B); the radix
// and the columns may be left out (hexadecimal; 16 bytes of a row, 64 characters for DA). Nothing,
// with the reason translated in error, for anything else (DI too).
std::optional<KWDumpMode> ParseDumpMode(const std::vector<std::u16string>& words, std::u16string& error);
// The mode the command window's dump command stands for: hexadecimal, DB 16 columns, DW 8, DD 4,
// DS and DL 1, DA 64 characters. Nothing for a word that is none of them ("D" is DB).
std::optional<KWDumpMode> CommandWindowMode(std::u16string_view dump);

// The memory rows are over: the memory window's is the whole 4 GiB, the RAM monitor's its area.
struct KWRowArea {
    uint64_t start = 0;
    uint64_t bytes = uint64_t(1) << 32;
};

// A row: its first address and its bytes (the row bytes, fewer for the area's last row).
struct KWDumpRow {
    uint32_t start = 0;
    uint32_t length = 0;
};

// The number of rows of area.
uint64_t RowCount(const KWDumpMode& mode, const KWRowArea& area);
// The position of the row holding address (the first or the last row for an address outside area).
uint64_t RowHolding(const KWDumpMode& mode, const KWRowArea& area, uint64_t address);
// count rows from the row holding address on (fewer at the area's end), or with back count rows
// ending with it (fewer at its start), in address order.
std::vector<KWDumpRow> RowsAround(const KWDumpMode& mode, const KWRowArea& area, uint64_t address, uint64_t count, bool back);

// Bytes of memory as read: readable[i] tells whether bytes[i] could be read.
struct KWMemorySpan {
    uint64_t address = 0;
    std::vector<uint8_t> bytes;
    std::vector<bool> readable;
};

// The content of the row starting at rowStart with the bytes [rowStart, rowStart + length) of span
// (length: the row bytes, less for the area's last row; cells of a short row past its end, and a
// cell cut by it, are blanks, so that the text column lines up).
std::u16string RowContent(const KWDumpMode& mode, uint32_t rowStart, uint32_t length, const KWMemorySpan& span);
// The ranges "start,length;..." of the row's cells (and their characters in the text column) whose
// bytes differ from reference's; empty when none. A byte that either could not read is no change: a
// reference taken where nothing could be read marks nothing.
std::u16string ChangedRanges(const KWDumpMode& mode, uint32_t rowStart, uint32_t length, const KWMemorySpan& span,
                             const KWMemorySpan& reference);

} // namespace kwtarget
