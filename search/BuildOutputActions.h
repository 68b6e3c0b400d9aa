// The Build window's actions, called by the scripts of its definition (conf/BuildWin.xml) as
// $BuildPopUp(<message>). "Jump" (a double click, or the pop-up menu) opens the source the selected line
// of make's output points at: the
// build component reads the place from the line (KWBuildFunc /LogJump, for the project of the nearest
// "Make Start" header above it) and the editor shows it (KWEditor /JumpToBuildInfoLine).
#pragma once

#include "core/KWStr.h"

#include <span>

class CStaticListControl;
struct KWListLine;

void OfferBuildOutputActions(CStaticListControl& window);

// The project named by the nearest "---------- Make Start : <makefile> in <project> ----------" line at
// or above lines[at]; empty when there is none.
CKWStr ProjectOfOutputLine(std::span<const KWListLine> lines, std::size_t at);
