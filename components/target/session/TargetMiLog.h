// The log of what the studio asks GDB: when the environment variable KW_TARGET_MI_LOG names a file,
// each MI command is appended to it as it is sent, one a line, so that a test or a person can count
// what a window's refresh costs.
#pragma once

#include <string_view>

// Appends line and a line end to the log, when there is one; the file is opened for each line, so
// that what was sent is on disk whatever happens after.
void LogMiCommand(std::string_view line);
