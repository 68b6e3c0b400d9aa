// Source lines of the program's debug information: the file and line of an address, the folders GDB
// searches for sources (the project's search path), and the absolute name of a source named briefly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

struct KWSourceLine {
    std::string file; // absolute
    int line = 0;
};

// The source line of the instruction at address; nothing with a translated reason in error.
std::optional<KWSourceLine> LineOf(uint64_t address, std::u16string& error);
// Makes folders GDB's source path, in order, before its own entries.
bool SetSourceFolders(const std::vector<std::string>& folders, std::u16string& error);
// The absolute name of a source: name itself when absolute and there, else the first folder that
// holds it, else the source of the debug information that is name or ends in "/" + name.
std::optional<std::string> FullPathOf(const std::string& name, const std::vector<std::string>& folders, std::u16string& error);

} // namespace kwtarget
