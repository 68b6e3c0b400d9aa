// The kind of breakpoint that a click in the disassembly's mark column and the editor's toggle set: a
// simulator target always takes software breakpoints; otherwise the project's DebugOption\General
// value BreakFirstSet decides ("Soft", "Hard"), and "Default" (or nothing) asks the debugger which
// kind suits the program's memory (KWGETBREAKSETMODE answers "Soft" or another word).
#pragma once

#include <cstdint>

enum class KWBreakKind { Software, Hardware };

KWBreakKind DefaultBreakKind(int32_t projectId);
