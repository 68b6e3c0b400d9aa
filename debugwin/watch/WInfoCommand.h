// WInfo: scripts and other components query and drive the watch window (its text, expansion, the popup's
// states, moves, sets, copies and the output file). The list-tree component registers the command and
// hands its argument here.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CWatchCtrl;

int32_t WInfoCommand(CWatchCtrl& watch, const CKWStr& arguments, CKWStr& result);
