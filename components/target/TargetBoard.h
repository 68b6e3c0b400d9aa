// The board each device series runs on and the programs of a session, from the installation's
// conf/KWTarget.ini: "<key>:<value>" lines, "#" a comment. A series' line names qemu's machine
// ("KM32:mps2-an385"); "Qemu:", "Gdb:" name the programs and "AnswerLimitMs:" how long GDB may stay
// silent. A series the file does not list runs on the first series' board.
#pragma once

#include "TargetSession.h"

#include <string>
#include <string_view>

KWTargetBoard BoardFromText(std::string_view text, std::u16string_view series);
// The installation's file, read for series.
KWTargetBoard BoardOf(std::u16string_view series);
