#include "MacroPrintf.h"

#include "KWCmdTable.h"
#include "MacroScript.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string>
#include <vector>

namespace kwmacro {
namespace {

constexpr std::size_t kNone = std::u16string_view::npos;

// The closing double quote of text, which starts with the opening one; kNone when it is not closed.
// A backslash protects the unit after it, so \" does not close.
std::size_t ClosingQuote(std::u16string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            return i;
    }
    return kNone;
}

// The first comma of text outside double quotes (the end of the format); kNone when there is none.
std::size_t FindComma(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            const std::size_t close = ClosingQuote(text.substr(i));
            if (close == kNone)
                return kNone;
            i += close;
        } else if (c == u',') {
            return i;
        }
    }
    return kNone;
}

// The format as written in the statement: a text wholly in double quotes loses them and has its
// escapes taken; any other is taken as written.
std::u16string FormatOf(std::u16string_view token) {
    if (token.size() < 2 || token.front() != u'"' || ClosingQuote(token) != token.size() - 1)
        return std::u16string(token);
    const std::u16string_view inner = token.substr(1, token.size() - 2);
    std::u16string format;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        char16_t c = inner[i];
        if (c == u'\\' && i + 1 < inner.size()) {
            const char16_t next = inner[i + 1];
            const char16_t escaped = next == u'n'                    ? u'\n'
                                     : next == u't'                  ? u'\t'
                                     : next == u'\\' || next == u'"' ? next
                                                                     : 0;
            if (escaped != 0) {
                c = escaped;
                ++i;
            }
        }
        format += c;
    }
    return format;
}

// One conversion as written after its '%'.
struct Conversion {
    bool left = false, plus = false, blank = false, alternate = false, zero = false;
    int width = 0;
    int precision = -1; // none written
    char16_t type = 0;  // 0 when the format ends first

    // The flags the C library defines for letter, as they go into a format of its own.
    std::string Flags(char letter) const {
        const bool isSigned = letter == 'd' || letter == 'f';
        std::string flags;
        if (left)
            flags += '-';
        if (plus && isSigned)
            flags += '+';
        if (blank && isSigned)
            flags += ' ';
        if (alternate && (letter == 'o' || letter == 'x' || letter == 'X' || letter == 'f'))
            flags += '#';
        if (zero)
            flags += '0';
        return flags;
    }
};

// Digits of a width or precision, cut to kPrintfMaxField.
int ReadField(std::u16string_view format, std::size_t& i) {
    int value = 0;
    for (; i < format.size() && format[i] >= u'0' && format[i] <= u'9'; ++i)
        value = std::min(value * 10 + (format[i] - u'0'), kPrintfMaxField);
    return value;
}

// Reads the conversion that starts after a '%' at i; answers where the text after it starts.
std::size_t ReadConversion(std::u16string_view format, std::size_t i, Conversion& conversion) {
    for (; i < format.size(); ++i) {
        bool* flag = nullptr;
        switch (format[i]) {
        case u'-': flag = &conversion.left; break;
        case u'+': flag = &conversion.plus; break;
        case u' ': flag = &conversion.blank; break;
        case u'#': flag = &conversion.alternate; break;
        case u'0': flag = &conversion.zero; break;
        }
        if (flag == nullptr)
            break;
        *flag = true;
    }
    conversion.width = ReadField(format, i);
    if (i < format.size() && format[i] == u'.')
        conversion.precision = ReadField(format, ++i);
    if (i < format.size())
        conversion.type = format[i++];
    return i;
}

bool TakesArgument(char16_t type) { return std::u16string_view(u"diouxXfcs").find(type) != kNone; }

// The value at the width of its answer, unsigned or sign-extended.
uint32_t Unsigned(const CalcValue& value) {
    return value.bytes == 1 ? value.bits & 0xFFu : value.bytes == 2 ? value.bits & 0xFFFFu : value.bits;
}
int32_t Signed(const CalcValue& value) {
    return value.bytes == 1   ? int8_t(value.bits)
           : value.bytes == 2 ? int16_t(value.bits)
                              : int32_t(value.bits);
}

// A number formatted by the C library with a one-conversion format built here from the checked flags;
// the user's format text never reaches it. Width and precision go as arguments ("*.*"), a negative
// precision meaning none.
template <typename Number>
void AppendNumber(std::u16string& out, const Conversion& conversion, char letter, Number value) {
    const std::string format = "%" + conversion.Flags(letter) + "*.*" + letter;
    const int length =
        std::snprintf(nullptr, 0, format.c_str(), conversion.width, conversion.precision, value);
    if (length <= 0)
        return;
    std::string digits(std::size_t(length) + 1, '\0');
    std::snprintf(digits.data(), digits.size(), format.c_str(), conversion.width, conversion.precision,
                  value);
    out.append(digits.begin(), digits.begin() + length);
}

