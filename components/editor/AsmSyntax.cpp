/*
 * Splits one line of ARM GNU assembly into styled spans for the editor, in a single left-to-right
 * scan. A block comment's state is carried from line to line through inComment. The first word of
 * the line decides between label, directive and instruction; words after it may be registers or
 * the user's keywords. Spans of Default style are never emitted, so the gaps between tokens stay
 * unstyled.
 */
#include "AsmSyntax.h"

#include "core/KWText.h"

#include <algorithm>
#include <array>

namespace {

// `.` and `$` start words, so `.word` and names containing `$` are read as one word.
bool IsWordStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'.' || c == u'$'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWordPart(char16_t c) { return IsWordStart(c) || IsDigit(c); }

bool IsNamedRegister(std::u16string_view word) {
    static constexpr std::array<std::u16string_view, 15> kNames = {u"sp", u"lr", u"pc", u"ip", u"fp", u"sl", u"apsr", u"psr", u"xpsr",
                                                                    u"primask", u"basepri", u"faultmask", u"control", u"msp", u"psp"};
    for (const std::u16string_view name : kNames)
        if (SameTextNoCase(word, name))
            return true;
    return false;
}

// r0-r15, s0-s31 and d0-d31, and the named registers of the M profile.
bool IsRegister(std::u16string_view word) {
    // The first letter, with its case folded, picks the bank compared against R, S and D.
    const char16_t bank = word.empty() ? u'\0' : FoldAsciiCase(word[0]);
    // One or two digits after the bank letter ("r7", "d31"); any other length falls back to the
    // named registers.
    if (word.size() < 2 || word.size() > 3 || (bank != u'R' && bank != u'S' && bank != u'D'))
        return IsNamedRegister(word);
    int number = 0;
    for (const char16_t c : word.substr(1)) {
        // For example, "sp" and "sl" have a letter after the S, so they are checked by name.
        if (!IsDigit(c))
            return IsNamedRegister(word);
        number = number * 10 + (c - u'0');
    }
    // "r15" gives 15 ≤ 15 and is a register; "r16" is not; "s31" is, "d32" is not.
    return number <= (bank == u'R' ? 15 : 31);
}

} // namespace

std::vector<KWAsmToken> TokenizeAsmLine(std::u16string_view line, bool& inComment,
                                        bool (*isKeyword)(std::u16string_view word, const void* context), const void* context) {
    std::vector<KWAsmToken> tokens;
    const int32_t size = int32_t(line.size());
    // Empty spans and Default spans are dropped here, so callers may pass either.
    const auto add = [&](int32_t start, int32_t end, KWAsmStyle style) {
        if (end > start && style != KWAsmStyle::Default)
            tokens.push_back({start, end - start, style});
    };
    int32_t i = 0;
    if (inComment) {
        const std::size_t close = line.find(u"*/");
        if (close == std::u16string_view::npos) {
            add(0, size, KWAsmStyle::Comment);
            return tokens;
        }
        inComment = false;
        i = int32_t(close) + 2;
        add(0, i, KWAsmStyle::Comment);
    }
    int32_t first = i;
    while (first < size && IsBlank(line[std::size_t(first)]))
        ++first;
    // "#include" and its kind start a preprocessor line; "#" and a blank, a comment line.
    if (i == 0 && first < size && line[std::size_t(first)] == u'#') {
        const bool directive = first + 1 < size && IsWordStart(line[std::size_t(first) + 1]);
        add(first, size, directive ? KWAsmStyle::Preprocessor : KWAsmStyle::Comment);
        return tokens;
    }
    // Before the first word, a word or number followed by `:` is a label; after it, words may be
    // registers.
    bool instructionSeen = false;
    while (i < size) {
        const char16_t c = line[std::size_t(i)];
        const char16_t next = i + 1 < size ? line[std::size_t(i) + 1] : u'\0';
        if (c == u'@' || (c == u'/' && next == u'/')) {
            add(i, size, KWAsmStyle::Comment);
            break;
        }
        if (c == u'/' && next == u'*') {
            const std::size_t close = line.find(u"*/", std::size_t(i) + 2);
            const int32_t end = close == std::u16string_view::npos ? size : int32_t(close) + 2;
            inComment = close == std::u16string_view::npos;
            add(i, end, KWAsmStyle::Comment);
            i = end;
            continue;
        }
        if (c == u'"') {
            int32_t end = i + 1;
            while (end < size && line[std::size_t(end)] != u'"')
                end += line[std::size_t(end)] == u'\\' ? 2 : 1;
            end = std::min(end + 1, size);
            add(i, end, KWAsmStyle::String);
            i = end;
            continue;
        }
        // Immediates ("#12", "#-1", "#0x20") and plain numbers; "1:" is a local label, "1b" a reference.
        if (IsDigit(c) || (c == u'#' && (IsDigit(next) || next == u'-'))) {
            int32_t end = i + 1;
            // Letters, digits and `-` continue a number, so "#0x20", "#-1" and "1b" each form one
            // token. "1:" before any word gives a Label span of two units.
            while (end < size && (IsWordPart(line[std::size_t(end)]) || line[std::size_t(end)] == u'-'))
                ++end;
            const bool label = end < size && line[std::size_t(end)] == u':' && !instructionSeen;
            add(i, label ? end + 1 : end, label ? KWAsmStyle::Label : KWAsmStyle::Number);
            i = label ? end + 1 : end;
            continue;
        }
        if (IsWordStart(c)) {
            int32_t end = i + 1;
            while (end < size && IsWordPart(line[std::size_t(end)]))
                ++end;
            const std::u16string_view word = line.substr(std::size_t(i), std::size_t(end - i));
            int32_t after = end;
            while (after < size && IsBlank(line[std::size_t(after)]))
                ++after;
            // Blanks are allowed before the colon, so "loop :" is a label, colon included.
            if (!instructionSeen && after < size && line[std::size_t(after)] == u':') {
                add(i, after + 1, KWAsmStyle::Label);
                i = after + 1;
                continue;
            }
            KWAsmStyle style = KWAsmStyle::Default;
            // The user's keywords come first. Otherwise the first word is a directive when it
            // starts with `.`, else the instruction. Later words are registers only when
            // IsRegister agrees, and Default, so not emitted, otherwise.
            if (isKeyword != nullptr && isKeyword(word, context))
                style = KWAsmStyle::Keyword;
            else if (!instructionSeen)
                style = word.front() == u'.' ? KWAsmStyle::Directive : KWAsmStyle::Instruction;
            else if (IsRegister(word))
                style = KWAsmStyle::Register;
            // Any word, a keyword included, ends the part of the line where labels may stand.
            instructionSeen = true;
            add(i, end, style);
            i = end;
            continue;
        }
        // Commas, brackets, blanks and other characters are skipped without a span.
        ++i;
    }
    return tokens;
}
