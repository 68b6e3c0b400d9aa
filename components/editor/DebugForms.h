// The forms of KWEditor for debugging (listed in EditSock.h): the breakpoint toggle of a line, the marks
// a file's margin shows, and the disassembly shown as one of the editor's tabs.
#pragma once

#include "services/KWCommandKit.h"

// "/ToggleBreak[,"<file>",<line>]": without a place, the current document's caret line.
int32_t ToggleBreakForm(const KWCommandCall& call);
// "/GetMarks[,"<file>"]": "<line>,<mark>" per mark (PC, BP, BPD, BH, BHD), lines joined by "\n"; empty
// when the file is not open.
int32_t GetMarksForm(const KWCommandCall& call);
// "/ShowDisasmWin,show|hide": the list windows' KWDockDisasmToEditor or KWCancelDockDisasmToEditor.
int32_t ShowDisasmWinForm(const KWCommandCall& call);
