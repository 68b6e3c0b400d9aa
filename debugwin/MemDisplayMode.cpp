/*
 * Keeps a memory window's unit, radix and per-unit column counts, and derives from them the
 * debugger's mode text, the read size and the character layout of each row. A table indexed by
 * unit supplies the commands, cell bytes, column limits and the widths per radix. m_shape picks
 * the table row, which lets the half byte unit borrow the row of the unit chosen before it.
 * CellStart and CellAt map between cells and positions in the row text, so clicks and text
 * differences can be traced back to cells.
 */
#include "MemDisplayMode.h"

#include "MemValueText.h"

#include "core/KWNoCase.h"

#include <algorithm>
#include <iterator>

namespace {

// By unit number; the half byte (0) has no row of its own.
constexpr KWMemUnitInfo kUnits[] = {
    {u"DB", u"EB", 1, 32, 16, {2, 4, 3, 21}},  // 0: stands in until a unit is chosen
    {u"DB", u"EB", 1, 32, 16, {2, 4, 3, 21}},  // one byte
    {u"DW", u"EW", 2, 30, 8, {4, 6, 6, 39}},   // two bytes
    {u"DD", u"ED", 4, 15, 4, {9, 11, 11, 75}}, // four bytes
    {u"DS", u"ES", 4, 1, 1, {39, 39, 39, 39}}, // short float
    {u"DL", u"EL", 8, 1, 1, {51, 51, 51, 51}}, // long float
    {u"DA", u"EA", 1, 127, 64, {32, 32, 32, 32}}, {u"DI", u"E", 1, 1, 1, {21, 21, 21, 21}},
};

// Indexed by unit number, so the index of a matched name is the unit; there is no name for unit 7,
// which only a number reaches.
constexpr const char16_t* kUnitNames[] = {u"Half_byte",      u"1_byte_display", u"2_byte_display",
                                          u"4_byte_display", u"Short_Float",    u"Long_float",
                                          u"ASCII"};
// In KWMemRadix order, as kRadixOptions below is, so one index ties together the menu name, the
// enum and the debugger's option.
constexpr const char16_t* kRadixNames[] = {u"Hexadecimal", u"Signed_decimal", u"Unsigned_decimal", u"Octal",
                                           u"Binary"};
constexpr const char16_t* kRadixOptions[] = {u"/H", u"/D", u"/U", u"/O", u"/B"};

template <std::size_t N>
int32_t IndexOfName(const char16_t* const (&names)[N], std::u16string_view name, int32_t fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (NoCaseEqual{}(name, names[i]))
            return int32_t(i);
    return fallback;
}

} // namespace

CMemDisplayMode::CMemDisplayMode() { Reset(); }

void CMemDisplayMode::Reset() {
    // Each unit gets its own default from the table, so a count set for one unit is never carried
    // over to another.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i] = kUnits[i].defaultColumns;
    m_unit = m_shape = KWMemUnit::Byte;
    m_radix = KWMemRadix::Hex;
}

void CMemDisplayMode::SetUnit(int32_t unit) {
    if (unit < 0 || unit >= int32_t(std::size(kUnits)))
        unit = int32_t(KWMemUnit::Byte);
    m_unit = KWMemUnit(unit);
    // Half byte changes only m_unit; m_shape stays on the previous unit, so that unit's commands,
    // widths and columns still apply.
    if (m_unit != KWMemUnit::HalfByte)
        m_shape = m_unit;
}

void CMemDisplayMode::SetUnitByName(std::u16string_view name) { SetUnit(IndexOfName(kUnitNames, name, 1)); }

void CMemDisplayMode::SetRadix(int32_t radix) {
    m_radix = radix >= 0 && radix < int32_t(std::size(kRadixNames)) ? KWMemRadix(radix) : KWMemRadix::Hex;
}

void CMemDisplayMode::SetRadixByName(std::u16string_view name) {
    SetRadix(IndexOfName(kRadixNames, name, 0));
}

// Looked up by shape, not by unit, so the half byte unit reports the borrowed row.
const KWMemUnitInfo& CMemDisplayMode::Info() const { return kUnits[std::size_t(m_shape)]; }

bool CMemDisplayMode::HasRadix() const {
    // The instruction unit takes a radix, but BinaryEnabled below leaves it out.
    return m_shape == KWMemUnit::Byte || m_shape == KWMemUnit::Word || m_shape == KWMemUnit::Dword ||
           m_shape == KWMemUnit::Instruction;
}

int32_t CMemDisplayMode::Base() const {
    switch (ShownRadix()) {
    case KWMemRadix::Signed:
    case KWMemRadix::Unsigned: return 10;
    case KWMemRadix::Octal: return 8;
    case KWMemRadix::Binary: return 2;
    case KWMemRadix::Hex: break;
    }
    return 16;
}

