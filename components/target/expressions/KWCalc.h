// The expressions of KWCALC, and of every address and value the target's commands read: numbers and
// 32-bit integer C operators are evaluated here, connected or not; literals are hexadecimal unless the
// radix is 10 ("0x" is taken either way). With a target connected, identifiers (the user's symbols of
// KWUSERSYMBOL first), unary "*" and "&", "[]", "." and "->" go to GDB, literals as 0x.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kwcalc {

struct KWCalcValue {
    uint64_t value = 0;
    int bytes = 4; // the width of its type: 1, 2, 4 or 8
    bool isUnsigned = false; // C's unsigned int (a literal above 7FFFFFFF): never a negative number
};

struct KWCalcAnswer {
    std::optional<KWCalcValue> value; // nothing: error says why
    std::u16string error;             // translated: a syntax error, division by zero, an unknown symbol ...
};

// With the session's target: GDB when it is stopped, none when there is no session.
KWCalcAnswer Evaluate(std::u16string_view expression, int radix = 16);

// Whether the program has a name; the target may fail to tell (GDB gone, Esc, its time limit).
enum class KWNameCheck { Known, Unknown, Failed };

// What only the target can tell.
struct KWCalcTarget {
    // Evaluates C as GDB reads it, numbers written 0x...
    std::function<KWCalcAnswer(const std::string& expression)> evaluate;
    // Whether the program has that name: a word of hexadecimal digits ("add", "a") is its name then, else a number.
    std::function<KWNameCheck(const std::string& name)> knows;
};
// Whether the session's program has that name: GDB is asked while it is stopped, the program's global
// names are looked up while it runs; Unknown without a session.
KWNameCheck ProgramKnows(const std::string& name);

// With the target given; none: a name is an unknown symbol.
KWCalcAnswer EvaluateWith(std::u16string_view expression, int radix, const KWCalcTarget* target);
// Upper-case hexadecimal, as many digits as the value's type is wide (2 a byte).
std::u16string Hex(const KWCalcValue& value);

} // namespace kwcalc
