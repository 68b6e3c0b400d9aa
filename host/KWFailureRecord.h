// A failure record: what the failure handler leaves in "<MyAppDataDir>failures/" for the next start,
// which turns it into a block of "ErrorLog.log". One line per field, a key, a blank and the value;
// texts that may hold line feeds are escaped ("\\", "\n"):
//
//   KWFailure 1
//   time <seconds since 1970>
//   signal <number> <si_code>
//   pc <hex>                       the failing instruction
//   cwd <text>                     the current folder at the failure
//   log <text>                     the log's path; empty: ErrorLog.log in cwd
//   project <text>                 the current project file
//   program <text>
//   frame <hex>                    innermost first; the first is pc, the others return addresses
//   map <mtime s> <mtime ns> <size> <line of /proc/self/maps>
//   recovery <text>                a recovery copy the editor wrote
//
// A record cut short (the handler died while writing) reads as far as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwfailure {

inline constexpr std::string_view kRecordHeader = "KWFailure 1";
inline constexpr std::string_view kRecordExtension = ".rec";

// One mapping of the failed process, with its file's stamp at the time of the failure.
struct KWMappedModule {
    uint64_t start = 0, end = 0, offset = 0;
    int64_t mtimeSeconds = 0, mtimeNanoseconds = 0, size = -1;
    std::string path; // empty for anonymous mappings
};

struct KWFailureRecord {
    int64_t time = 0;
    int signal = 0;
    int code = 0;
    uint64_t pc = 0;
    std::string cwd, log, project, program;
    std::vector<uint64_t> frames;
    std::vector<KWMappedModule> maps;
    std::vector<std::string> recoveries;

    // The log the block goes to: the group's, else ErrorLog.log in the folder the studio was in.
    std::string LogPath() const;
    // The mapping that holds the address, or nullptr.
    const KWMappedModule* ModuleAt(uint64_t address) const;
};

// Reads a record's text; false when it is none (another file, or not even its first line).
bool ParseFailureRecord(std::string_view text, KWFailureRecord& record);

// Escapes a record text, handing each character on to add (the handler's writer uses it too, so it
// allocates nothing), and undoes it.
template <typename Add>
void EscapeRecordText(std::string_view text, Add&& add) {
    for (const char c : text) {
        if (c == '\\' || c == '\n')
            add('\\');
        add(c == '\n' ? 'n' : c);
    }
}
std::string UnescapeRecordText(std::string_view text);

} // namespace kwfailure