// A binary row holds one cell whatever count is remembered; that count is kept for when binary is
// left.
int32_t CMemDisplayMode::Columns() const { return IsBinary() ? 1 : m_columns[std::size_t(m_shape)]; }

bool CMemDisplayMode::SetColumns(int32_t columns) {
    // Checked against the current shape's limit, e.g. 32 for one byte and 1 for either float.
    if (columns < 1 || columns > MaxColumns())
        return false;
    m_columns[std::size_t(m_shape)] = columns;
    return true;
}

int32_t CMemDisplayMode::CellWidth() const {
    // ASCII cells take no blank between them either; see CellStart.
    if (m_shape == KWMemUnit::Ascii)
        return 1; // one character a byte
    switch (ShownRadix()) {
    case KWMemRadix::Hex: return Info().widths[0];
    case KWMemRadix::Signed:
    case KWMemRadix::Unsigned: return Info().widths[1];
    case KWMemRadix::Octal: return Info().widths[2];
    case KWMemRadix::Binary: return Info().widths[3];
    }
    return Info().widths[0];
}

CKWStr CMemDisplayMode::ModeText(bool marked) const {
    CKWStr text(Info().dump);
    text += u",";
    text += RadixOption().View();
    text += u",/C";
    // The columns go in hexadecimal: one byte in hex with 16 columns gives "DB,/H,/C10".
    text += kwmemtext::Hex(uint32_t(Columns()));
    if (marked)
        text += u",/M";
    return text;
}

// Indexed by the shown radix, so floats and ASCII always send "/H".
CKWStr CMemDisplayMode::RadixOption() const { return CKWStr(kRadixOptions[std::size_t(ShownRadix())]); }

CKWStr CMemDisplayMode::ReadSize() const {
    if (m_shape == KWMemUnit::ShortFloat)
        return CKWStr(u"/FLOAT");
    if (m_shape == KWMemUnit::LongFloat)
        return CKWStr(u"/DOUBLE");
    // Other units send their cell size as a number, e.g. 4 for four bytes.
    return CKWStr(BytesPerCell());
}

// Row text: 8 address characters, then per cell a blank and the cell; then two blanks and the text
// column, one character a byte. ASCII rows: the address, a blank, one character a byte.
int32_t CMemDisplayMode::CellStart(int32_t cell) const {
    // For example, one byte in hex (width 2) puts cell 0 at 9 and cell 3 at 9 + 3 * 3 = 18; ASCII
    // cells are adjacent, so cell 3 is at 12.
    return 9 + cell * (CellWidth() + (m_shape == KWMemUnit::Ascii ? 0 : 1));
}

std::optional<int32_t> CMemDisplayMode::CellAt(int32_t position) const {
    const int32_t columns = Columns();
    // Positions 0..8 are the address and the blank after it.
    if (position < 9)
        return std::nullopt;
    if (m_shape == KWMemUnit::Ascii) {
        const int32_t cell = position - 9;
        return cell < columns ? std::optional<int32_t>(cell) : std::nullopt;
    }
    // One byte, hex, 16 columns: cellsEnd is 57. Position 11, the blank after cell 0, gives (11 -
    // 9) / 3 = 0, so a cell's trailing blank counts for that cell. Position 57 is no cell, and the
    // text column starts at 58.
    const int32_t cellsEnd = CellStart(columns); // the first of the two blanks after the last cell + 1
    if (position < cellsEnd)
        return (position - 9) / (CellWidth() + 1);
    const int32_t textStart = cellsEnd + 1;
    if (position < textStart)
        return std::nullopt;
    const int32_t byte = position - textStart;
    // Text characters map back by byte: in two-byte mode, byte 5 of the text column falls in cell
    // 2, and positions past the row's bytes give none.
    return byte < RowBytes() ? std::optional<int32_t>(byte / BytesPerCell()) : std::nullopt;
}

bool CMemDisplayMode::BinaryEnabled() const {
    // Only the integer units; floats, ASCII and the instruction unit cannot be shown in binary.
    return m_shape == KWMemUnit::Byte || m_shape == KWMemUnit::Word || m_shape == KWMemUnit::Dword;
}

bool CMemDisplayMode::ColumnChangeEnabled() const {
    // Half byte is tested by m_unit because its shape can be any unit; the others are tested by
    // shape, so floats and the instruction unit never offer a column change.
    const bool unitHasColumns = m_unit == KWMemUnit::HalfByte || m_shape == KWMemUnit::Byte ||
                                m_shape == KWMemUnit::Word || m_shape == KWMemUnit::Dword ||
                                m_shape == KWMemUnit::Ascii;
    return unitHasColumns && !IsBinary();
}
