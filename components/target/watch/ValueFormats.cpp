/*
 * Turns GDB's value texts and C type names into the texts the watch windows show. Type texts are
 * first reduced by BareType; ScalarKindOf and ScalarSize then classify them, with FixedWidth
 * covering the stdint names. ScalarText renders raw bytes in a GDB format, and NumberIn reads a
 * number back out of GDB's text. Reformatted chains the two to move a natural value into another
 * format without asking GDB.
 */
#include "components/target/watch/ValueFormats.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "core/KWWholeNumbers.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace kwtarget {

namespace {

bool Same(std::u16string_view a, std::u16string_view b) { return SameTextNoCase(a, b); }

// The type without "volatile" and "const", blanks single.
std::string BareType(std::string_view type) {
    // Words are split on single blanks and empty ones dropped, so "const  unsigned int" becomes
    // "unsigned int". A qualifier joined to a star ("*const") stays.
    std::string bare;
    std::size_t start = 0;
    while (start < type.size()) {
        std::size_t end = type.find(' ', start);
        if (end == std::string_view::npos)
            end = type.size();
        const std::string_view word = type.substr(start, end - start);
        if (!word.empty() && word != "volatile" && word != "const") {
            if (!bare.empty())
                bare += ' ';
            bare += word;
        }
        start = end + 1;
    }
    return bare;
}

bool Has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// Whether the type's words (blank-separated) hold word: "point_t" holds no "int".
bool HasWord(std::string_view bare, std::string_view word) {
    for (std::size_t start = 0; start <= bare.size();) {
        std::size_t end = bare.find(' ', start);
        if (end == std::string_view::npos)
            end = bare.size();
        if (bare.substr(start, end - start) == word)
            return true;
        start = end + 1;
    }
    return false;
}

struct KWFixedWidth {
    KWScalarKind kind;
    int size;
};

// The integer names of <stdint.h> and <stddef.h>, which GDB gives as they were written rather than as
// the type they stand for (a 32-bit target).
std::optional<KWFixedWidth> FixedWidth(std::string_view bare) {
    if (bare == "size_t" || bare == "uintptr_t")
        return KWFixedWidth{KWScalarKind::Unsigned, 4};
    if (bare == "ssize_t" || bare == "ptrdiff_t" || bare == "intptr_t")
        return KWFixedWidth{KWScalarKind::Signed, 4};
    const bool isUnsigned = bare.starts_with("u");
    std::string_view rest = bare.substr(isUnsigned ? 1 : 0);
    if (!rest.starts_with("int") || !rest.ends_with("_t"))
        return std::nullopt;
    // Drops "int" and the closing "_t": "uint_least16_t" leaves "_least16", which the loop below
    // cuts to "16", giving Unsigned of 2 bytes.
    rest = rest.substr(3, rest.size() - 5);
    for (const std::string_view kind : {"_least", "_fast"})
        if (rest.starts_with(kind))
            rest = rest.substr(kind.size());
    // Any other width, or a name such as "interval_t" (which leaves "erval"), is not fixed-width.
    const int bits = rest == "8" ? 8 : rest == "16" ? 16 : rest == "32" ? 32 : rest == "64" ? 64 : 0;
    if (bits == 0)
        return std::nullopt;
    if (bits == 8)
        return KWFixedWidth{isUnsigned ? KWScalarKind::UnsignedChar : KWScalarKind::Char, 1};
    return KWFixedWidth{isUnsigned ? KWScalarKind::Unsigned : KWScalarKind::Signed, bits / 8};
}

// Keeps the low size bytes (size 2: raw & 0xffff). A size of 8 or more keeps all, where a 64-bit
// shift would be undefined.
uint64_t Masked(uint64_t raw, int size) { return size >= 8 ? raw : raw & ((uint64_t(1) << (8 * size)) - 1); }

int64_t SignExtended(uint64_t raw, int size) {
    // Moves the value's top byte up to bit 63 and shifts back arithmetically: size 1 with raw 0xff
    // gives shift 56 and -1.
    const int shift = 64 - 8 * std::clamp(size, 1, 8);
    return int64_t(raw << shift) >> shift;
}

// A character between single quotes as GDB writes it: '\000', '\n', '\'', 'a'.
std::string QuotedChar(uint8_t c) {
    static constexpr struct {
        uint8_t code;
        const char* text;
    } kEscapes[] = {{7, "\\a"}, {8, "\\b"}, {9, "\\t"}, {10, "\\n"}, {11, "\\v"}, {12, "\\f"}, {13, "\\r"}, {27, "\\033"},
                    {'\'', "\\'"}, {'\\', "\\\\"}};
    for (const auto& escape : kEscapes)
        if (escape.code == c)
            return std::string("'") + escape.text + "'";
    if (c >= 0x20 && c < 0x7F)
        return std::string("'") + char(c) + "'";
    // Other bytes are written as three octal digits: 200 gives '\310'.
    char text[8];
    std::snprintf(text, sizeof text, "'\\%03o'", c);
    return text;
}

std::string FloatText(uint64_t raw, int size) {
    char text[40];
    // Nine significant digits round-trip any float and seventeen any double; a size of 4 reads
    // only the low 32 bits.
    if (size == 4)
        std::snprintf(text, sizeof text, "%.9g", double(std::bit_cast<float>(uint32_t(raw))));
    else
        std::snprintf(text, sizeof text, "%.17g", std::bit_cast<double>(raw));
    return text;
}

std::string Binary(uint64_t value) {
    if (value == 0)
        return "0";
    std::string bits;
    // Starts at the highest set bit, so 5 gives "101" without leading zeros.
    for (int bit = 63 - std::countl_zero(value); bit >= 0; --bit)
        bits += (value >> bit) & 1 ? '1' : '0';
    return bits;
}

} // namespace

