/*
 * Parses a dump command and radix option into a row format, then renders a byte range as
 * memory-window text rows. TextRowFormatOf fixes the unit and the radix. TextRows walks the bytes
 * a row at a time; for each cell, CellText reads a little-endian value through ValueAt and writes
 * it with Digits or FloatText, right-aligned to CellWidth. BytesOfUnit gives both the cell stride
 * and the value width, so it must agree with the unit table of TextRowFormatOf. No state is kept
 * between calls.
 */
#include "components/target/memory/MemoryTextRows.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"

#include <cstdio>

namespace kwtarget {

namespace {

using Unit = KWTextRowFormat::Unit;
using Radix = KWTextRowFormat::Radix;

// Bytes in a row for every format except binary, float and double, which TextRows gives one cell a
// row.
constexpr std::size_t kRowBytes = 16;

// Cell size in bytes. ASCII counts as one, so its rows advance byte by byte. TextRows uses it as
// the cell stride and CellText as the value width.
int BytesOfUnit(Unit unit) {
    switch (unit) {
    case Unit::Byte:
    case Unit::Ascii: return 1;
    case Unit::Half: return 2;
    case Unit::Word:
    case Unit::Float: return 4;
    case Unit::Double: return 8;
    }
    // Reached only for a value outside the enumeration; one byte keeps the row loop advancing.
    return 1;
}

// The cell widths of the memory window, by radix (hexadecimal, decimal, octal, binary).
int CellWidth(const KWTextRowFormat& format) {
    if (format.unit == Unit::Float)
        return 39;
    if (format.unit == Unit::Double)
        return 51;
    static constexpr int kWidths[3][4] = {{2, 4, 3, 21}, {4, 6, 6, 39}, {9, 11, 11, 75}};
    // Byte takes row 0, Half row 1 and any other unit row 2; Float and Double have already
    // returned above.
    const int row = format.unit == Unit::Byte ? 0 : format.unit == Unit::Half ? 1 : 2;
    switch (format.radix) {
    case Radix::Hex: return kWidths[row][0];
    case Radix::Signed:
    case Radix::Unsigned: return kWidths[row][1];
    case Radix::Octal: return kWidths[row][2];
    case Radix::Binary: return kWidths[row][3];
    }
    return 2;
}

// Builds the digits most significant first by prepending each remainder. The do-while gives "0"
// for a zero value. Example: 10 in base 8 with minimum 3 gives "12", padded to "012".
std::string Digits(uint64_t value, unsigned base, int minimum) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789ABCDEF"[value % base]);
        value /= base;
    } while (value != 0);
    if (int(digits.size()) < minimum)
        digits.insert(0, std::size_t(minimum) - digits.size(), '0');
    return digits;
}

// Float and double cells go through FloatText on a copy of their bytes. Integers are read as a
// width-byte little-endian value and written in the radix. Hex pads to two digits a byte, octal to
// (bits+2)/3 digits and binary to all bits, so these cells always show their full digit count.
std::string CellText(const KWTextRowFormat& format, const KWBytes& bytes, std::size_t offset) {
    const int width = BytesOfUnit(format.unit);
    if (format.unit == Unit::Float || format.unit == Unit::Double)
        return Utf16ToUtf8(FloatText(KWBytes(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset) + width)));
    const uint64_t value = ValueAt(bytes, offset, width);
    const int bits = 8 * width;
    switch (format.radix) {
    case Radix::Hex: return Digits(value, 16, 2 * width);
    case Radix::Unsigned: return Digits(value, 10, 1);
    case Radix::Signed: {
        // Sign-extends from the cell's width by shifting its top bit into bit 63 and shifting back
        // arithmetically. Example: byte 0xFE becomes -2 and prints "-2".
        const int64_t signedValue = int64_t(value << (64 - bits)) >> (64 - bits);
        return signedValue < 0 ? "-" + Digits(uint64_t(-signedValue), 10, 1) : Digits(value, 10, 1);
    }
    case Radix::Octal: return Digits(value, 8, (bits + 2) / 3);
    case Radix::Binary: return Digits(value, 2, bits);
    }
    return {};
}

