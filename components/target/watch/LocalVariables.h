// The local window's items: the innermost frame's arguments, then its locals, listed by GDB once a stop
// and written as the top items of \DB_View\<project>\LocalWin\LineInfo with Func the frame's function.
// A frame of the same function with the same names keeps its keys (and so its nodes' objects and
// children); another gets new ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// The function whose code holds address, by the program's function symbols (the greatest start at or
// below it); empty when none does.
std::string FunctionHolding(uint64_t address);

// Rebuilds the local window's items from the stopped target's innermost frame; their keys, or nothing
// with the translated reason.
std::optional<std::vector<int32_t>> RebuildLocals(std::u16string& error);

} // namespace kwtarget
