/*
 * These functions compare, hash and parse null-terminated UTF-16 texts. The comparisons share
 * helpers that fold ASCII case only when asked. HashNoCase gives the hash that CKWStr caches. The
 * parsers handle plain numbers and addresses, C integer literals, and a wcstol-like conversion
 * that ParseWholeNumber requires to consume the whole text.
 */
#include "KWText.h"

#include <limits>

namespace {

bool IsEmpty(const char16_t* s) { return s == nullptr || *s == 0; }

std::size_t Length(const char16_t* s) {
    std::size_t n = 0;
    while (s[n] != 0)
        ++n;
    return n;
}

// Compares n units of a and b, folding ASCII case when asked.
bool SameUnits(const char16_t* a, const char16_t* b, std::size_t n, bool foldCase) {
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = a[i], y = b[i];
        if (foldCase) {
            x = FoldAsciiCase(x);
            y = FoldAsciiCase(y);
        }
        if (x != y)
            return false;
    }
    return true;
}

bool EqualText(const char16_t* a, const char16_t* b, bool foldCase) {
    // A null text equals nothing, not even another null, so EqualsNoCase(nullptr, nullptr) is
    // false.
    if (a == nullptr || b == nullptr)
        return false;
    for (;; ++a, ++b) {
        char16_t x = *a, y = *b;
        if (foldCase) {
            x = FoldAsciiCase(x);
            y = FoldAsciiCase(y);
        }
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

bool EndsWithText(const char16_t* s, const char16_t* suffix, bool foldCase) {
    // An empty s or suffix gives false, so no text ends with the empty text.
    if (IsEmpty(s) || IsEmpty(suffix))
        return false;
    const std::size_t n = Length(s), m = Length(suffix);
    return m <= n && SameUnits(s + (n - m), suffix, m, foldCase);
}

bool IsHexPrefix(const char16_t* s) { return s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'); }

// White space as the C library's wide classification sees it in the "C" locale.
bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

bool EqualsNoCase(const char16_t* a, const char16_t* b) { return EqualText(a, b, true); }
bool Equals(const char16_t* a, const char16_t* b) { return EqualText(a, b, false); }

bool StartsWithNoCase(const char16_t* s, const char16_t* prefix) {
    if (IsEmpty(s) || IsEmpty(prefix))
        return false;
    for (; *prefix != 0; ++s, ++prefix) {
        if (FoldAsciiCase(*s) != FoldAsciiCase(*prefix))
            return false; // also stops at the end of s, whose 0 matches no prefix unit
    }
    return true;
}

bool EndsWith(const char16_t* s, const char16_t* suffix) { return EndsWithText(s, suffix, false); }
bool EndsWithNoCase(const char16_t* s, const char16_t* suffix) { return EndsWithText(s, suffix, true); }

int32_t HashNoCase(const char16_t* text, std::size_t* length) {
    std::size_t n = 0;
    uint32_t h = 0;
    if (text != nullptr) {
        for (; text[n] != 0; ++n)
            h = h * 37 + (h & 0xF) + FoldAsciiCase(text[n]);
    }
    if (length != nullptr)
        *length = n;
    // Masking to 31 bits and turning 0 into 1 keeps every non-empty text's hash positive, which
    // leaves 0 to mean empty or not yet computed.
    if (n == 0)
        return 0;
    h &= 0x7FFFFFFF;
    return h == 0 ? 1 : int32_t(h);
}

namespace {

// "0x" hexadecimal or decimal digits to the end of the text; any other character gives 0. Values too
// wide for Unsigned wrap, unless wrapping is refused, when they give 0 as well.
template <typename Unsigned>
Unsigned ParseDigits(const char16_t* text, bool wrap) {
    if (IsEmpty(text))
        return 0;
    unsigned radix = 10;
    if (IsHexPrefix(text)) {
        radix = 16;
        text += 2;
    }
    Unsigned value = 0;
    for (; *text != 0; ++text) {
        const int digit = DigitValue(*text);
        if (digit >= int(radix))
            return 0;
        // The check runs before multiplying: for uint32_t and radix 10, a value above (4294967295
        // - digit) / 10 would overflow, so ParseAddress gives 0 where ParseNumber wraps.
        if (!wrap && value > (Unsigned(-1) - Unsigned(digit)) / radix)
            return 0;
        value = Unsigned(value * radix + Unsigned(digit));
    }
    return value;
}

} // namespace

uint32_t ParseNumber(const char16_t* text) { return ParseDigits<uint32_t>(text, true); }
uintptr_t ParseAddress(const char16_t* text) { return ParseDigits<uintptr_t>(text, false); }

int32_t ParseIntLiteral(const char16_t* text, int32_t fallback) {
    if (IsEmpty(text))
        return fallback;
    const bool negative = *text == u'-';
    if (negative)
        ++text;
    int radix = 10;
    if (IsHexPrefix(text)) {
        radix = 16;
        text += 2;
    }
    uint32_t value = 0;
    bool anyDigit = false;
    for (; *text != 0; ++text) {
        const char16_t c = *text;
        // A C suffix ends the digits and the rest is ignored, so "10UL" gives 10 and "0x10u" gives
        // 16.
        if (c == u'u' || c == u'U' || c == u'l' || c == u'L')
            break;
        const int digit = DigitValue(c);
        if (digit >= radix)
            return fallback;
        // There is no overflow check; the value wraps modulo 2^32 and is then reinterpreted, so
        // "0xFFFFFFFF" gives -1 and "-0x80000000" gives INT32_MIN.
        value = value * uint32_t(radix) + uint32_t(digit);
        anyDigit = true;
    }
    if (!anyDigit)
        return fallback;
    return int32_t(negative ? 0u - value : value);
}

int32_t ParseLong(const char16_t* text, int radix, const char16_t** end) {
    const char16_t* const start = text;
    if (end != nullptr)
        *end = start;
    if (text == nullptr || radix < 0 || radix == 1 || radix > 36)
        return 0;
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == u'+' || *text == u'-') {
        negative = *text == u'-';
        ++text;
    }
    // A "0x" prefix only counts when a hexadecimal digit follows; "0x" alone converts the 0.
    if ((radix == 0 || radix == 16) && IsHexPrefix(text) && DigitValue(text[2]) < 16) {
        radix = 16;
        text += 2;
    } else if (radix == 0) {
        // A leading 0 selects octal, so "017" gives 15, while "08" stops at the 8 and gives 0 with
        // end just after the 0.
        radix = *text == u'0' ? 8 : 10;
    }
    // The negative limit is one larger so that INT32_MIN can be reached; past the limit the value
    // clamps, so "-99999999999" gives INT32_MIN.
    const uint32_t limit = negative ? uint32_t(std::numeric_limits<int32_t>::max()) + 1u
                                    : uint32_t(std::numeric_limits<int32_t>::max());
    uint64_t value = 0;
    bool anyDigit = false;
    for (; DigitValue(*text) < radix; ++text) {
        anyDigit = true;
        value = value * uint64_t(radix) + uint64_t(DigitValue(*text));
        if (value > limit)
            value = limit; // saturates, and keeps consuming digits as wcstol does
    }
    // With no digit, end stays at the start, even past blanks and a sign.
    if (!anyDigit)
        return 0;
    if (end != nullptr)
        *end = text;
    return negative ? int32_t(0u - uint32_t(value)) : int32_t(value);
}

int32_t ParseWholeNumber(const char16_t* text, int radix, int32_t fallback) {
    if (IsEmpty(text))
        return fallback;
    const char16_t* end = nullptr;
    const int32_t value = ParseLong(text, radix, &end);
    // end must reach the terminator and have moved, so "12x" and a text of blanks give fallback
    // while " 12" gives 12.
    return *end == 0 && end != text ? value : fallback;
}
