/*
 * These functions quote text for the POSIX shell. ShellWord wraps text in single quotes, and
 * ShellWordIfNeeded leaves words of plain characters bare. ShellTextAfter scans a partial line to
 * find which quote is open at its end and escapes the value to fit that quote.
 */
#include "KWShellWord.h"

std::u16string ShellWord(std::u16string_view text) {
    std::u16string word = u"'";
    for (const char16_t c : text) {
        if (c == u'\'')
            word += u"'\\''"; // ends the quoted part, an escaped quote, and quotes again
        else
            word += c;
    }
    word += u'\'';
    return word;
}

std::u16string ShellWordIfNeeded(std::u16string_view text) {
    constexpr std::u16string_view plain = u"/._-+,:@%=";
    for (const char16_t c : text)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || plain.find(c) != std::u16string_view::npos))
            return ShellWord(text);
    // An empty text still gets quoted: '' stays one empty word on the line, where nothing at all
    // would disappear from it.
    return text.empty() ? ShellWord(text) : std::u16string(text);
}

std::optional<std::u16string> ShellTextAfter(std::u16string_view before, std::u16string_view value) {
    if (before.find(u'`') != std::u16string_view::npos || before.find(u"$(") != std::u16string_view::npos)
        return std::nullopt;
    enum class Quote { None, Single, Double } quote = Quote::None;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const char16_t c = before[i];
        if (quote == Quote::Single) {
            if (c == u'\'')
                quote = Quote::None;
        } else if (c == u'\\') {
            // Skipping the escaped character keeps an escaped \" or \' from opening or closing a
            // quote; inside single quotes a backslash is literal, and the branch above handles
            // that case.
            ++i; // the next character is taken as it is, outside and inside double quotes
        } else if (c == u'"') {
            quote = quote == Quote::Double ? Quote::None : Quote::Double;
        } else if (c == u'\'' && quote == Quote::None) {
            quote = Quote::Single;
        }
    }
    if (quote == Quote::None)
        return ShellWord(value);
    std::u16string text;
    for (const char16_t c : value) {
        if (quote == Quote::Single && c == u'\'')
            text += u"'\\''";
        else if (quote == Quote::Double && std::u16string_view(u"\"\\$`").find(c) != std::u16string_view::npos)
            text += {u'\\', c};
        else
            text += c;
    }
    return text;
}
