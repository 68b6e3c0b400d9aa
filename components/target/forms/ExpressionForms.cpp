// KWCALC and KWUSERSYMBOL: expressions by the rules of KWCalc.h, answered as upper-case hexadecimal as
// wide as their type; a failure answers -10 and says why.
#include "components/target/forms/TargetForms.h"

#include "components/target/expressions/CalcMessage.h"
#include "components/target/expressions/KWCalc.h"
#include "components/target/expressions/UserSymbols.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"

#include <optional>

using namespace kwcalc;

namespace {

// expression views the caller's argument text and is valid only while that text lives.
struct ExpressionAndRadix {
    std::u16string_view expression;
    int radix = 16;
};

// "<expr>[,<radix>]": an expression holds no comma, so the first one ends it. Radix 16 or 10.
std::optional<ExpressionAndRadix> ReadExpression(std::u16string_view text, CKWStr& result) {
    const std::size_t comma = text.find(u',');
    // The text is trimmed before quotes are removed; the radix defaults to 16.
    ExpressionAndRadix read{WithoutQuotes(TrimBlanks(text.substr(0, comma))), 16};
    if (comma == std::u16string_view::npos)
        return read;
    const std::u16string_view radix = TrimBlanks(text.substr(comma + 1));
    // Only exactly "10" or "16" after trimming is accepted: "8" or "0x10" is refused with
    // Calc_Bad_Radix.
    if (radix == u"10" || radix == u"16") {
        read.radix = radix == u"10" ? 10 : 16;
        return read;
    }
    result = CKWStr(CalcMessage(u"Calc_Bad_Radix", radix));
    return std::nullopt;
}

int32_t Answer(const KWCalcAnswer& answer, CKWStr& result) {
    // A 1-byte value 0x41 answers "41"; a failure answers the translated error text.
    result = CKWStr(answer.value ? Hex(*answer.value) : answer.error);
    return answer.value ? kKWDone : kKWRefused;
}

int32_t Calc(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::optional<ExpressionAndRadix> read = ReadExpression(arguments, result);
    // When reading fails, result already holds the radix message.
    return read ? Answer(Evaluate(read->expression, read->radix), result) : kKWRefused;
}

// "<name>,<expr>[,<radix>]" stores the value and answers it; "<name>" answers it; nothing lists every
// symbol, one "<name>=<value>" a line.
int32_t UserSymbol(CTargetSock&, const char16_t* arguments, CKWStr& result, int32_t) {
    const std::u16string_view text = TrimBlanks(arguments);
    CUserSymbols& symbols = CUserSymbols::Instance();
    if (text.empty()) {
        std::u16string list;
        // The map is sorted case-sensitively, so "B=..." lists before "a=...".
        for (const auto& [name, value] : symbols.All())
            list += (list.empty() ? u"" : u"\n") + name + u"=" + Hex(value);
        result = CKWStr(list);
        return kKWDone;
    }
    const std::size_t comma = text.find(u',');
    const std::u16string_view name = TrimBlanks(text.substr(0, comma));
    // The name is checked before any lookup or evaluation, so "1x" is refused as a name.
    if (!CUserSymbols::IsName(name)) {
        result = CKWStr(CalcMessage(u"Calc_Bad_Symbol_Name", name));
        return kKWRefused;
    }
    if (comma == std::u16string_view::npos) {
        const KWCalcValue* value = symbols.Find(name);
        result = value ? CKWStr(Hex(*value)) : CKWStr(CalcMessage(u"Calc_Unknown_User_Symbol", name));
        return value ? kKWDone : kKWRefused;
    }
    const std::optional<ExpressionAndRadix> read = ReadExpression(text.substr(comma + 1), result);
    if (!read)
        return kKWRefused;
    // The expression may use other user symbols, since Evaluate's tokenizer looks them up.
    const KWCalcAnswer answer = Evaluate(read->expression, read->radix);
    // Only a successful value is stored; a failed evaluation keeps the symbol's earlier value.
    if (answer.value)
        symbols.Set(name, *answer.value);
    return Answer(answer, result);
}

constexpr KWTargetCommand kCommands[] = {
    {u"KWCALC", &Calc, u"KWCALC <expression>[,{16 | 10}] => <value in hexadecimal, as wide as its type>"},
    {u"KWUSERSYMBOL", &UserSymbol,
     u"KWUSERSYMBOL <name>,<expression>[,{16 | 10}] => <value>\nKWUSERSYMBOL <name> => <value>\nKWUSERSYMBOL => <name>=<value>, one a line"},
};

} // namespace

// The span views the static table and stays valid for the program's life.
std::span<const KWTargetCommand> ExpressionCommands() { return kCommands; }