// Printable ASCII shows as itself and any other byte as a dot in the text column.
char Shown(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E ? char(byte) : '.'; }

} // namespace

// Matches the lower-cased command and option against the tables. The radix is required only for
// integer units. For float, double and ASCII the radix is reset to Hex, which keeps TextRows from
// giving them the one-cell binary rows.
std::optional<KWTextRowFormat> TextRowFormatOf(std::u16string_view dump, std::u16string_view radix) {
    static constexpr struct {
        const char16_t* name;
        Unit unit;
    } kUnits[] = {{u"db", Unit::Byte}, {u"dw", Unit::Half}, {u"dd", Unit::Word}, {u"ds", Unit::Float}, {u"dl", Unit::Double}, {u"da", Unit::Ascii}};
    static constexpr struct {
        const char16_t* name;
        Radix radix;
    } kRadixes[] = {{u"/h", Radix::Hex}, {u"/d", Radix::Signed}, {u"/u", Radix::Unsigned}, {u"/o", Radix::Octal}, {u"/b", Radix::Binary}};
    KWTextRowFormat format;
    const std::u16string unit = ToLowerAscii(dump), base = ToLowerAscii(radix);
    bool knownUnit = false, knownRadix = false;
    for (const auto& entry : kUnits)
        if (unit == entry.name)
            format.unit = entry.unit, knownUnit = true;
    for (const auto& entry : kRadixes)
        if (base == entry.name)
            format.radix = entry.radix, knownRadix = true;
    // Example: "DS" with "/x" still yields a float format, while "DB" with "/x" yields nothing.
    const bool radixMatters = format.unit == Unit::Byte || format.unit == Unit::Half || format.unit == Unit::Word;
    if (!knownUnit || (radixMatters && !knownRadix))
        return std::nullopt;
    if (!radixMatters)
        format.radix = Radix::Hex;
    return format;
}

// Emits one line a row: the low 32 bits of address + row as eight hex digits, the cells, then the
// text column. A cell starts only while a whole unit fits before the row's end, so a trailing
// partial unit shows only in the text column. Example: a Word row of 16 bytes gives four cells,
// and a last row of 6 bytes gives one cell and six characters. Empty bytes give an empty string.
std::string TextRows(const KWTextRowFormat& format, uint64_t address, const KWBytes& bytes) {
    const std::size_t unit = std::size_t(BytesOfUnit(format.unit));
    // Binary, double and float rows each hold exactly one cell; all other rows hold 16 bytes.
    const std::size_t rowBytes = format.radix == Radix::Binary ? unit : format.unit == Unit::Double ? 8 : format.unit == Unit::Float ? 4 : kRowBytes;
    const int width = CellWidth(format);
    std::string text;
    char head[16];
    for (std::size_t row = 0; row < bytes.size(); row += rowBytes) {
        const std::size_t end = std::min(row + rowBytes, bytes.size());
        // head holds the eight digits and the terminator; the mask keeps addresses above 32 bits
        // to eight digits.
        std::snprintf(head, sizeof head, "%08llX", static_cast<unsigned long long>((address + row) & 0xFFFFFFFFu));
        text += head;
        if (format.unit == Unit::Ascii) {
            text += ' ';
            for (std::size_t i = row; i < end; ++i)
                text += Shown(bytes[i]);
            text += '\n';
            continue;
        }
        for (std::size_t cell = row; cell + unit <= end; cell += unit) {
            const std::string value = CellText(format, bytes, cell);
            text += ' ';
            // Pads on the left to the column width; a value as long or longer is written whole
            // without padding.
            if (int(value.size()) < width)
                text.append(std::size_t(width) - value.size(), ' ');
            text += value;
        }
        // Two blanks separate the last cell from the text column.
        text += "  ";
        for (std::size_t i = row; i < end; ++i)
            text += Shown(bytes[i]);
        text += '\n';
    }
    return text;
}

} // namespace kwtarget
