/*
 * Parses an expression's tokens by recursive descent and folds what it can into 32-bit values as
 * it goes. Control runs Conditional, then Level 0 through 8, then Multiplicative, Unary, Postfix
 * and Primary, with parentheses re-entering Conditional. Each step returns an Operand carrying its
 * value, its signedness, whether only the target can evaluate it, and any arithmetic fault. The
 * parser's shared state is the token cursor, the nesting depth, the first syntax error with the
 * text where it occurred, the first name met and the indexes of unary "*". Run reports a syntax
 * error in preference to a fault, and a value marked for the target never reports its fault.
 */
#include "components/target/expressions/CalcParser.h"

#include <array>
#include <optional>

namespace kwcalc {

namespace {

// A value while it is evaluated. A fault (division by zero) stays with the value rather than ending
// the reading, so that an arm of "?:", "&&" or "||" that C would not evaluate cannot fail the whole.
struct Operand {
    // The value's two's-complement bits; Signed reads them as int.
    uint32_t bits = 0;
    bool isUnsigned = false;
    // Set once any part of the expression needs the target; bits are then 0 and meaningless, and
    // the mark spreads through every operator.
    bool forTarget = false;
    // A dictionary name such as division by zero; the operand's bits are 0 when set.
    const char16_t* fault = nullptr;
};

// Maximum nesting counted at Unary; each parenthesis or prefix operator adds one level.
constexpr int kMaxDepth = 200;

int32_t Signed(uint32_t bits) { return int32_t(bits); }

// A comparison or logical result: a signed int of 0 or 1, as in C.
Operand Int(bool truth) { return {truth ? 1u : 0u, false, false, nullptr}; }

// The binary operators from the loosest to the tightest; each level is left-associative.
constexpr std::array<std::array<std::u16string_view, 4>, 9> kLevels = {{
    {u"||"},
    {u"&&"},
    {u"|"},
    {u"^"},
    {u"&"},
    {u"==", u"!="},
    {u"<", u"<=", u">", u">="},
    {u"<<", u">>"},
    {u"+", u"-"},
}};
// Kept apart from kLevels because its operands are read by Unary rather than by another level.
constexpr std::array<std::u16string_view, 3> kMultiplicative = {u"*", u"/", u"%"};

Operand Shift(const Operand& left, const Operand& right, bool toLeft) {
    // The result has the left operand's type. C leaves counts outside 0..31 undefined; here every bit
    // is shifted out: 0, or all ones for a negative int shifted right.
    const bool negativeCount = !right.isUnsigned && Signed(right.bits) < 0;
    const bool negativeLeft = !left.isUnsigned && Signed(left.bits) < 0;
    Operand out{0, left.isUnsigned, false, nullptr};
    // A count past 31 or a negative count shifts every bit out: -8 >> 40 gives 0xFFFFFFFF, and 1
    // << 32 gives 0.
    if (negativeCount || right.bits >= 32)
        out.bits = !toLeft && negativeLeft ? 0xFFFFFFFFu : 0;
    else if (toLeft)
        out.bits = left.bits << right.bits;
    else
        out.bits = left.isUnsigned ? left.bits >> right.bits : uint32_t(Signed(left.bits) >> right.bits);
    return out;
}

Operand Divide(const Operand& left, const Operand& right, bool remainder, bool isUnsigned) {
    Operand out{0, isUnsigned, false, nullptr};
    // Division and remainder by zero fault with bits 0; the fault is dropped later if an unchosen
    // arm of "?:", "&&" or "||" holds it.
    if (right.bits == 0) {
        out.fault = u"Calc_Division_By_Zero";
    } else if (isUnsigned) {
        out.bits = remainder ? left.bits % right.bits : left.bits / right.bits;
    } else if (Signed(left.bits) == INT32_MIN && Signed(right.bits) == -1) {
        out.bits = remainder ? 0 : left.bits; // wraps around, as the other operators do
    } else {
        // C++ truncates toward zero: -7 / 2 gives -3 and -7 % 2 gives -1.
        out.bits = uint32_t(remainder ? Signed(left.bits) % Signed(right.bits) : Signed(left.bits) / Signed(right.bits));
    }
    return out;
}

bool Less(const Operand& left, const Operand& right, bool isUnsigned) {
    return isUnsigned ? left.bits < right.bits : Signed(left.bits) < Signed(right.bits);
}

Operand Binary(std::u16string_view op, const Operand& left, const Operand& right) {
    // The target mark wins over any fault, since the target will evaluate the whole expression
    // itself.
    if (left.forTarget || right.forTarget)
        return {0, false, true, nullptr};
    if (op == u"&&" || op == u"||") {
        // C evaluates the right side only when the left does not decide.
        const bool decided = op == u"&&" ? left.bits == 0 : left.bits != 0;
        // With "0 && 1/0" the left side decides, so the right side's fault is ignored and the
        // result is 0.
        if (left.fault || (!decided && right.fault))
            return {0, false, false, left.fault ? left.fault : right.fault};
        return Int(decided ? op == u"||" : right.bits != 0);
    }
    // Every other operator passes on a fault, the left operand's first.
    if (left.fault || right.fault)
        return {0, false, false, left.fault ? left.fault : right.fault};
    if (op == u"<<" || op == u">>")
        return Shift(left, right, op == u"<<");
    // C's usual conversions: one unsigned operand makes the operation unsigned, so -1 < 1u is
    // false because -1 becomes 0xFFFFFFFF.
    const bool isUnsigned = left.isUnsigned || right.isUnsigned;
    const auto same = [&](uint32_t bits) { return Operand{bits, isUnsigned, false, nullptr}; };
    if (op == u"*") return same(left.bits * right.bits);
    if (op == u"/" || op == u"%") return Divide(left, right, op == u"%", isUnsigned);
    if (op == u"+") return same(left.bits + right.bits);
    if (op == u"-") return same(left.bits - right.bits);
    if (op == u"&") return same(left.bits & right.bits);
    if (op == u"^") return same(left.bits ^ right.bits);
    if (op == u"|") return same(left.bits | right.bits);
    // Equality compares the bits alone, which matches C since a conversion between int and
    // unsigned keeps the bits.
    if (op == u"==") return Int(left.bits == right.bits);
    if (op == u"!=") return Int(left.bits != right.bits);
    if (op == u"<") return Int(Less(left, right, isUnsigned));
    if (op == u">") return Int(Less(right, left, isUnsigned));
    // "<=" is "not greater than" and ">=" is "not less than", so all four comparisons use Less.
    if (op == u"<=") return Int(!Less(right, left, isUnsigned));
    return Int(!Less(left, right, isUnsigned)); // ">="
}

class CCalcParser {
public:
    explicit CCalcParser(const std::vector<CalcToken>& tokens) : m_tokens(tokens) {}

