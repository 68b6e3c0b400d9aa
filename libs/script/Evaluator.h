// Runs a program bound to its scope. Every construct finishes (there are no loops), so a run ends;
// a run-time error ends it early with a message "line L, column C: <what went wrong>".
#pragma once

#include "Program.h"
#include "Scope.h"
#include "Value.h"

#include <string>

namespace kwscript {

// The longest text a script may build.
constexpr std::size_t kMaxTextLength = std::size_t(1) << 24;
// How many bytes of text a run may build, counting the runs started inside it: without loops a short
// script can still copy a long text into many variables, one statement each.
constexpr std::size_t kRunBudgetBytes = std::size_t(128) << 20;

// What is left of a run's budget; the texts a run joins and the texts host functions give it count.
class RunBudget {
public:
    // Answers false, taking nothing, when the text would go over the budget.
    bool Take(std::size_t characters) {
        const std::size_t bytes = characters * sizeof(char16_t);
        if (bytes > m_left)
            return false;
        m_left -= bytes;
        return true;
    }

private:
    std::size_t m_left = kRunBudgetBytes;
};

class Evaluator {
public:
    // The caller holds the program and its scope for the run, so that a host function may delete
    // them meanwhile. fallback serves calls of functions that no scope has; null for none.
    Evaluator(const Program& program, Scope& scope, const HostFunction* fallback, RunBudget& budget)
        : m_program(program), m_scope(scope), m_fallback(fallback), m_budget(budget) {}

    // The value of "return", or of the last expression or assignment run; false on a run-time error.
    bool Run(Value& result, std::u16string& error);

private:
    enum class Flow { Next, Return, Failed };

    const Node& At(int32_t index) const { return m_program.nodes[std::size_t(index)]; }
    int32_t ListItem(int32_t index) const { return m_program.lists[std::size_t(index)]; }

    Flow Execute(const Node& node);
    bool Evaluate(const Node& node, Value& out);
    bool Call(const Node& node, Value& out);
    bool Arithmetic(const Node& node, const Value& left, const Value& right, Value& out);
    bool Number(const Node& at, const Value& value, int64_t& number);
    bool Fail(const Node& at, const std::u16string& what);
    // Takes a text of that length from the budget, failing at node when none is left.
    bool Spend(const Node& at, std::size_t characters);

    const Program& m_program;
    Scope& m_scope;
    const HostFunction* m_fallback;
    RunBudget& m_budget;
    Value m_last;
    std::u16string m_error;
};

} // namespace kwscript
