// What the failure handler writes about the studio's state, prepared while the studio runs so that the
// handler reads no database and formats nothing: the folder of the failure records, and the lines of
// the log's path, the current project file and the program's path. Each text is written into the
// spare of two fixed buffers and then made current with one atomic store; one thread sets them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kwfailure {

// Texts longer than this are cut (a path is far shorter).
inline constexpr std::size_t kContextCapacity = 16384;

struct KWContextText {
    const char* text = "";
    std::size_t length = 0;
};

// The folder (ending in "/") where records are written; made when missing. Empty until the
// application's folders are known: a failure before that leaves no record.
void SetRecordFolder(const std::string& folder);
KWContextText RecordFolder();

// The log's path (empty: "ErrorLog.log" in the current folder at the time of the failure), the current
// project file (empty without one) and the program's path, as record lines; a line too long for the
// buffer is left out.
void SetContext(std::string_view logPath, std::string_view projectFile, std::string_view program);
KWContextText ContextLines();

// Called by the failure handler before it reads the texts: they are not changed after.
void FreezeContext();

} // namespace kwfailure
