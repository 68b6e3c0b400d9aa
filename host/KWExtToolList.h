// The user's external tools: programs with a parameter text, listed in \DB_Customize\ExToolList and
// run through KWRunApp. An entry holds "On" (enabled when it begins with '1'), "Title", "File" and
// "Option". The enabled tools are mirrored in the Tool menu under the node ToolExtProgList: after every
// change of the list its children are made again, "ToolExtProgList_<n>" captioned "<n> <title>" for
// the n-th enabled tool, sending "KWExtTool /run,<number>".
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kwexttools {

struct Tool {
    bool on = false;
    CKWStr title;
    CKWStr option;
    CKWStr file;
};

// A tool whose file (an acceptable file) is listed already takes the new values, and the answer is
// its position; otherwise a new entry is made and the answer is its number. Nothing for a file not
// accepted.
std::optional<CKWStr> Add(const Tool& tool);
// Entry number takes the new values. Answers the position of the first entry that already listed the
// file (number itself, perhaps), else number; nothing for a file not accepted or no such entry.
std::optional<CKWStr> Set(const char16_t* number, const Tool& tool);
bool Delete(const char16_t* number);
bool SetEnabled(const char16_t* number, bool on);
// "<number>\t{on|off}\t<title>\t<option>\t<file>" per entry in key order, joined by line feeds.
CKWStr GetList();
// The KWRunApp arguments that run entry number: its file and, when there is one, its option, each
// quoted so that commas, blanks and quotes in them arrive as they are. Nothing when there is no entry.
std::optional<CKWStr> RunArguments(const char16_t* number);

// Makes the Tool menu's children again from the list (KWMainMenu commands sent as the host).
void RebuildMenu();

} // namespace kwexttools
