/*
 * Formats memory as a dump window's rows. A mode parsed from option words (unit, radix, columns,
 * marks) fixes each row's cells, cell width and column positions, with a row starting with its
 * 8-digit hexadecimal address and a blank. RowsAround lays rows over an area, RowContent renders
 * one row from a span of read bytes with right-aligned cells and a text column, and ChangedRanges
 * gives, in that same layout, the character positions of cells and text characters whose bytes
 * differ from a reference span. The column arithmetic in CellStart and TextStart must agree with
 * how RowContent builds the text.
 */
#include "components/target/memory/MemoryRows.h"

#include "components/target/memory/TargetMemory.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>

namespace kwtarget {

namespace {

// What a dump unit fixes: its option name, bytes per cell, the most and the default number of
// columns, and its cell width for each radix.
struct KWUnitTraits {
    const char16_t* dump;
    int bytes;
    int maxColumns;
    int defaultColumns;
    // Indexed by int(KWDumpRadix) in CellWidth, so this order must follow the radix enum's order.
    int widths[5]; // by radix: hexadecimal, signed and unsigned decimal, octal, binary
};

// In the order of KWDumpUnit.
constexpr KWUnitTraits kUnits[] = {
    {u"DB", 1, 32, 16, {2, 4, 4, 3, 21}},
    {u"DW", 2, 30, 8, {4, 6, 6, 6, 39}},
    {u"DD", 4, 15, 4, {9, 11, 11, 11, 75}},
    {u"DS", 4, 1, 1, {39, 39, 39, 39, 39}},
    {u"DL", 8, 1, 1, {51, 51, 51, 51, 51}},
    {u"DA", 1, 127, 64, {1, 1, 1, 1, 1}},
};

constexpr struct {
    const char16_t* option;
    KWDumpRadix radix;
} kRadixes[] = {{u"/H", KWDumpRadix::Hex},   {u"/D", KWDumpRadix::Signed}, {u"/U", KWDumpRadix::Unsigned},
                {u"/O", KWDumpRadix::Octal}, {u"/B", KWDumpRadix::Binary}};

// kUnits is indexed by the enum's value, so its entries must stay in KWDumpUnit's order.
const KWUnitTraits& Traits(KWDumpUnit unit) { return kUnits[int(unit)]; }

bool IsFloat(KWDumpUnit unit) { return unit == KWDumpUnit::Float || unit == KWDumpUnit::Double; }

std::optional<KWDumpUnit> UnitNamed(std::u16string_view dump) {
    for (int i = 0; i < int(std::size(kUnits)); ++i)
        if (SameTextNoCase(dump, kUnits[i].dump))
            return KWDumpUnit(i);
    return std::nullopt;
}

// A number of columns in hexadecimal, as the mode writes it after "/C".
std::optional<int> HexColumns(std::u16string_view digits) {
    // For example, "/C10" asks for 16 columns.
    const std::optional<uint64_t> value = WholeDigits(digits, 16, 4);
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// Digits are produced least significant first into buffer, padded with zeros, then appended in
// reverse. The do-while gives "0" for zero, and 64 slots hold any 64-bit value in base 2; for
// example, 5 in base 2 with minimumDigits 8 gives "00000101".
void AppendDigits(std::u16string& text, uint64_t value, int base, int minimumDigits) {
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t buffer[64];
    int n = 0;
    do {
        buffer[n++] = kDigits[value % uint64_t(base)];
        value /= uint64_t(base);
    } while (value != 0);
    for (; n < minimumDigits; ++n)
        buffer[n] = u'0';
    while (n > 0)
        text += buffer[--n];
}

// The text of a cell's value, before it is right-aligned.
std::u16string CellText(const KWDumpMode& mode, const std::vector<uint8_t>& bytes, std::size_t offset) {
    const int width = mode.UnitBytes();
    if (IsFloat(mode.unit))
        return FloatText(std::vector<uint8_t>(bytes.begin() + std::ptrdiff_t(offset), bytes.begin() + std::ptrdiff_t(offset) + width));
    const uint64_t value = ValueAt(bytes, offset, width);
    const int bits = 8 * width;
    std::u16string text;
    switch (mode.radix) {
    case KWDumpRadix::Hex: AppendDigits(text, value, 16, 2 * width); break;
    case KWDumpRadix::Unsigned: AppendDigits(text, value, 10, 1); break;
    // A cell of 8 bits takes 3 octal digits, 16 bits take 6, and 32 bits take 11.
    case KWDumpRadix::Octal: AppendDigits(text, value, 8, (bits + 2) / 3); break;
    case KWDumpRadix::Binary: AppendDigits(text, value, 2, bits); break;
    case KWDumpRadix::Signed: {
        // Shifting left puts the cell's top bit at bit 63 and the arithmetic shift back extends
        // the sign: byte 0xFF with bits 8 gives -1.
        const int64_t signedValue = int64_t(value << (64 - bits)) >> (64 - bits);
        if (signedValue < 0)
            text += u'-';
        // Negating in unsigned arithmetic gives the magnitude even for the most negative 64-bit
        // value.
        AppendDigits(text, signedValue < 0 ? uint64_t(0) - uint64_t(signedValue) : uint64_t(signedValue), 10, 1);
        break;
    }
    }
    return text;
}

char16_t TextCharacter(const KWMemorySpan& span, std::size_t i) {
    if (!span.readable[i])
        return u'?';
    const uint8_t byte = span.bytes[i];
    // Printable ASCII shows as itself and any other byte as '.', so the text column keeps one
    // character per byte.
    return byte >= 0x20 && byte <= 0x7E ? char16_t(byte) : u'.';
}

// Whether the byte at address differs in the two spans: only bytes read in both can tell.
bool Differs(const KWMemorySpan& a, const KWMemorySpan& b, uint64_t address) {
    // Checks that the address falls inside a span's bytes.
    const auto in = [address](const KWMemorySpan& span) { return address >= span.address && address - span.address < span.bytes.size(); };
    if (!in(a) || !in(b))
        return false;
    const std::size_t i = std::size_t(address - a.address), j = std::size_t(address - b.address);
    return a.readable[i] && b.readable[j] && a.bytes[i] != b.bytes[j];
}

void AppendRange(std::u16string& ranges, std::size_t start, std::size_t length) {
    if (!ranges.empty())
        ranges += u';';
    // Ranges are "start,length" pairs joined by ';', for example "9,2;30,1".
    ranges += Utf8ToUtf16(std::to_string(start) + "," + std::to_string(length));
}

} // namespace

int KWDumpMode::UnitBytes() const { return Traits(unit).bytes; }

// Binary integers get one cell a row whatever the columns; floats and characters keep the columns.
int KWDumpMode::CellsPerRow() const { return radix == KWDumpRadix::Binary && !IsFloat(unit) && unit != KWDumpUnit::Ascii ? 1 : columns; }

int KWDumpMode::CellWidth() const {
    // Floats and characters have no radix.
    return Traits(unit).widths[IsFloat(unit) || unit == KWDumpUnit::Ascii ? 0 : int(radix)];
}

std::size_t KWDumpMode::CellStart(int cell) const {
    // Characters take one position each after the 9-character address prefix (8 digits and a
    // blank).
    if (unit == KWDumpUnit::Ascii)
        return 9 + std::size_t(cell);
    // Each cell takes its width plus one separating blank: with DB in hexadecimal (width 2), cell
    // 3 starts at 9 + 3 * 3 = 18.
    return 9 + std::size_t(cell) * std::size_t(CellWidth() + 1);
}

std::size_t KWDumpMode::TextStart() const {
    // CellStart(CellsPerRow()) falls just past the last cell's separator, and + 1 accounts for the
    // two blanks RowContent puts before the text; the Ascii unit has no separate text column.
    return unit == KWDumpUnit::Ascii ? std::u16string::npos : CellStart(CellsPerRow()) + 1;
}

int MaxColumns(KWDumpUnit unit) { return Traits(unit).maxColumns; }

std::optional<KWDumpMode> ParseDumpMode(const std::vector<std::u16string>& words, std::u16string& error) {
    // The first word must name a unit, and the rest are options in any order, a later radix or /C
    // overriding an earlier one.
    const std::optional<KWDumpUnit> unit = words.empty() ? std::nullopt : UnitNamed(words.front());
    if (!unit) {
        error = CalcMessage(u"MemRows_Bad_Dump", words.empty() ? std::u16string_view() : std::u16string_view(words.front()));
        return std::nullopt;
    }
    KWDumpMode mode;
    mode.unit = *unit;
    mode.columns = Traits(*unit).defaultColumns;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::u16string_view word = words[i];
        const auto radix = std::find_if(std::begin(kRadixes), std::end(kRadixes), [&](const auto& r) { return SameTextNoCase(word, r.option); });
        if (radix != std::end(kRadixes)) {
            mode.radix = radix->radix;
        } else if (SameTextNoCase(word, u"/M")) {
            mode.marks = true;
        } else if (word.size() >= 2 && SameTextNoCase(word.substr(0, 2), u"/C")) {
            const std::optional<int> columns = HexColumns(word.substr(2));
            // For example, DD allows at most 15 columns ("/CF"), so "/C10" (16) is refused with
            // the limit named.
            if (!columns || *columns < 1 || *columns > MaxColumns(*unit)) {
                error = CalcMessage(u"MemRows_Bad_Columns", Utf8ToUtf16(std::to_string(MaxColumns(*unit))) + u": " + std::u16string(word));
                return std::nullopt;
            }
            mode.columns = *columns;
        } else {
            error = CalcMessage(u"MemRows_Bad_Option", word);
            return std::nullopt;
        }
    }
    return mode;
}

std::optional<KWDumpMode> CommandWindowMode(std::u16string_view dump) {
    // A bare "D" is taken as the byte unit; the other units must be named in full, and only the
    // columns are set, to the unit's default.
    const std::optional<KWDumpUnit> unit = SameTextNoCase(dump, u"D") ? KWDumpUnit::Byte : UnitNamed(dump);
    if (!unit)
        return std::nullopt;
    KWDumpMode mode;
    mode.unit = *unit;
    mode.columns = Traits(*unit).defaultColumns;
    return mode;
}

// Rounds up: 20 bytes in rows of 16 give 2 rows.
uint64_t RowCount(const KWDumpMode& mode, const KWRowArea& area) { return (area.bytes + mode.RowBytes() - 1) / mode.RowBytes(); }

uint64_t RowHolding(const KWDumpMode& mode, const KWRowArea& area, uint64_t address) {
    if (address < area.start)
        return 0;
    // An address below the area gives row 0 and one past it the last row; the area must not be
    // empty, which RowsAround checks before calling.
    return std::min((address - area.start) / mode.RowBytes(), RowCount(mode, area) - 1);
}

std::vector<KWDumpRow> RowsAround(const KWDumpMode& mode, const KWRowArea& area, uint64_t address, uint64_t count, bool back) {
    if (count == 0 || area.bytes == 0)
        return {};
    const uint64_t total = RowCount(mode, area);
    const uint64_t holding = RowHolding(mode, area, address);
    // Going back, the rows end at the holding row, fewer near the start; going forward, they begin
    // there, fewer near the end. For example, holding row 5 with count 3 gives rows 3 to 5 going
    // back, and rows 5 and 6 going forward when there are 7 rows.
    const uint64_t first = back ? holding - std::min(holding, count - 1) : holding;
    const uint64_t end = back ? holding + 1 : std::min(total, holding + count);
    std::vector<KWDumpRow> rows;
    rows.reserve(std::size_t(end - first));
    for (uint64_t row = first; row < end; ++row) {
        const uint64_t offset = row * mode.RowBytes();
        // The last row may be shorter than RowBytes; addresses are cut to 32 bits.
        rows.push_back({uint32_t(area.start + offset), uint32_t(std::min<uint64_t>(mode.RowBytes(), area.bytes - offset))});
    }
    return rows;
}

std::u16string RowContent(const KWDumpMode& mode, uint32_t rowStart, uint32_t length, const KWMemorySpan& span) {
    // The span must cover the whole row, since the row's bytes are found at rowStart's offset into
    // it.
    const std::size_t first = std::size_t(rowStart - span.address);
    const int unitBytes = mode.UnitBytes();
    const int cells = mode.CellsPerRow();
    const int width = mode.CellWidth();
    std::u16string content;
    content.reserve(mode.unit == KWDumpUnit::Ascii ? 9 + length : mode.TextStart() + 1 + length);
    content += HexWord(rowStart);
    content += u' ';
    if (mode.unit == KWDumpUnit::Ascii) {
        for (uint32_t i = 0; i < length; ++i)
            content += TextCharacter(span, first + i);
        return content;
    }
    for (int cell = 0; cell < cells; ++cell) {
        if (cell != 0)
            content += u' ';
        const std::size_t offset = first + std::size_t(cell * unitBytes);
        // A cell whose bytes do not all fit in the row is blanked to its width so the text column
        // stays aligned: in a DD row of 6 bytes, cell 1 is blank and its 2 bytes show only in the
        // text.
        if (uint32_t((cell + 1) * unitBytes) > length) { // past the row's end, or no whole cell
            content.append(std::size_t(width), u' ');
            continue;
        }
        // An unread byte anywhere in the cell turns the whole cell into '?'.
        const bool readable = std::all_of(span.readable.begin() + std::ptrdiff_t(offset),
                                          span.readable.begin() + std::ptrdiff_t(offset + std::size_t(unitBytes)), [](bool b) { return b; });
        const std::u16string text = readable ? CellText(mode, span.bytes, offset) : std::u16string(std::size_t(width), u'?');
        // Right-aligns the value within the cell's width.
        if (text.size() < std::size_t(width))
            content.append(std::size_t(width) - text.size(), u' ');
        content += text;
    }
    content += u"  ";
    for (uint32_t i = 0; i < length; ++i)
        content += TextCharacter(span, first + i);
    return content;
}

std::u16string ChangedRanges(const KWDumpMode& mode, uint32_t rowStart, uint32_t length, const KWMemorySpan& span,
                             const KWMemorySpan& reference) {
    const int unitBytes = mode.UnitBytes();
    const bool ascii = mode.unit == KWDumpUnit::Ascii;
    std::u16string ranges;
    std::vector<std::pair<std::size_t, std::size_t>> text; // the changed characters of the text column
    // Cells are visited while their first byte lies in the row, so a partial last cell is still
    // checked byte by byte.
    for (int cell = 0; uint32_t(cell * unitBytes) < length; ++cell) {
        bool changed = false;
        for (int i = 0; i < unitBytes; ++i) {
            const uint32_t byte = uint32_t(cell * unitBytes + i);
            if (byte < length && Differs(span, reference, uint64_t(rowStart) + byte)) {
                changed = true;
                // Changed bytes are also marked in the text column, adjacent ones merged into one
                // run: changed bytes 2 and 3 give one range of length 2.
                if (!ascii) {
                    const std::size_t at = mode.TextStart() + byte;
                    if (!text.empty() && text.back().first + text.back().second == at)
                        ++text.back().second;
                    else
                        text.emplace_back(at, 1);
                }
            }
        }
        // A cell is marked over its whole width once any of its bytes differs.
        if (changed)
            AppendRange(ranges, mode.CellStart(cell), std::size_t(mode.CellWidth()));
    }
    // The text column's runs come after all the cell ranges.
    for (const auto& [start, count] : text)
        AppendRange(ranges, start, count);
    return ranges;
}

} // namespace kwtarget