    // Parsing starts at the loosest rule, Conditional.
    CalcResult Run() {
        CalcResult result;
        const Operand value = Conditional();
        // Tokens left after a complete expression, as in "1 2", are a syntax error at the first
        // leftover token.
        if (!m_error && m_at < m_tokens.size())
            Fail(u"Calc_Syntax_Error");
        result.firstName = m_firstName;
        result.wordReads = m_wordReads;
        if (m_error) {
            result.error = m_error;
            result.where = m_where;
            return result;
        }
        result.bits = value.bits;
        result.isUnsigned = value.isUnsigned;
        result.forTarget = value.forTarget;
        // A fault is reported without a where text; m_where is set only by Fail.
        result.error = value.forTarget ? nullptr : value.fault;
        return result;
    }

private:
    // Null past the last token, which Primary turns into a syntax error at "(end)".
    const CalcToken* Peek() const { return m_at < m_tokens.size() ? &m_tokens[m_at] : nullptr; }

    bool IsOperator(std::u16string_view op) const {
        const CalcToken* token = Peek();
        return token != nullptr && token->kind == CalcToken::Kind::Operator && token->text == op;
    }

    // Consumes the current token only when it is an operator with exactly that text.
    bool Accept(std::u16string_view op) {
        if (!IsOperator(op))
            return false;
        ++m_at;
        return true;
    }

    // Ends the reading: what follows is told from the word where it went wrong.
    Operand Fail(const char16_t* error) {
        // Only the first error is kept, so later Fail calls while unwinding cannot replace it.
        if (!m_error) {
            m_error = error;
            m_where = m_at < m_tokens.size() ? m_tokens[m_at].text : u"(end)";
        }
        return {};
    }

    void Expect(std::u16string_view op) {
        if (!m_error && !Accept(op))
            Fail(u"Calc_Syntax_Error");
    }

    // C: a logical-or expression, then "?" expression ":" conditional expression (right-associative).
    Operand Conditional() {
        // The condition is a full logical-or expression; "?" binds looser than every binary
        // operator.
        const Operand condition = Level(0);
        if (m_error || !Accept(u"?"))
            return condition;
        // The middle arm is a full conditional, so "a ? b ? c : d : e" nests the inner "?:" in it.
        const Operand chosenIfTrue = Conditional();
        Expect(u":");
        // After a missing ":" the false arm is not parsed, so the error stays at the missing
        // colon.
        const Operand chosenIfFalse = m_error ? Operand{} : Conditional();
        if (condition.forTarget || chosenIfTrue.forTarget || chosenIfFalse.forTarget)
            return {0, false, true, nullptr};
        // Only the condition's fault counts; a fault in the arm not chosen is dropped, so "1 ? 2 :
        // 1/0" gives 2.
        if (condition.fault)
            return condition;
        Operand chosen = condition.bits != 0 ? chosenIfTrue : chosenIfFalse;
        // The chosen arm's bits are kept, but it becomes unsigned when either arm is, as C
        // converts the two arms to a common type.
        chosen.isUnsigned = chosenIfTrue.isUnsigned || chosenIfFalse.isUnsigned;
        return chosen;
    }

