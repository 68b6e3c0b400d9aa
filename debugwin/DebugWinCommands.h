// The commands of the debugger's windows; the host command table registers them.
#pragma once

#include "core/KWRequest.h"

// KWShowMemWin /New: shows the first memory window not shown (MemWin, MemWin2 .. MemWin8).
KWCmdHandlerFn KWShowMemWinCommand;