std::string GdbFormat(std::u16string_view itemRadix, std::u16string_view windowRadix) {
    if (Same(itemRadix, u"DEC"))
        return "decimal";
    if (Same(itemRadix, u"OCT"))
        return "octal";
    if (Same(itemRadix, u"BIN"))
        return "binary";
    // UDEC asks GDB for hexadecimal, which UnsignedDecimal then turns into a decimal without a
    // sign. The window's radix counts only when the item names none of these; a window radix such
    // as MIX gives natural.
    if (Same(itemRadix, u"HEX") || Same(itemRadix, u"UDEC"))
        return "hexadecimal";
    if (Same(windowRadix, u"DEC"))
        return "decimal";
    if (Same(windowRadix, u"HEX"))
        return "hexadecimal";
    return "natural";
}

bool IsUnsignedDecimal(std::u16string_view itemRadix) { return Same(itemRadix, u"UDEC"); }

KWScalarKind ScalarKindOf(std::string_view type) {
    const std::string bare = BareType(type);
    // Arrays, functions, structs and unions are no scalar, except a pointer outside brackets:
    // "struct s *" and "void (*)(void)" are Pointer, while "int (*)[10]" is Other.
    if (bare.empty() || Has(bare, "[") || Has(bare, "(") || bare.starts_with("struct ") || bare.starts_with("union "))
        return Has(bare, "*") && !Has(bare, "[") ? KWScalarKind::Pointer : KWScalarKind::Other;
    if (Has(bare, "*"))
        return KWScalarKind::Pointer;
    // Checked before the word tests, since "uint8_t" holds no word "char" or "int".
    if (const std::optional<KWFixedWidth> fixed = FixedWidth(bare))
        return fixed->kind;
    if (bare == "float")
        return KWScalarKind::Float;
    if (bare == "double" || bare == "long double")
        return KWScalarKind::Double;
    // "signed char" gives Char; "char" and "unsigned char" give UnsignedChar.
    if (HasWord(bare, "char"))
        return bare.starts_with("unsigned") || bare == "char" ? KWScalarKind::UnsignedChar : KWScalarKind::Char; // char is unsigned on ARM
    if (bare.starts_with("enum "))
        return KWScalarKind::Signed;
    if (HasWord(bare, "unsigned") || bare == "_Bool" || bare == "bool")
        return KWScalarKind::Unsigned;
    // "long", "short int" and a bare "signed" are Signed. A name left over, such as a typedef GDB
    // did not resolve, is Other.
    if (HasWord(bare, "int") || HasWord(bare, "short") || HasWord(bare, "long") || bare == "signed")
        return KWScalarKind::Signed;
    return KWScalarKind::Other;
}

int ScalarSize(std::string_view type) {
    const std::string bare = BareType(type);
    if (const std::optional<KWFixedWidth> fixed = FixedWidth(bare))
        return fixed->size;
    switch (ScalarKindOf(bare)) {
    case KWScalarKind::Pointer:
    case KWScalarKind::Float: return 4;
    case KWScalarKind::Double: return 8;
    case KWScalarKind::Char:
    case KWScalarKind::UnsignedChar: return 1;
    case KWScalarKind::Signed:
    case KWScalarKind::Unsigned:
        if (bare == "_Bool" || bare == "bool")
            return 1;
        if (HasWord(bare, "short"))
            return 2;
        // long takes 4 bytes here and long long 8, on a 32-bit target; _Bool and bool take 1.
        if (Has(bare, "long long"))
            return 8;
        return 4;
    case KWScalarKind::Other: return 0;
    }
    return 0;
}

