// The plug-in and tool lists as KWPlugin /getlist and KWExtTool /getlist give them: one entry a line,
// its fields between tabs. The last field takes the rest of the line, so a tab in a path cannot shift
// the fields before it; a line that does not read as an entry (no number, too few fields) is left out.
//
//   plug-ins: <num>\t{on | off}\t<title>\t<library path>
//   tools:    <num>\t{on | off}\t<title>\t<option>\t<program path>
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct KWPluginEntry {
    int32_t number = -1;
    bool on = false;
    CKWStr title;
    CKWStr file; // the library's whole path
    bool system = false; // came with the installation: it can be switched off, not removed
};

struct KWToolEntry {
    int32_t number = -1;
    bool on = false;
    CKWStr title;
    CKWStr option;
    CKWStr file; // the program's whole path
};

std::vector<KWPluginEntry> ParsePluginList(std::u16string_view text);
std::vector<KWToolEntry> ParseToolList(std::u16string_view text);
