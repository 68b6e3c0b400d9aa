// The formatter parses each conversion itself and hands numbers to the C library's snprintf with a
// narrow copy of the same conversion, so flags, width and precision behave exactly as in printf;
// texts are padded here, counting UTF-16 units.
#include "internal/KWFormat.h"

#include "KWUnicode.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

// Length modifiers as parsed: J is passed on as ll, and Z and T as l.
enum class Length { None, HH, H, L, LL, J, Z, T, BigL };

// One parsed conversion: flags in the order written, the counts, and the conversion letter.
struct Conversion {
    std::string flags;
    int width = -1;     // -1: none
    int precision = -1; // -1: none
    Length length = Length::None;
    char16_t kind = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads a width or precision: digits, or '*' taken from the arguments. A negative '*' width means
// left alignment; a negative '*' precision means none.
int ReadCount(const char16_t*& p, va_list& args, bool isWidth, std::string& flags) {
    if (*p == u'*') {
        ++p;
        int n = va_arg(args, int);
        if (n < 0 && isWidth) {
            flags.push_back('-');
            n = -n;
        }
        // A negative '*' precision becomes -1, meaning none. A negative '*' width has already
        // become left alignment, so "%*d" with -5 gives flags "-" and width 5.
        return n < 0 ? -1 : n;
    }
    int n = 0;
    while (IsDigit(*p))
        n = n * 10 + (*p++ - u'0');
    // A '.' followed by no digits yields 0, so "%.f" has precision 0, as in printf.
    return n;
}

Length ReadLength(const char16_t*& p) {
    switch (*p) {
    case u'h':
        ++p;
        if (*p == u'h') {
            ++p;
            return Length::HH;
        }
        return Length::H;
    case u'l':
        ++p;
        if (*p == u'l') {
            ++p;
            return Length::LL;
        }
        return Length::L;
    case u'j': ++p; return Length::J;
    case u'z': ++p; return Length::Z;
    case u't': ++p; return Length::T;
    case u'L': ++p; return Length::BigL;
    default: return Length::None;
    }
}

// Rebuilds an ASCII printf conversion. For example, flags "-", width 5, precision 2, length "l"
// and kind 'd' give "%-5.2ld".
std::string NarrowFormat(const Conversion& conv, const char* lengthText) {
    std::string format = "%" + conv.flags;
    if (conv.width >= 0)
        format += std::to_string(conv.width);
    if (conv.precision >= 0)
        format += "." + std::to_string(conv.precision);
    format += lengthText;
    format.push_back(char(conv.kind));
    return format;
}

template <typename T>
void AppendNumber(std::u16string& out, const Conversion& conv, const char* lengthText, T value) {
    const std::string format = NarrowFormat(conv, lengthText);
    char small[128];
    // Most numbers fit the 128-byte stack buffer. A longer result, such as from "%500d" or a huge
    // "%f", is formatted a second time into a string of exactly n+1 bytes.
    const int n = std::snprintf(small, sizeof small, format.c_str(), value);
    // An encoding error from snprintf appends nothing.
    if (n < 0)
        return;
    std::string text;
    if (std::size_t(n) < sizeof small) {
        text.assign(small, std::size_t(n));
    } else {
        text.resize(std::size_t(n) + 1);
        std::snprintf(text.data(), text.size(), format.c_str(), value);
        text.resize(std::size_t(n));
    }
    out.append(text.begin(), text.end()); // numbers are ASCII
}

void AppendInteger(std::u16string& out, const Conversion& conv, va_list& args) {
    // Only d and i read signed arguments, while u, o, x and X read unsigned ones of the same
    // width.
    const bool isSigned = conv.kind == u'd' || conv.kind == u'i';
    switch (conv.length) {
    case Length::LL:
    case Length::J:
        if (isSigned)
            AppendNumber(out, conv, "ll", va_arg(args, long long));
        else
            AppendNumber(out, conv, "ll", va_arg(args, unsigned long long));
        break;
    case Length::L:
    case Length::Z:
    case Length::T:
        if (isSigned)
            AppendNumber(out, conv, "l", va_arg(args, long));
        else
            AppendNumber(out, conv, "l", va_arg(args, unsigned long));
        break;
    // A short or char passed through "..." arrives promoted to int, so an int is read, and
    // printf's "h" or "hh" narrows it again.
    case Length::H: AppendNumber(out, conv, "h", va_arg(args, int)); break;
    case Length::HH: AppendNumber(out, conv, "hh", va_arg(args, int)); break;
    default:
        if (isSigned)
            AppendNumber(out, conv, "", va_arg(args, int));
        else
            AppendNumber(out, conv, "", va_arg(args, unsigned));
        break;
    }
}

// Counts are in UTF-16 units, so a character outside the BMP counts as two. Precision cuts the
// text first, and width then pads it with spaces, never zeros. For example, width 6 and "ab" give
// four spaces, then "ab", or "ab" then four spaces with '-'.
void AppendPadded(std::u16string& out, const Conversion& conv, std::u16string_view text) {
    if (conv.precision >= 0 && text.size() > std::size_t(conv.precision))
        text = text.substr(0, std::size_t(conv.precision));
    const std::size_t pad =
        conv.width > 0 && std::size_t(conv.width) > text.size() ? std::size_t(conv.width) - text.size() : 0;
    const bool left = conv.flags.find('-') != std::string::npos;
    if (!left)
        out.append(pad, u' ');
    out.append(text);
    if (left)
        out.append(pad, u' ');
}

void AppendText(std::u16string& out, const Conversion& conv, va_list& args, bool narrow) {
    if (narrow) {
        const char* text = va_arg(args, const char*);
        // Narrow text is read as UTF-8 and widened. A null pointer of either kind prints "(null)".
        AppendPadded(out, conv, text != nullptr ? Utf8ToUtf16(text) : u"(null)");
    } else {
        const char16_t* text = va_arg(args, const char16_t*);
        AppendPadded(out, conv, text != nullptr ? std::u16string_view(text) : u"(null)");
    }
}

void AppendPointer(std::u16string& out, const Conversion& conv, va_list& args) {
    const auto value = reinterpret_cast<uintptr_t>(va_arg(args, void*));
    Conversion hex;
    hex.kind = u'x';
    std::u16string digits = u"0x";
    // The address is printed as plain hex after "0x". Only the caller's flags and width are then
    // applied, as text padding, so "%10p" of 0x1f gives six spaces then "0x1f".
    AppendNumber(digits, hex, "ll", static_cast<unsigned long long>(value));
    AppendPadded(out, Conversion{conv.flags, conv.width, -1, Length::None, u's'}, digits);
}

} // namespace

