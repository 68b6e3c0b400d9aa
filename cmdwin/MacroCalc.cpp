/*
 * Evaluates macro expressions through KWCALC. Evaluate sends the expression, passes a failing code
 * and its message straight back, and otherwise reads the answer with ParseCalcAnswer into a value
 * and its width.
 */
#include "MacroCalc.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"

namespace kwmacro {

std::optional<CalcValue> ParseCalcAnswer(std::u16string_view answer) {
    answer = TrimBlanks(answer);
    if (answer.size() > 2 && answer[0] == u'0' && (answer[1] == u'x' || answer[1] == u'X'))
        answer.remove_prefix(2);
    // More than 16 digits cannot fit in the 64 bits gathered below.
    if (answer.empty() || answer.size() > 16)
        return std::nullopt;
    uint64_t bits = 0;
    for (const char16_t c : answer) {
        const int digit = DigitValue(c);
        if (digit >= 16)
            return std::nullopt;
        bits = bits << 4 | uint64_t(digit);
    }
    // "FF" gives 1 byte, "1234" 2, and "12345" 4; a 16-digit answer such as "1122334455667788"
    // keeps 0x55667788.
    const int bytes = answer.size() <= 2 ? 1 : answer.size() <= 4 ? 2 : 4;
    return CalcValue{uint32_t(bits), bytes};
}

int32_t Evaluate(const CalcSender& send, std::u16string_view expression, int radix, CalcValue& value, CKWStr* message) {
    CKWStr arguments(expression);
    // Only radix 10 adds a suffix: "A+1" at radix 16 is sent unchanged.
    if (radix == 10)
        arguments += u",10";
    CKWStr answer;
    const int32_t code = send(arguments.c_str(), &answer);
    if (code < 0) {
        if (message != nullptr)
            *message = answer;
        return code;
    }
    const std::optional<CalcValue> read = ParseCalcAnswer(answer.View());
    // An answer that is not hexadecimal becomes kKWRefused with the answer as the message; value
    // changes only on success.
    if (!read) {
        if (message != nullptr)
            *message = answer;
        return kKWRefused;
    }
    value = *read;
    return kKWDone;
}

} // namespace kwmacro
