/*
 * Converts memory values between text and numbers for the memory window: it formats hex addresses,
 * parses typed or hexadecimal numbers into a signed 64-bit value, shows a read answer in the
 * window's radix and builds the value argument of a change command. ShownValue and ChangeArgument
 * both go through ParseTyped, then cut the value to the cell's width before writing it out.
 */
#include "MemValueText.h"

#include "core/KWText.h"

namespace kwmemtext {

// Digits are taken from the low nibble up and put at the front, so zero still gives "0". Zeros are
// then added only to reach digits; e.g. Hex(0x1F, 4) gives "001F". A longer value is never cut.
std::u16string Hex(uint64_t value, int digits) {
    std::u16string text;
    do {
        text.insert(text.begin(), u"0123456789ABCDEF"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (int(text.size()) < digits)
        text.insert(0, std::size_t(digits) - text.size(), u'0');
    return text;
}

CKWStr Address(uint64_t address) { return CKWStr(Hex(address, 8)); }

CKWStr LowerAddress(uint32_t address) {
    std::u16string text = Hex(address, 8);
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'F')
            c = char16_t(c - u'A' + u'a');
    return CKWStr(text);
}

std::optional<uint32_t> ParseAddress(std::u16string_view text) {
    const std::optional<int64_t> value = ParseTyped(text, 16);
    // ParseTyped takes a sign, so "-1" parses as -1 and is refused here instead of wrapping to
    // FFFFFFFF.
    if (!value || *value < 0 || *value > int64_t(UINT32_MAX))
        return std::nullopt;
    return uint32_t(*value);
}

std::optional<int64_t> ParseTyped(std::u16string_view text, int base) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (base == 16 && text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.remove_prefix(2);
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char16_t c : text) {
        const int digit = DigitValue(c);
        if (digit >= base)
            return std::nullopt;
        // Checks before multiplying that value * base + digit stays within 64 bits.
        if (value > (UINT64_MAX - uint64_t(digit)) / uint64_t(base))
            return std::nullopt; // wider than 64 bits
        value = value * uint64_t(base) + uint64_t(digit);
    }
    if (negative)
        return value <= uint64_t(INT64_MAX) + 1 ? std::optional<int64_t>(int64_t(0 - value)) : std::nullopt;
    return value <= uint64_t(INT64_MAX) ? std::optional<int64_t>(int64_t(value)) : std::nullopt;
}

namespace {

std::u16string InBase(uint64_t value, int base, int digits) {
    std::u16string text;
    do {
        text.insert(text.begin(), u"0123456789ABCDEF"[value % uint64_t(base)]);
        value /= uint64_t(base);
    } while (value != 0);
    if (int(text.size()) < digits)
        text.insert(0, std::size_t(digits) - text.size(), u'0');
    return text;
}

} // namespace

CKWStr ShownValue(std::u16string_view hexAnswer, const CMemDisplayMode& mode) {
    const std::optional<int64_t> read = ParseTyped(hexAnswer, 16);
    if (!mode.HasRadix() || !read)
        return CKWStr(TrimBlanks(hexAnswer));
    const int bits = mode.BytesPerCell() * 8;
    // Shifting 1 by 64 would be undefined, hence the guard for 8-byte cells.
    const uint64_t mask = bits >= 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
    const uint64_t value = uint64_t(*read) & mask;
    switch (mode.Radix()) {
    case KWMemRadix::Hex: return CKWStr(Hex(value, mode.BytesPerCell() * 2));
    case KWMemRadix::Unsigned: return CKWStr(InBase(value, 10, 1));
    case KWMemRadix::Signed: {
        // The cell's top bit is the sign. E.g. a 1-byte cell answering "FF" gives 0xFF with bit 7
        // set, so it is shown as "-" followed by (~0xFF + 1) & 0xFF = 1, that is "-1".
        const bool negative = bits < 64 && (value >> (bits - 1)) != 0;
        if (!negative)
            return CKWStr(InBase(value, 10, 1));
        return CKWStr(u"-" + InBase((~value + 1) & mask, 10, 1));
    }
    // Octal needs a digit for every three bits, rounded up; e.g. 16 bits give 6 digits.
    case KWMemRadix::Octal: return CKWStr(InBase(value, 8, (bits + 2) / 3));
    case KWMemRadix::Binary: return CKWStr(InBase(value, 2, bits));
    }
    return CKWStr(Hex(value, 1));
}

CKWStr QuotedText(std::u16string_view text) {
    CKWStr quoted(u"\"");
    for (const char16_t c : text) {
        quoted += std::u16string_view(&c, 1);
        // E.g. a"b becomes "a""b".
        if (c == u'"')
            quoted += u"\"";
    }
    quoted += u"\"";
    return quoted;
}

CKWStr ChangeArgument(std::u16string_view typed, const CMemDisplayMode& mode) {
    const std::u16string_view text = TrimBlanks(typed);
    if (mode.IsFloat())
        return CKWStr(text);
    // ASCII units quote the text untrimmed, so leading and trailing blanks are kept.
    if (!mode.HasRadix())
        return QuotedText(typed);
    const std::optional<int64_t> value = ParseTyped(text, mode.Base());
    if (!value)
        return QuotedText(text);
    if (*value >= 0)
        return CKWStr(u"0x" + Hex(uint64_t(*value)));
    // A negative number is written as the cell's two's complement when the cell can hold it; one
    // that does not fit goes as typed, for the debugger to refuse.
    const int bits = mode.BytesPerCell() * 8;
    // E.g. a 1-byte cell takes down to -128, sent as 0x80; -129 is sent as typed.
    if (bits < 64 && *value < -(int64_t(1) << (bits - 1)))
        return CKWStr(text);
    const uint64_t mask = bits >= 64 ? UINT64_MAX : (uint64_t(1) << bits) - 1;
    return CKWStr(u"0x" + Hex(uint64_t(*value) & mask));
}

} // namespace kwmemtext
