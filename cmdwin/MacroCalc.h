// Expressions of macros are evaluated by KWCALC on the bus; its answer is upper-case hexadecimal as
// wide as the expression's type. These read that answer back.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace kwmacro {

// A value with the width its answer had: 1 byte for 2 digits or fewer, 2 for 4, 4 for 8; wider answers
// (64-bit types) keep their low 32 bits.
struct CalcValue {
    uint32_t bits = 0;
    int bytes = 4;
};

// The answer read as hexadecimal ("0x" allowed); nothing when it is not a number written whole.
std::optional<CalcValue> ParseCalcAnswer(std::u16string_view answer);

// Sends KWCALC <expression>[,<radix>] from sender; a failure answers its code with the message in
// *message.
using CalcSender = std::function<int32_t(const char16_t* arguments, CKWStr* result)>;
int32_t Evaluate(const CalcSender& send, std::u16string_view expression, int radix, CalcValue& value, CKWStr* message);

} // namespace kwmacro
