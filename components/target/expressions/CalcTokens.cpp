/*
 * Turns an expression's UTF-16 text into number, name and operator tokens, stopping at the first
 * word it cannot read with an error and the text concerned. Blanks are skipped; runs of ASCII
 * letters, digits and underscores form words, and any other character must start an operator. A
 * word starting with a digit is a number in radix, or in hexadecimal after "0x". Another word is a
 * user symbol's value if userSymbol has one; otherwise, in radix 16, a word of hexadecimal digits
 * becomes a number unless programName reports that the program has that name. Thus "dead" reads as
 * 0xDEAD in radix 16 unless the program has a "dead".
 */
#include "components/target/expressions/CalcTokens.h"

#include "core/KWText.h"

#include <array>

namespace kwcalc {

namespace {

// Only ASCII counts, so any other letter falls to the operator scan and is a syntax error.
bool IsWordChar(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The value of digits in radix, or nothing when a character is no digit of it or the value needs more
// than 32 bits (tooWide then tells which).
std::optional<uint64_t> DigitsValue(std::u16string_view digits, int radix, bool& tooWide) {
    // An empty run, such as what follows a bare "0x", is no number.
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (const char16_t c : digits) {
        const int digit = DigitValue(c);
        // A character that is not a digit of radix stops the reading, so "08" in radix 8 and
        // "1abc" in radix 10 are syntax errors.
        if (digit >= radix)
            return std::nullopt;
        value = value * uint64_t(radix) + uint64_t(digit);
        // Checked after each digit, so the value never exceeds 0xFFFFFFFF before multiplying and
        // the uint64_t cannot overflow.
        if (value > 0xFFFFFFFFu) {
            tooWide = true;
            return std::nullopt;
        }
    }
    return value;
}

// Longest first, so that "<<" is not read as two "<".
constexpr std::array<std::u16string_view, 9> kPairs = {u"<<", u">>", u"<=", u">=", u"==", u"!=", u"&&", u"||", u"->"};
// "=" is absent, so "a = 1" fails at "=".
constexpr std::u16string_view kSingles = u"+-*/%<>&^|!~?:()[].";

} // namespace

CalcTokens Tokenize(std::u16string_view expression, int radix, const UserSymbolLookup& userSymbol,
                    const ProgramNameLookup& programName) {
    CalcTokens out;
    std::size_t at = 0;
    // The tokens read before the failure stay in the result along with the error.
    const auto fail = [&](const char16_t* error, std::u16string_view where) {
        out.error = error;
        out.where = std::u16string(where);
        return out;
    };
    while (at < expression.size()) {
        const char16_t c = expression[at];
        if (IsBlank(c)) {
            ++at;
            continue;
        }
        if (IsWordChar(c)) {
            std::size_t end = at;
            while (end < expression.size() && IsWordChar(expression[end]))
                ++end;
            const std::u16string_view word = expression.substr(at, end - at);
            at = end;
            bool tooWide = false;
            // Only a word starting with '0' can carry the prefix, so it matters only in the digit
            // branch below.
            const bool prefixed = word.size() > 1 && word[0] == u'0' && (word[1] == u'x' || word[1] == u'X');
            if (!IsDecimalDigit(word[0])) {
                // A user symbol comes first and keeps its own value and width, even one wider than
                // 32 bits.
                if (const KWCalcValue* symbol = userSymbol ? userSymbol(word) : nullptr) {
                    out.tokens.push_back({CalcToken::Kind::Number, std::u16string(word), *symbol});
                    continue;
                }
                // A C name of hexadecimal digits alone ("FF", "dead") is a number in radix 16.
                // ... unless the program has that name ("add", "a").
                std::optional<uint64_t> value = radix == 16 ? DigitsValue(word, 16, tooWide) : std::nullopt;
                // A number read where the name could not be checked might be silently wrong: refused.
                const KWNameCheck name = (value || tooWide) && programName ? programName(word) : KWNameCheck::Unknown;
                // The program is asked only about a word that could be a number; without an answer
                // the reading stops rather than guess.
                if (name == KWNameCheck::Failed)
                    return fail(u"Calc_Name_Unchecked", word);
                // A known program name wins over the number and over its being too wide, so nine
                // F's that the program knows as a name become a name token.
                if (name == KWNameCheck::Known) {
                    value.reset();
                    tooWide = false;
                }
                if (tooWide)
                    return fail(u"Calc_Too_Wide", word);
                // A number read here is 4 bytes wide.
                out.tokens.push_back(value ? CalcToken{CalcToken::Kind::Number, std::u16string(word), {*value, 4}}
                                           : CalcToken{CalcToken::Kind::Name, std::u16string(word), {}});
                continue;
            }
            // "0x" is read in hexadecimal in every radix; "0x1G" is a syntax error because 'G' is
            // no hexadecimal digit.
            const std::optional<uint64_t> value =
                prefixed ? DigitsValue(word.substr(2), 16, tooWide) : DigitsValue(word, radix, tooWide);
            if (!value)
                return fail(tooWide ? u"Calc_Too_Wide" : u"Calc_Syntax_Error", word);
            out.tokens.push_back({CalcToken::Kind::Number, std::u16string(word), {*value, 4}});
            continue;
        }
        const std::u16string_view rest = expression.substr(at);
        std::u16string_view op;
        // All pairs are two characters long, so at most one can match and no break is needed.
        for (const std::u16string_view pair : kPairs)
            if (rest.starts_with(pair))
                op = pair;
        // A single character is tried only when no pair matched, so "<<" stays one token.
        if (op.empty() && kSingles.find(c) != std::u16string_view::npos)
            op = rest.substr(0, 1);
        // Any character that starts neither a word nor an operator fails, and only that character
        // is shown.
        if (op.empty())
            return fail(u"Calc_Syntax_Error", rest.substr(0, 1));
        out.tokens.push_back({CalcToken::Kind::Operator, std::u16string(op), {}});
        at += op.size();
    }
    return out;
}

} // namespace kwcalc
