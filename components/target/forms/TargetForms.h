// The target component's commands, in tables that CTargetSock registers and dispatches: run control and
// status (RunControlForms.cpp), expressions (ExpressionForms.cpp), memory, registers and source lines
// (MemoryForms.cpp), the operations on ranges of memory with their dialogs (MemoryOperationForms.cpp),
// the register window (RegisterWindowForms.cpp), the memory windows' rows and the command window's
// dumps (MemoryWindowForms.cpp), the disassembly's rows, strings and search (DisasmForms.cpp), and the
// breakpoints, events and the line assembler (BreakForms.cpp), the watch list (WatchForms.cpp) and the
// watch and local windows' values (WatchValueForms.cpp). A form answers like a host command: 0 or a value,
// -1 for an unknown form, -10 with a translated message in result.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <span>

class CTargetSock;

// projectId: the request's project (0: the current one).
using KWTargetForm = int32_t (*)(CTargetSock& target, const char16_t* arguments, CKWStr& result, int32_t projectId);

struct KWTargetCommand {
    const char16_t* name;
    KWTargetForm run;
    const char16_t* usage;
};

std::span<const KWTargetCommand> RunControlCommands();
std::span<const KWTargetCommand> ExpressionCommands();
std::span<const KWTargetCommand> MemoryCommands();
std::span<const KWTargetCommand> MemoryOperationCommands();
std::span<const KWTargetCommand> RegisterWindowCommands();
std::span<const KWTargetCommand> MemoryWindowCommands();
std::span<const KWTargetCommand> DisasmCommands();
std::span<const KWTargetCommand> BreakCommands();
std::span<const KWTargetCommand> WatchListCommands();
std::span<const KWTargetCommand> WatchValueCommands();