    // level indexes kLevels from loosest (0) to tightest (8); past the last level the operands are
    // read by Multiplicative.
    Operand Level(std::size_t level) {
        if (level == kLevels.size())
            return Multiplicative();
        Operand left = Level(level + 1);
        while (!m_error) {
            // Each token is one whole operator, so "<" listed before "<=" cannot wrongly match the
            // "<=" token.
            const std::u16string_view* op = Matching(kLevels[level]);
            if (op == nullptr)
                break;
            const Operand right = Level(level + 1);
            left = Binary(*op, left, right);
        }
        return left;
    }

    Operand Multiplicative() {
        Operand left = Unary();
        while (!m_error) {
            const std::u16string_view* op = Matching(kMultiplicative);
            if (op == nullptr)
                break;
            const Operand right = Unary();
            left = Binary(*op, left, right);
        }
        return left;
    }

    template <std::size_t N>
    const std::u16string_view* Matching(const std::array<std::u16string_view, N>& ops) {
        // The empty entries that pad the rows of kLevels are skipped.
        for (const std::u16string_view& op : ops)
            if (!op.empty() && Accept(op))
                return &op;
        return nullptr;
    }

    Operand Unary() {
        if (m_error)
            return {};
        // Every nesting passes here; a hostile depth must not exhaust the stack.
        struct Depth {
            int& depth;
            ~Depth() { --depth; }
        } depth{++m_depth};
        if (m_depth > kMaxDepth)
            return Fail(u"Calc_Too_Deep");
        // At operand position "*" and "&" are prefix operators, not multiplication or bitwise and;
        // the result is always for the target.
        if (IsOperator(u"*") || IsOperator(u"&")) { // reading memory, taking an address: the target's
            const std::size_t at = m_at++;
            const Operand operand = Unary();
            // A read is recorded only when its operand is evaluated here, so "**p" records neither
            // "*".
            if (!operand.forTarget && m_tokens[at].text == u"*")
                m_wordReads.push_back(at);
            return {0, false, true, nullptr};
        }
        if (Accept(u"-")) {
            Operand value = Unary();
            // Negation wraps and keeps the operand's type: -1u stays unsigned as 0xFFFFFFFF, and a
            // fault or the target mark passes through.
            value.bits = 0u - value.bits;
            return value;
        }
        if (Accept(u"+"))
            return Unary();
        if (Accept(u"~")) {
            Operand value = Unary();
            value.bits = ~value.bits;
            return value;
        }
        if (Accept(u"!")) {
            const Operand value = Unary();
            // The result is a signed 0 or 1; the target mark and any fault pass through with bits
            // 0.
            return value.forTarget || value.fault ? Operand{0, false, value.forTarget, value.fault} : Int(value.bits == 0);
        }
        return Postfix();
    }

    Operand Postfix() {
        Operand value = Primary();
        while (!m_error) {
            if (Accept(u"[")) {
                // The index is parsed only for its syntax; its value is discarded, since the
                // target evaluates the whole.
                Conditional();
                Expect(u"]");
            } else if (Accept(u".") || Accept(u"->")) {
                const CalcToken* member = Peek();
                // The member must be a name; it is consumed here and never recorded as the first
                // name.
                if (member == nullptr || member->kind != CalcToken::Kind::Name)
                    return Fail(u"Calc_Syntax_Error");
                ++m_at;
            } else {
                break;
            }
            value = {0, false, true, nullptr};
        }
        return value;
    }

    Operand Primary() {
        const CalcToken* token = Peek();
        if (m_error || token == nullptr)
            return Fail(u"Calc_Syntax_Error");
        if (token->kind == CalcToken::Kind::Number) {
            ++m_at;
            // Only a user symbol can bring a number above 32 bits here.
            if (token->value.value > 0xFFFFFFFFu) // a user symbol of 64 bits has no place among 32-bit operators
                return Fail(u"Calc_Too_Wide");
            // Like a C literal, a value above 0x7FFFFFFF is unsigned: 0x80000000 is unsigned,
            // 0x7FFFFFFF is int.
            return {uint32_t(token->value.value), token->value.value > 0x7FFFFFFFu, false, nullptr};
        }
        if (token->kind == CalcToken::Kind::Name) {
            ++m_at;
            // Only the first program name is kept, for the "unknown symbol" message.
            if (m_firstName.empty())
                m_firstName = token->text;
            return {0, false, true, nullptr};
        }
        if (Accept(u"(")) {
            const Operand value = Conditional();
            Expect(u")");
            return value;
        }
        return Fail(u"Calc_Syntax_Error");
    }

    // A reference, so the token vector must outlive the parser.
    const std::vector<CalcToken>& m_tokens;
    std::size_t m_at = 0;
    int m_depth = 0;
    const char16_t* m_error = nullptr;
    std::u16string m_where;
    std::u16string m_firstName;
    std::vector<std::size_t> m_wordReads;
};

} // namespace

// A fresh parser for each call, so no state carries over between expressions.
CalcResult ParseAndEvaluate(const std::vector<CalcToken>& tokens) { return CCalcParser(tokens).Run(); }

} // namespace kwcalc
