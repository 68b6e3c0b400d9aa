/*
 * Evaluates KWCALC expressions in three stages: Tokenize reads the words using the user symbols
 * and, when a target can tell, the program's names; ParseAndEvaluate computes 32-bit C arithmetic;
 * and only results it marks forTarget are rewritten as GDB text and passed to the target. Evaluate
 * picks the target from the session: none when disconnected, a refusing one while the program
 * runs, and GDB over MI commands otherwise. Hex formats any value at its type's width.
 */
#include "components/target/expressions/KWCalc.h"

#include "components/target/expressions/CalcMessage.h"
#include "components/target/expressions/CalcParser.h"
#include "components/target/expressions/CalcTarget.h"
#include "components/target/expressions/UserSymbols.h"

#include "core/KWStr.h"
#include "core/KWText.h"

#include <algorithm>
#include <cstdio>

namespace kwcalc {

namespace {

// The expression as GDB reads it: numbers and user symbols as 0x literals, the rest as written. GDB
// reads memory only through a pointer, so a number read with "*" becomes one to a 32-bit word.
std::string ForGdb(const std::vector<CalcToken>& tokens, const std::vector<std::size_t>& wordReads) {
    std::string text;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const CalcToken& token = tokens[i];
        if (!text.empty())
            text += ' ';
        // A token whose index is in wordReads is written as the cast in place of its own text:
        // tokens "*", 1000 with wordReads {0} give "* (unsigned int *) 0x1000".
        if (std::find(wordReads.begin(), wordReads.end(), i) != wordReads.end()) {
            text += "* (unsigned int *)";
            continue;
        }
        if (token.kind == CalcToken::Kind::Number) {
            char number[24];
            // The buffer holds "0x", up to 16 digits and the terminator; a radix-10 literal 26 is
            // written "0x1A".
            std::snprintf(number, sizeof number, "0x%llX", static_cast<unsigned long long>(token.value.value));
            text += number;
        } else {
            text += CKWStr(token.text).ToUtf8();
        }
    }
    return text;
}

// A failure carries no value, only the translated message.
KWCalcAnswer Failed(const char16_t* name, std::u16string_view detail) { return {std::nullopt, CalcMessage(name, detail)}; }

} // namespace

KWCalcAnswer EvaluateWith(std::u16string_view expression, int radix, const KWCalcTarget* target) {
    const CUserSymbols& symbols = CUserSymbols::Instance();
    ProgramNameLookup programName;
    // Without a target or its knows function, programName stays empty, which Tokenize receives as
    // its default.
    if (target != nullptr && target->knows)
        programName = [target](std::u16string_view name) { return target->knows(CKWStr(name).ToUtf8()); };
    const CalcTokens read =
        Tokenize(expression, radix, [&](std::u16string_view name) { return symbols.Find(name); }, programName);
    if (read.error)
        return Failed(read.error, read.where);
    // A number or user symbol alone keeps its own width (a symbol may hold a character or 64 bits).
    if (read.tokens.size() == 1 && read.tokens[0].kind == CalcToken::Kind::Number) {
        KWCalcValue alone = read.tokens[0].value;
        // Only a 4-byte value above 0x7FFFFFFF counts as unsigned: FFFFFFFF sets isUnsigned, and a
        // 1- or 8-byte symbol always has it cleared.
        alone.isUnsigned = alone.bytes == 4 && alone.value > 0x7FFFFFFF;
        return {alone, {}};
    }
    const CalcResult result = ParseAndEvaluate(read.tokens);
    if (result.error)
        return Failed(result.error, result.where);
    // Results that need no target are 32-bit: 4 bytes with the parser's signedness.
    if (!result.forTarget)
        return {KWCalcValue{result.bits, 4, result.isUnsigned}, {}};
    // With no usable target, an expression without a name reports the whole trimmed expression;
    // otherwise the first name is reported as an unknown symbol.
    if (target == nullptr || !target->evaluate)
        return result.firstName.empty() ? Failed(u"Calc_Needs_Target", TrimBlanks(expression))
                                        : Failed(u"Calc_Unknown_Symbol", result.firstName);
    return target->evaluate(ForGdb(read.tokens, result.wordReads));
}

KWNameCheck ProgramKnows(const std::string& name) {
    CTargetSession& session = CTargetSession::Instance();
    // While running, only the global names table is consulted, since GDB cannot be asked;
    // disconnected means Unknown; stopped asks GDB through KnowsName.
    if (session.State() == KWTargetState::Running)
        return session.HasGlobalName(name) ? KWNameCheck::Known : KWNameCheck::Unknown;
    if (!session.Connected())
        return KWNameCheck::Unknown;
    return KnowsName(name, [&session](std::string_view mi) { return session.Command(mi); });
}

KWCalcAnswer Evaluate(std::u16string_view expression, int radix) {
    CTargetSession& session = CTargetSession::Instance();
    if (session.State() == KWTargetState::Running) { // GDB reads no memory while the program runs
        // Its evaluate always fails, but knows still works, so a hexadecimal word can still be
        // recognized as a program name while pure arithmetic is evaluated.
        const KWCalcTarget running{[](const std::string&) { return Failed(u"Calc_Target_Running", {}); }, &ProgramKnows};
        return EvaluateWith(expression, radix, &running);
    }
    if (!session.Connected())
        return EvaluateWith(expression, radix, nullptr);
    // Both lambdas capture by reference; session and command outlive the EvaluateWith call that
    // uses them.
    const KWMiCommand command = [&session](std::string_view mi) { return session.Command(mi); };
    const KWCalcTarget gdb{[&command](const std::string& gdbExpression) { return EvaluateInTarget(gdbExpression, command); },
                           &ProgramKnows};
    return EvaluateWith(expression, radix, &gdb);
}

std::u16string Hex(const KWCalcValue& value) {
    // Widths other than 1, 2 and 8 get 8 digits.
    const int digits = value.bytes == 1 ? 2 : value.bytes == 2 ? 4 : value.bytes == 8 ? 16 : 8;
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text(std::size_t(digits), u'0');
    uint64_t rest = value.value;
    // Digits are filled from the right, 4 bits each; bits above the width are dropped: value
    // 0x1234 with bytes 1 gives "34", 0x1A with bytes 2 gives "001A".
    for (int i = digits - 1; i >= 0; --i, rest >>= 4)
        text[std::size_t(i)] = kDigits[rest & 0xF];
    return text;
}

} // namespace kwcalc
