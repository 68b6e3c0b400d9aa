// The words of an expression as KWCALC reads them. A number is hexadecimal unless the radix is 10
// ("0x" makes it hexadecimal either way); in radix 16 a word made only of hexadecimal digits is a
// number too ("FF"), unless it names a user symbol, which stands for its value, or one of the program's.
#pragma once

#include "components/target/expressions/KWCalc.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kwcalc {

struct CalcToken {
    enum class Kind { Number, Name, Operator };
    Kind kind = Kind::Operator;
    std::u16string text;   // as written
    KWCalcValue value;     // Number: a literal (4 bytes) or a user symbol's value
};

struct CalcTokens {
    std::vector<CalcToken> tokens;
    const char16_t* error = nullptr; // the dictionary's name of what is wrong; the tokens are then incomplete
    std::u16string where;            // the word that is wrong
};

// The user symbol of that name, or null.
using UserSymbolLookup = std::function<const KWCalcValue*(std::u16string_view name)>;
// Whether the program has that name; none: no program.
using ProgramNameLookup = std::function<KWNameCheck(std::u16string_view name)>;

CalcTokens Tokenize(std::u16string_view expression, int radix, const UserSymbolLookup& userSymbol,
                    const ProgramNameLookup& programName = {});

} // namespace kwcalc
