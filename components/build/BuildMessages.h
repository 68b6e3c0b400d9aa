// The messages found in make's output, as /GetBuildErr lists and counts them and /LogJump follows them:
//
//   <file>:<line>[:<column>]: error|fatal error|warning|note: <text>   the compiler
//   <file>:<line>: Error|Warning: <text>                                the assembler
//   <file>:<line>: undefined reference to|multiple definition of ...   the linker, for a place in a source
//   .../ld:<script>:<line>: <text>                                     the linker script
//   <tool>: error|fatal error|warning: <text>                          the compiler driver ("unrecognized
//                                                                      command-line option") and its parts
//   .../ld: <text>                                                     the linker's own failures ("cannot
//                                                                      find -lfoo", "region `FLASH'
//                                                                      overflowed by 12 bytes"); its
//                                                                      "warning:" lines are warnings
//   make: *** <text>  Stop.                                            make could not go on ("No rule to
//                                                                      make target")
//
// A message without a place in a source has an empty file and line 0: there is nothing to open, so
// /LogJump refuses it. Lines that only follow another failure ("collect2: error: ld returned 1 exit
// status", "make: *** [...] Error 1") or frame one ("ld: x.o: in function `main':") are no messages, so
// that one fault is counted once.
#pragma once

#include <QString>

#include <optional>

struct KWBuildMessage {
    QString kind; // "Error", "Warning" or "Info"
    QString description;
    QString file; // absolute; empty when the message names no place
    int line = 0;

    bool HasPlace() const { return !file.isEmpty(); }
};

// The message a line of the output holds, names relative to folder (where make ran) made absolute;
// nothing when the line is no message.
std::optional<KWBuildMessage> ParseBuildMessage(const QString& line, const QString& folder);
