// The board each device series runs on and the programs of a session, from the installation's
// conf/KWTarget.ini: "<key>:<value>" lines, "#" a comment. A series' line names qemu's machine
// ("KM32:mps2-an385"); "Qemu:", "Gdb:" name the programs and "AnswerLimitMs:" how long GDB may stay
// silent. A series the file does not list runs on the first series' board.
#pragma once

#include "components/target/session/TargetSession.h"

#include <QStringList>

#include <string>
#include <string_view>

KWTargetBoard BoardFromText(std::string_view text, std::u16string_view series);
// The installation's file, read for series.
KWTargetBoard BoardOf(std::u16string_view series);
// qemu's arguments for machine, halted, with its GDB stub listening on the Unix-domain socket gdbSocket
// and, unless it is empty, its control socket (QMP) on controlSocket (both TargetGdbSocket.h), and
// nothing else reaching out: no network card (a user-mode network would let the program reach the
// host's loopback), no human monitor; the board's first serial port is qemu's standard input and output.
QStringList QemuArguments(const std::string& machine, const std::string& gdbSocket, const std::string& controlSocket = {});
