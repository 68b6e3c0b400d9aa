/*
 * Decides which UTF-16 units an XML document can carry unchanged, and turns other texts into a
 * reversible escaped form. XmlCanHold is the shared test: NeedsEscape scans with it, and Escape
 * copies what it accepts and writes the rest as a backslash, 'u' and four uppercase hex digits,
 * doubling each backslash. UnescapeInPlace reverses that inside the caller's buffer.
 */
#include "XmlText.h"

namespace kwdb {

namespace {

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Whether XML 1.0 can hold the unit at text[i] (surrogates only as well-formed pairs).
bool XmlCanHold(std::u16string_view text, std::size_t& i) {
    const char16_t c = text[i];
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r';
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    if (!IsSurrogate(c))
        return true;
    // A high half followed by a low half is held, and i moves onto the low half so the caller's
    // ++i steps past the pair. For example, D83D DE00 is held as two units, but a lone D800 or
    // DC00 is not.
    if (c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        ++i;
        return true;
    }
    return false;
}

// Only uppercase digits are recognised, as Escape writes them; a lowercase digit gives -1, so its
// escape is malformed.
int HexDigit(char16_t c) { return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1; }

} // namespace

bool NeedsEscape(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!XmlCanHold(text, i))
            return true;
    return false;
}

std::u16string Escape(std::u16string_view text) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t start = i;
        if (text[i] == u'\\') {
            out += u"\\\\";
        } else if (XmlCanHold(text, i)) {
            // i - start + 1 is 2 after a surrogate pair and 1 otherwise.
            out.append(text.substr(start, i - start + 1));
        } else {
            out += u"\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(kHex[(text[i] >> shift) & 0xF]);
        }
    }
    return out;
}

bool UnescapeInPlace(char16_t* text, std::size_t& size) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != u'\\') {
            // out never passes i, so writing in place never overwrites a unit not yet read.
            text[out++] = text[i];
            continue;
        }
        if (i + 1 < size && text[i + 1] == u'\\') {
            text[out++] = u'\\';
            ++i;
            continue;
        }
        if (i + 5 >= size || text[i + 1] != u'u')
            return false;
        char16_t unit = 0;
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            const int digit = HexDigit(text[k]);
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        text[out++] = unit;
        i += 5;
    }
    size = out;
    return true;
}

} // namespace kwdb
