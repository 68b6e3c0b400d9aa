// What the user learns at the next start after failures: where their report was written and which
// recovery copies of modified documents exist, and, when a project was open, whether to open it again.
// The box goes through KWMsgBox; where nobody can be asked (the console reading piped input, whose next
// line is a command and no answer) the same text is a note on the terminal.
#pragma once

#include "KWFailureReport.h"

#include "core/KWStr.h"

#include <vector>

namespace kwfailure {

// The project file to open (the last failure's), or empty when there is none or the user said No.
CKWStr TellAboutFailures(const std::vector<KWFinishedFailure>& failures, bool mayAsk);

} // namespace kwfailure
