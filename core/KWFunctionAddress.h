// Function addresses that arrive as text. The bus calls what a registration names (a command handler,
// the posted-request scheduler), and a registration is a command line that any macro, script or
// remote line can send. So an address is taken only when it is where a function begins that a loaded
// program or library exports by name: never data, never the middle of a function, never a function
// that its module keeps to itself.
#pragma once

#include "KWCoreExport.h"

#include <cstdint>

// Marks a function whose address is handed to the bus as text: exported, so that the bus finds it. A
// program that registers its own functions is also linked with its symbols exported (ENABLE_EXPORTS).
#define KW_BUS_CALLABLE __attribute__((visibility("default")))

// Whether address is the first instruction of a function in the dynamic symbol table of a loaded
// program or library.
KWCORE_API bool IsExportedFunctionStart(uintptr_t address);