// text cut to the precision in characters (a surrogate pair is one) and padded with blanks to the width.
void AppendText(std::u16string& out, std::u16string_view text, const Conversion& conversion) {
    std::size_t end = 0;
    int characters = 0;
    for (; end < text.size() && (conversion.precision < 0 || characters < conversion.precision);
         ++characters) {
        const bool pair =
            (text[end] & 0xFC00) == 0xD800 && end + 1 < text.size() && (text[end + 1] & 0xFC00) == 0xDC00;
        end += pair ? 2 : 1;
    }
    const std::size_t padding = std::size_t(std::max(conversion.width - characters, 0));
    if (!conversion.left)
        out.append(padding, u' ');
    out += text.substr(0, end);
    if (conversion.left)
        out.append(padding, u' ');
}

// The zero-ended byte string at address in target memory, read a byte at a time, at most
// kPrintfMaxStringBytes of them.
int32_t ReadTargetString(uint32_t address, const PrintfSources& sources, std::string& bytes,
                         CKWStr& message) {
    for (int i = 0; i < kPrintfMaxStringBytes; ++i) {
        uint8_t byte = 0;
        if (const int32_t code = sources.readByte(address + uint32_t(i), byte, message); code < 0)
            return code;
        if (byte == 0)
            break;
        bytes += char(byte);
    }
    return kKWDone;
}

// Appends the conversion of value to out; a failing memory read answers its code with the message.
int32_t Convert(std::u16string& out, const Conversion& conversion, const CalcValue& value,
                const PrintfSources& sources, CKWStr& message) {
    switch (conversion.type) {
    case u'd':
    case u'i': AppendNumber(out, conversion, 'd', Signed(value)); return kKWDone;
    case u'o':
    case u'u':
    case u'x':
    case u'X': AppendNumber(out, conversion, char(conversion.type), Unsigned(value)); return kKWDone;
    case u'f':
        // The answer's 32 bits as an IEEE-754 single. A 16-digit answer would be a double, but a value
        // keeps only its low 32 bits, so a double's text cannot be told here.
        AppendNumber(out, conversion, 'f', double(std::bit_cast<float>(value.bits)));
        return kKWDone;
    case u'c': {
        // Only the low byte shows; whether it is taken signed changes nothing in its character. A byte
        // that is no character alone in UTF-8 shows as U+FFFD, as in "%s"; a zero byte shows nothing.
        const char byte = char(value.bits);
        Conversion character = conversion;
        character.precision = -1;
        AppendText(out, byte == 0 ? std::u16string() : Utf8ToUtf16(std::string_view(&byte, 1)), character);
        return kKWDone;
    }
    default: { // 's': the value is the string's address
        std::string bytes;
        if (const int32_t code = ReadTargetString(Unsigned(value), sources, bytes, message); code < 0)
            return code;
        AppendText(out, Utf8ToUtf16(bytes), conversion);
        return kKWDone;
    }
    }
}

} // namespace

int32_t FormatPrintf(std::u16string_view arguments, const PrintfSources& sources, CKWStr& text) {
    text.Clear();
    arguments = TrimBlanks(arguments);
    const std::size_t formatEnd = FindComma(arguments);
    const std::u16string format = FormatOf(TrimBlanks(arguments.substr(0, formatEnd)));
    const std::vector<CKWStr> expressions =
        formatEnd == kNone ? std::vector<CKWStr>() : SplitArguments(arguments.substr(formatEnd + 1));

    std::u16string out;
    std::size_t nextExpression = 0;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != u'%') {
            out += format[i++];
            continue;
        }
        Conversion conversion;
        const std::size_t after = ReadConversion(format, i + 1, conversion);
        if (conversion.type == u'%') {
            out += u'%';
            i = after;
            continue;
        }
        if (!TakesArgument(conversion.type)) {
            out += format[i++]; // printed as written: the rest follows as plain text
            continue;
        }
        if (nextExpression >= expressions.size() || expressions[nextExpression].IsEmpty())
            return kCmdMissingArgument;
        CalcValue value;
        CKWStr message;
        int32_t code = sources.evaluate(expressions[nextExpression++].View(), value, message);
        if (code >= 0)
            code = Convert(out, conversion, value, sources, message);
        if (code < 0) {
            text = message;
            return code;
        }
        i = after;
    }
    text = CKWStr(std::move(out));
    return kKWDone;
}

} // namespace kwmacro
