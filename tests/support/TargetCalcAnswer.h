// KWCALC answered as the target component answers it with no target connected: "<expression>[,10]",
// upper-case hexadecimal as wide as the type, -10 with the message for an expression it refuses. For
// recorders standing in for the target (tests that link KWTargetRules).
#pragma once

#include "components/target/expressions/KWCalc.h"
#include "core/KWStr.h"

#include <cstdint>
#include <string_view>

inline int32_t AnswerTargetCalc(const char16_t* arguments, CKWStr& result) {
    std::u16string_view expression(arguments);
    int radix = 16;
    if (expression.ends_with(u",10")) {
        radix = 10;
        expression.remove_suffix(3);
    }
    const kwcalc::KWCalcAnswer answer = kwcalc::EvaluateWith(expression, radix, nullptr);
    result = CKWStr(answer.value ? kwcalc::Hex(*answer.value) : answer.error);
    return answer.value ? 0 : -10;
}
