// Text bound for a terminal. Results and messages carry project data, and a terminal acts on the
// control characters it is sent: an escape sequence can move the cursor, rewrite what was shown,
// retitle the window or make the terminal answer as if the user had typed. So what the console prints
// shows every control character other than tab and line feed as "\x" and two upper-case hexadecimal
// digits instead ("\x1B" for Esc), C1 controls (U+0080 to U+009F) included.
#pragma once

#include "KWCoreExport.h"

#include <string>
#include <string_view>

// The UTF-8 text with its control characters written out; any other byte stays as it is.
KWCORE_API std::string EscapeTerminalControls(std::string_view utf8);