void AppendFormatted(std::u16string& out, const char16_t* format, va_list args) {
    if (format == nullptr)
        return;
    va_list ap;
    // A local copy lets the helpers, which take va_list by reference, advance one list through the
    // whole loop without consuming the caller's args.
    va_copy(ap, args);
    for (const char16_t* p = format; *p != 0;) {
        if (*p != u'%') {
            out.push_back(*p++);
            continue;
        }
        // The '%' is remembered so that an unknown conversion can be copied out as written.
        const char16_t* const start = p++;
        if (*p == u'%') {
            out.push_back(u'%');
            ++p;
            continue;
        }
        Conversion conv;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0')
            conv.flags.push_back(char(*p++));
        if (*p == u'*' || IsDigit(*p))
            conv.width = ReadCount(p, ap, true, conv.flags);
        if (*p == u'.') {
            ++p;
            conv.precision = ReadCount(p, ap, false, conv.flags);
        }
        conv.length = ReadLength(p);
        // kind is 0 when the format ends inside a conversion, which then falls to the default case
        // below.
        conv.kind = *p;
        switch (conv.kind) {
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X': AppendInteger(out, conv, ap); break;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            // Only L reads a long double. With any other length a double is read, as printf treats
            // "%lf".
            if (conv.length == Length::BigL)
                AppendNumber(out, conv, "L", va_arg(ap, long double));
            else
                AppendNumber(out, conv, "", va_arg(ap, double));
            break;
        case u'c': {
            // The promoted int is cut to a single UTF-16 unit.
            const char16_t c = char16_t(va_arg(ap, int));
            AppendPadded(out, conv, std::u16string_view(&c, 1));
            break;
        }
        // %hs and %S take UTF-8 strings, while plain %s takes UTF-16.
        case u's': AppendText(out, conv, ap, conv.length == Length::H); break;
        case u'S': AppendText(out, conv, ap, true); break;
        case u'p': AppendPointer(out, conv, ap); break;
        case u'n':
            (void)va_arg(ap, void*); // writing through an argument is never honoured
            break;
        default:
            // Not a conversion: the text stands as written (a trailing '%' included).
            out.append(start, p + (*p != 0 ? 1 : 0));
            break;
        }
        // This step passes the conversion letter, but never the terminator, so the loop ends at a
        // trailing conversion.
        if (*p != 0)
            ++p;
    }
    va_end(ap);
}