std::string ScalarText(uint64_t raw, int size, KWScalarKind kind, std::string_view format) {
    // Masked first, so a short of -1 in hexadecimal reads 0xffff and not sixteen f's.
    raw = Masked(raw, size);
    const bool isSigned = kind == KWScalarKind::Signed || kind == KWScalarKind::Char;
    char text[72];
    // An explicit hexadecimal, octal or binary format shows the bits of any kind, floats included.
    // Octal zero is "0", and any other octal has a leading 0 (15 gives "017"). Only natural and
    // decimal tell floats, pointers and integers apart: a pointer is hex in natural and an
    // unsigned decimal in decimal.
    if (format == "hexadecimal")
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(raw));
    else if (format == "octal")
        std::snprintf(text, sizeof text, raw == 0 ? "0" : "0%llo", static_cast<unsigned long long>(raw));
    else if (format == "binary")
        return Binary(raw);
    else if (kind == KWScalarKind::Float || kind == KWScalarKind::Double)
        return FloatText(raw, size);
    else if (kind == KWScalarKind::Pointer && format != "decimal")
        std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(raw));
    else if (isSigned)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(SignExtended(raw, size)));
    else
        std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(raw));
    std::string written = text;
    // Only natural adds the character: 97 gives "97 'a'".
    if (format == "natural" && (kind == KWScalarKind::Char || kind == KWScalarKind::UnsignedChar))
        written += " " + QuotedChar(uint8_t(raw));
    return written;
}

std::string UnsignedDecimal(std::string_view hexText) {
    // "0xfffffffd" gives "4294967293". A text without the prefix, or one WholeHexOf cannot read,
    // comes back as it was.
    if (!hexText.starts_with("0x"))
        return std::string(hexText);
    const std::optional<uint64_t> value = WholeHexOf(hexText);
    return value ? std::to_string(*value) : std::string(hexText);
}

std::optional<uint64_t> NumberIn(std::string_view text, std::string_view format) {
    // Only the text before the first blank is read: "97 'a'" gives 97.
    std::string_view number = text.substr(0, text.find(' '));
    int base = 10;
    // A 0x prefix wins over the format; otherwise binary and octal texts are read in their base,
    // and all others as decimal.
    if (number.starts_with("0x")) {
        number.remove_prefix(2);
        base = 16;
    } else if (format == "binary")
        base = 2;
    else if (format == "octal")
        base = 8;
    const bool negative = number.starts_with('-');
    if (negative)
        number.remove_prefix(1);
    uint64_t magnitude = 0;
    const auto [end, failure] = std::from_chars(number.data(), number.data() + number.size(), magnitude, base);
    // An empty number, a bad digit or trailing text ("true", "1.5") gives nothing.
    if (number.empty() || failure != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    // A negative number wraps: "-3" gives 2^64-3, which ScalarText's masking cuts to the type's
    // size.
    return negative ? uint64_t(0) - magnitude : magnitude;
}

std::optional<std::string> Reformatted(std::string_view natural, std::string_view type, std::string_view format) {
    const KWScalarKind kind = ScalarKindOf(type);
    const int size = ScalarSize(type);
    if (kind == KWScalarKind::Other || size == 0)
        return std::nullopt;
    // Natural is GDB's own text. Floats only pass through in decimal, since their bits are not at
    // hand here.
    if (format == "natural")
        return std::string(natural);
    if (kind == KWScalarKind::Float || kind == KWScalarKind::Double) {
        if (format != "decimal")
            return std::nullopt;
        return std::string(natural);
    }
    // The natural text is read as decimal or 0x: "-3" as a short in hexadecimal gives 2^64-3,
    // masked to "0xfffd". A bool's "true" or an enumerator's name gives nothing.
    const std::optional<uint64_t> raw = NumberIn(natural, "natural");
    if (!raw)
        return std::nullopt;
    return ScalarText(*raw, size, kind, format);
}

bool IsPointerType(std::string_view type) {
    const std::string bare = BareType(type);
    // "int *" ends in a star. "int (*)[10]" and "void (*)(void)" have "(*" followed only by stars
    // and ")". "int *[3]" has neither and so counts as an array.
    if (bare.ends_with('*'))
        return true;
    // A declarator of stars alone in parentheses: "(*)", "(**)".
    for (std::size_t open = bare.find("(*"); open != std::string::npos; open = bare.find("(*", open + 1)) {
        const std::size_t end = bare.find_first_not_of('*', open + 1);
        if (end != std::string::npos && bare[end] == ')')
            return true;
    }
    return false;
}

bool IsArrayType(std::string_view type) { return Has(type, "[") && !IsPointerType(type); }

bool WritableFromBytes(std::string_view text, std::string_view type, std::string_view format) {
    const KWScalarKind kind = ScalarKindOf(type);
    // An enumeration is Signed by kind, but GDB writes its enumerators' names, so it is refused by
    // name.
    if (kind == KWScalarKind::Other || BareType(type).starts_with("enum "))
        return false;
    if (kind == KWScalarKind::Float || kind == KWScalarKind::Double)
        return format == "natural" || format == "decimal";
    return NumberIn(text, format).has_value();
}

std::optional<uint64_t> FirstHexIn(std::string_view text) {
    // Digits run from the first 0x up to the first non-hex character: "(int *) 0x20000000
    // <ticks_ms>" gives 0x20000000.
    const std::size_t start = text.find("0x");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::size_t end = start + 2;
    while (end < text.size() && std::isxdigit(static_cast<unsigned char>(text[end])))
        ++end;
    return WholeHexOf(text.substr(start, end - start));
}

} // namespace kwtarget
