/*
 * Splits an argument text into comma-separated words that honour double quotes, and builds a
 * quoted word that the splitter gives back unchanged, so a caller can pass any text through one
 * argument.
 */
#include "components/target/memory/MemoryArguments.h"

#include "core/KWText.h"

namespace kwtarget {

// Each pass skips leading blanks, reads one word up to the next comma and steps over that comma,
// so a text ending in a comma yields a last empty word: "1,2," gives "1", "2" and "".
std::vector<KWArgument> SplitArguments(std::u16string_view text) {
    std::vector<KWArgument> words;
    std::size_t i = 0;
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        KWArgument word;
        // Inside quotes a doubled quote adds one quote and a lone quote ends the word; a quote
        // never closed takes the rest of the text.
        if (i < text.size() && text[i] == u'"') {
            word.quoted = true;
            for (++i; i < text.size(); ++i) {
                if (text[i] != u'"') {
                    word.text += text[i];
                } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                    word.text += u'"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            // Anything between the closing quote and the next comma is part of no word: the word says so.
            for (; i < text.size() && text[i] != u','; ++i)
                word.trailing = word.trailing || !isBlank(text[i]);
        } else {
            // find gives npos when no comma follows, which min clamps to the text's end.
            const std::size_t end = std::min(text.find(u',', i), text.size());
            word.text = TrimBlanks(text.substr(i, end - i));
            i = end;
        }
        words.push_back(std::move(word));
        if (i >= text.size())
            break;
        ++i; // the comma
    }
    // An empty or all-blank text gives no words, while a lone "" stays one quoted empty word.
    if (words.size() == 1 && words.front().text.empty() && !words.front().quoted)
        words.clear();
    return words;
}

// For example, a"b becomes "a""b", which SplitArguments reads back as a"b.
std::u16string QuotedArgument(std::u16string_view text) {
    std::u16string quoted(1, u'"');
    for (const char16_t c : text) {
        quoted += c;
        if (c == u'"')
            quoted += u'"';
    }
    quoted += u'"';
    return quoted;
}

} // namespace kwtarget
