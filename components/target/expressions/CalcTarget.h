// Expressions that only the target can evaluate (the program's names, "*", "&", "[]", ".", "->"), asked
// of GDB. A variable object tells what the expression is; a structure or union has no single value, a
// function or an array answers its address, anything else its value as an integer (a floating value
// truncated), as wide as sizeof says.
#pragma once

#include "components/target/expressions/KWCalc.h"
#include "components/target/session/TargetSession.h"

#include <functional>
#include <string>
#include <string_view>

namespace kwcalc {

// Sends one MI command and answers its result: the session's Command, or a test's recording.
using KWMiCommand = std::function<KWMiResult(std::string_view mi)>;

// expression: C as GDB reads it (UTF-8, numbers written 0x...).
KWCalcAnswer EvaluateInTarget(const std::string& expression, const KWMiCommand& command);
// Whether the program has that name (a variable, function or enumeration constant in scope); Failed
// when GDB gave no answer.
KWNameCheck KnowsName(const std::string& name, const KWMiCommand& command);

} // namespace kwcalc
