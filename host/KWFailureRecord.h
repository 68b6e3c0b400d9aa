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
// The handler writes "<name>.rec.part" and renames it "<name>.rec" once done. A record cut short (the
// handler died while writing) reads as far as its last whole line. A record with more frames or maps
// than a process leaves is no record: the next start's work must stay bounded whatever the folder holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwfailure {

inline constexpr std::string_view kRecordHeader = "KWFailure 1";
inline constexpr std::string_view kRecordExtension = ".rec";
inline constexpr std::string_view kUnfinishedExtension = ".part"; // after kRecordExtension

// The most frames the handler writes, and the most mappings a record may hold (the kernel's default
// limit of mappings per process is just below it).
inline constexpr std::size_t kMaxFrames = 128;
inline constexpr std::size_t kMaxMaps = 65536;

// One mapping of the failed process, with its file's stamp at the time of the failure.
struct KWMappedModule {
    uint64_t start = 0, end = 0, offset = 0;
    int64_t mtimeSeconds = 0, mtimeNanoseconds = 0, size = -1;
    uint64_t inode = 0;
    std::string path; // empty for anonymous mappings
};

struct KWFailureRecord {
    int64_t time = 0;
    int signal = 0;
    int code = 0;
    uint64_t pc = 0;
    std::string cwd, log, project, program;
    std::vector<uint64_t> frames;
    std::vector<KWMappedModule> maps; // by start address
    std::vector<std::string> recoveries;

    // The log the block goes to: the group's, else ErrorLog.log in the folder the studio was in; empty
    // when the record names no absolute "ErrorLog.log" (a damaged record chooses no file to write).
    std::string LogPath() const;
    // The mapping that holds the address, or nullptr.
    const KWMappedModule* ModuleAt(uint64_t address) const;
    // Where the module's file begins in the failed process: its mapping of offset 0 (shared objects and
    // position-independent programs are placed there; fixed programs ignore it).
    uint64_t LoadAddress(const std::string& path) const;
};

// Reads a record's text; false when it is none (another file, not even its first line, or beyond the
// limits of frames and maps).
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
