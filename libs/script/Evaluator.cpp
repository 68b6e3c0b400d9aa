/*
 * Walks a compiled program's node tree. Execute runs statements and reports through Flow whether
 * to go on, return or stop on failure, while Evaluate computes one expression into a Value. A
 * failure records a message with the node's line and column through Fail and travels up as false
 * or Flow::Failed. Concatenation and host-function results are charged against the run's shared
 * budget. The value of the last statement executed, kept in m_last, becomes the result.
 */
#include "Evaluator.h"

#include "core/KWStr.h"

#include <limits>
#include <vector>

namespace kwscript {

namespace {

// A value quoted for a message, shortened when long.
std::u16string Shown(const Value& value) {
    // A 50-character text shows as its first 40 characters between quotes, with "..." before the
    // closing quote.
    constexpr std::size_t kShown = 40;
    const std::u16string_view text = value.View();
    std::u16string shown(u"'");
    shown.append(text.substr(0, kShown)).append(text.size() > kShown ? u"...'" : u"'");
    return shown;
}

} // namespace

bool Evaluator::Run(Value& result, std::u16string& error) {
    // A root below 0 means nothing was compiled. On failure the result is reset, so the caller
    // reads an empty text.
    if (m_program.root < 0 || Execute(At(m_program.root)) == Flow::Failed) {
        error = m_program.root < 0 ? u"the script was not compiled" : m_error;
        result = Value();
        return false;
    }
    result = std::move(m_last);
    return true;
}

bool Evaluator::Fail(const Node& at, const std::u16string& what) {
    // Fail always answers false, so callers can return Fail(...) directly.
    m_error = CKWStr().Format(u"line %d, column %d: %ls", at.line, at.column, what.c_str()).Text();
    return false;
}

bool Evaluator::Spend(const Node& at, std::size_t characters) {
    // When the budget refuses, the run fails with the limit in its message.
    if (m_budget.Take(characters))
        return true;
    return Fail(at,
                CKWStr().Format(u"the run would build more than %zu bytes of text", kRunBudgetBytes).Text());
}

Evaluator::Flow Evaluator::Execute(const Node& node) {
    switch (node.op) {
    case Op::Block:
        // The block's statements are the c list items starting at index b. A Return or a failure
        // stops the block and is passed up unchanged.
        for (int32_t i = 0; i < node.c; ++i)
            if (const Flow flow = Execute(At(ListItem(node.b + i))); flow != Flow::Next)
                return flow;
        return Flow::Next;
    case Op::If:
        // An else-if chain is walked in a loop: c below 0 means there is no else, a c that is not
        // an If is the else body, and an If in c is the next condition.
        for (const Node* branch = &node;;) {
            Value condition;
            if (!Evaluate(At(branch->a), condition))
                return Flow::Failed;
            if (condition.Truth())
                return Execute(At(branch->b));
            if (branch->c < 0)
                return Flow::Next;
            if (At(branch->c).op != Op::If)
                return Execute(At(branch->c));
            branch = &At(branch->c);
        }
    case Op::Assign: {
        Value value;
        if (!Evaluate(At(node.b), value))
            return Flow::Failed;
        // The value goes into the bound slot and also becomes m_last, so an assignment that ends
        // the script is its result.
        value.StoreInto(m_scope.Variable(node.slot));
        m_last = std::move(value);
        return Flow::Next;
    }
    case Op::Return:
        // A Return without an expression, with a below 0, gives the empty text.
        m_last = Value();
        if (node.a >= 0 && !Evaluate(At(node.a), m_last))
            return Flow::Failed;
        return Flow::Return;
    case Op::Evaluate: return Evaluate(At(node.a), m_last) ? Flow::Next : Flow::Failed;
    default: return Evaluate(node, m_last) ? Flow::Next : Flow::Failed;
    }
}

bool Evaluator::Evaluate(const Node& node, Value& out) {
    switch (node.op) {
    case Op::Literal: out = Value::Literal(m_program.literals[std::size_t(node.a)]); return true;
    case Op::Variable: {
        const TextRef* text = m_scope.Find(node.slot);
        // A variable that was never set reads as the empty text.
        out = text != nullptr ? Value::Shared(*text) : Value();
        return true;
    }
    case Op::Call: return Call(node, out);
    case Op::Not:
        if (!Evaluate(At(node.a), out))
            return false;
        out = Value::Boolean(!out.Truth());
        return true;
    case Op::Negate:
    case Op::Positive: {
        Value operand;
        int64_t number = 0;
        if (!Evaluate(At(node.a), operand) || !Number(node, operand, number))
            return false;
        // Negation is done on unsigned values, so the most negative number negates to itself
        // instead of overflowing.
        out = Value::Number(node.op == Op::Negate ? int64_t(0 - uint64_t(number)) : number);
        return true;
    }
    case Op::And:
    case Op::Or: {
        Value left;
        if (!Evaluate(At(node.a), left))
            return false;
        // The right side runs only when the left does not decide.
        if (left.Truth() == (node.op == Op::Or)) {
            out = Value::Boolean(node.op == Op::Or);
            return true;
        }
        Value right;
        if (!Evaluate(At(node.b), right))
            return false;
        out = Value::Boolean(right.Truth());
        return true;
    }
    default: break;
    }

    Value left, right;
    // Both operands are evaluated, left first; a failing left side skips the right one.
    if (!Evaluate(At(node.a), left) || !Evaluate(At(node.b), right))
        return false;
    switch (node.op) {
    case Op::Concat: {
        const std::u16string_view a = left.View();
        const std::u16string_view b = right.View();
        // The length limit is checked before the budget, so a text that is too long fails without
        // spending any of it.
        if (a.size() + b.size() > kMaxTextLength)
            return Fail(
                node,
                CKWStr().Format(u"the text would be longer than %zu characters", kMaxTextLength).Text());
        if (!Spend(node, a.size() + b.size()))
            return false;
        std::u16string joined;
        joined.reserve(a.size() + b.size());
        joined.append(a).append(b);
        out = Value::Text(std::move(joined));
        return true;
    }
    case Op::Equal: out = Value::Boolean(Value::Compare(left, right) == 0); return true;
    case Op::NotEqual: out = Value::Boolean(Value::Compare(left, right) != 0); return true;
    case Op::Less: out = Value::Boolean(Value::Compare(left, right) < 0); return true;
    case Op::LessEqual: out = Value::Boolean(Value::Compare(left, right) <= 0); return true;
    case Op::Greater: out = Value::Boolean(Value::Compare(left, right) > 0); return true;
    case Op::GreaterEqual: out = Value::Boolean(Value::Compare(left, right) >= 0); return true;
    default: return Arithmetic(node, left, right, out);
    }
}

bool Evaluator::Number(const Node& at, const Value& value, int64_t& number) {
    // Anything AsNumber refuses here fails with the value quoted in the message.
    if (value.AsNumber(number, true))
        return true;
    return Fail(at, Shown(value) + u" is not a number");
}

// Integer arithmetic on 64 bits; sums, differences and products wrap around.
bool Evaluator::Arithmetic(const Node& node, const Value& left, const Value& right, Value& out) {
    int64_t a = 0, b = 0;
    if (!Number(node, left, a) || !Number(node, right, b))
        return false;
    const auto ua = uint64_t(a);
    const auto ub = uint64_t(b);
    switch (node.op) {
    case Op::Add: out = Value::Number(int64_t(ua + ub)); return true;
    case Op::Subtract: out = Value::Number(int64_t(ua - ub)); return true;
    case Op::Multiply: out = Value::Number(int64_t(ua * ub)); return true;
    case Op::Divide:
    case Op::Remainder:
        // A zero divisor fails before any division. Otherwise division truncates toward zero and
        // the remainder takes the dividend's sign: -7 / 2 is -3 and -7 % 2 is -1.
        if (b == 0)
            return Fail(node, u"division by zero");
        // The one quotient that does not fit: the most negative number divided by -1 wraps to itself.
        if (a == std::numeric_limits<int64_t>::min() && b == -1)
            out = Value::Number(node.op == Op::Divide ? a : 0);
        else
            out = Value::Number(node.op == Op::Divide ? a / b : a % b);
        return true;
    default: return Fail(node, u"unknown operation");
    }
}

bool Evaluator::Call(const Node& node, Value& out) {
    // Most calls have a few arguments: those live on the stack.
    constexpr int32_t kOnStack = 8;
    Value fewValues[kOnStack];
    const char16_t* fewTexts[kOnStack];
    std::vector<Value> manyValues;
    std::vector<const char16_t*> manyTexts;
    // Calls with more than eight arguments use vectors sized once, so the pointers taken below do
    // not move.
    if (node.c > kOnStack) {
        manyValues.resize(std::size_t(node.c));
        manyTexts.resize(std::size_t(node.c));
    }
    Value* const arguments = node.c > kOnStack ? manyValues.data() : fewValues;
    const char16_t** const texts = node.c > kOnStack ? manyTexts.data() : fewTexts;
    for (int32_t i = 0; i < node.c; ++i)
        if (!Evaluate(At(ListItem(node.b + i)), arguments[i]))
            return false;
    // Text pointers are taken only after all arguments are evaluated, and they stay valid through
    // the call because the arguments live until it returns.
    for (int32_t i = 0; i < node.c; ++i)
        texts[i] = arguments[i].CString();

    const std::u16string& spelling = m_program.names[std::size_t(node.a)];
    // A function found in the scope by slot and spelling comes first, then the fallback.
    const HostFunction* function = m_scope.FindFunction(node.slot, spelling);
    if (function == nullptr)
        function = m_fallback;
    if (function == nullptr || function->function == nullptr) {
        out = Value(); // an unknown function gives the empty text
        return true;
    }
    // Copied: the host function may register or remove functions while it runs.
    const KWScriptFunction entry = function->function;
    void* const object = function->object;
    // The host gets the name as written, the argument count and texts, and the scope's handle and
    // argument.
    const KWScriptCall call{spelling.c_str(), node.c, texts, m_scope.Handle(), m_scope.Argument()};
    CKWStr result;
    // A zero answer from the host function means an empty result, whatever text it wrote.
    if (entry(object, &call, &result) == 0) {
        out = Value();
        return true;
    }
    // The returned text is charged to the budget before it is kept.
    if (!Spend(node, result.Length()))
        return false;
    out = Value::Text(result.Text());
    return true;
}

} // namespace kwscript
