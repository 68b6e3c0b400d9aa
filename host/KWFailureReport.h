// The next start's side of the failure log: each record the failure handler left is finished into a
// block of "ErrorLog.log" (KWFailureBlock.h) with its frames resolved, appended in one write, and then
// removed. A log that cannot be written is replaced by "ErrorLog.log" in the user's own folder; a record
// whose block cannot be written anywhere stays for the next start. A record still named ".rec.part" is
// finished only once the process that was writing it is gone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kwfailure {

struct KWFinishedFailure {
    std::string log;     // where the block went
    std::string project; // the project file that was open
    std::vector<std::string> recoveries;
};

// The records of recordFolder, oldest first; userFolder ends in "/".
std::vector<KWFinishedFailure> FinishRecords(const std::string& recordFolder, const std::string& userFolder);

// Appends the block to the regular file (made when missing, mode 0600) with a single write, so that
// blocks of studios finishing at the same time do not interleave; false when it was not written whole
// (what was written of it is taken back). A FIFO, a device or a symbolic link in its place is not
// written.
bool AppendBlock(const std::string& path, std::string_view block);

} // namespace kwfailure
