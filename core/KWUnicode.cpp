/*
 * Converts between UTF-8, UTF-16 and UTF-16 little-endian bytes. Both UTF-8 readers decode through
 * DecodeUtf8, so they agree on what is malformed, and Utf16ToUtf8 pairs surrogates before
 * AppendUtf8 writes each code point.
 */
#include "KWUnicode.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Takes code points up to 0x10FFFF: U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Decodes one UTF-8 sequence at utf8[i], advancing i past it; rejects overlong forms and surrogates.
char32_t DecodeUtf8(std::string_view utf8, std::size_t& i) {
    // i must lie within utf8. A stray continuation byte, or a lead byte from 0xF8 up, costs one
    // byte. The overlong 0xC0 0x80 decodes to 0, below its minimum of 0x80, and becomes U+FFFD
    // after both bytes.
    const auto lead = uint8_t(utf8[i++]);
    if (lead < 0x80)
        return lead;
    int extra;
    char32_t cp, minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= utf8.size() || (uint8_t(utf8[i]) & 0xC0) != 0x80)
            return kReplacement; // the byte that broke the sequence starts the next one
        cp = (cp << 6) | (uint8_t(utf8[i++]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    return cp;
}

} // namespace

// One to three bytes give one unit, four bytes give two, and a bad sequence consumes at least one
// byte for its single U+FFFD, so there are never more units than bytes.
std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out) {
    char16_t* const start = out;
    for (std::size_t i = 0; i < utf8.size();) {
        // Runs of ASCII, most of every text here, are copied unit by unit without decoding.
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            *out++ = char16_t(utf8[i++]);
            continue;
        }
        char32_t cp = DecodeUtf8(utf8, i);
        // U+1F600 becomes 0xD83D 0xDE00: 0xF600 is split into its upper and lower ten bits.
        if (cp >= 0x10000) { // four bytes became two units
            cp -= 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            cp = 0xDC00 + (cp & 0x3FF);
        }
        *out++ = char16_t(cp);
    }
    return std::size_t(out - start);
}

std::size_t Utf8SequenceLength(std::string_view utf8) {
    if (utf8.empty())
        return 0;
    std::size_t end = 0;
    const char32_t cp = DecodeUtf8(utf8, end);
    // U+FFFD written out is a character like any other; the decoder's own U+FFFD marks a bad sequence.
    return cp != kReplacement || utf8.starts_with("\xEF\xBF\xBD") ? end : 0;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    // utf8.size() units always suffice; the string is then cut to the count written.
    std::u16string out(utf8.size(), u'\0');
    out.resize(Utf8ToUtf16(utf8, out.data()));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // A lower bound: ASCII keeps one byte per unit.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; a surrogate without its partner
        // becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::u16string Utf16LeToText(std::string_view bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
    return text;
}

std::string TextToUtf16Le(std::u16string_view text) {
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = char(text[i] & 0xFF);
        bytes[2 * i + 1] = char(text[i] >> 8);
    }
    return bytes;
}
