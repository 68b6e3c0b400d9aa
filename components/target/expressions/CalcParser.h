// Reads an expression's words with C's precedence and associativity and evaluates what can be
// evaluated here: numbers and the integer operators, as C does for 32-bit int and unsigned int
// (a literal above 0x7FFFFFFF is unsigned; results wrap around). Names, unary "*" and "&", "[]", "."
// and "->" only the target can evaluate: the expression is then marked for it, its syntax still checked.
#pragma once

#include "components/target/expressions/CalcTokens.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kwcalc {

struct CalcResult {
    uint32_t bits = 0;
    bool isUnsigned = false;
    bool forTarget = false;          // the target must evaluate it; bits mean nothing then
    std::u16string firstName;        // the first name of the program in it, for "unknown symbol"
    std::vector<std::size_t> wordReads; // the unary "*" (token indexes) applied to a number: they read a 32-bit word
    const char16_t* error = nullptr; // the dictionary's name of what is wrong: syntax, division by zero, too wide
    std::u16string where;            // the words it is about
};

CalcResult ParseAndEvaluate(const std::vector<CalcToken>& tokens);

} // namespace kwcalc
