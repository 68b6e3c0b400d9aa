#include "KWFailureReport.h"

#include "KWFailureBlock.h"
#include "KWFailureRecord.h"
#include "KWFailureResolver.h"

#include "core/KWFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kwfailure {

namespace {

// A record copies the memory map, a few hundred kilobytes in a large session.
constexpr std::size_t kLargestRecord = std::size_t(64) << 20;

constexpr std::string_view kFinishingExtension = ".finishing";

// The regular files of the folder named "failure-*<extension>", oldest first.
std::vector<std::string> FolderFiles(const std::string& folder, std::string_view extension) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.starts_with("failure-") && name.ends_with(extension))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end()); // names begin with the time, zero-padded
    return files;
}

} // namespace

bool AppendBlock(const std::string& path, std::string_view block) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ssize_t written;
    do
        written = write(fd, block.data(), block.size());
    while (written < 0 && errno == EINTR);
    const bool whole = written == ssize_t(block.size());
    return close(fd) == 0 && whole;
}

std::vector<KWFinishedFailure> FinishRecords(const std::string& recordFolder, const std::string& userFolder) {
    std::vector<KWFinishedFailure> finished;
    std::error_code ignored;
    // A record is renamed while it is finished: one whose finishing failed the studio is found so at the
    // next start and dropped, rather than failing every start after it.
    for (const std::string& leftover : FolderFiles(recordFolder, kFinishingExtension))
        std::filesystem::remove(leftover, ignored);
    for (const std::string& file : FolderFiles(recordFolder, kRecordExtension)) {
        const std::string finishing = file + std::string(kFinishingExtension);
        std::string text;
        KWFailureRecord record;
        if (!ReadWholeFile(file, text, kLargestRecord) || !ParseFailureRecord(text, record)) {
            std::filesystem::remove(file, ignored); // a handler that died before its first line left it empty
            continue;
        }
        std::filesystem::rename(file, finishing, ignored);
        const std::string block = FormatFailureBlock(record, ResolveFrames(record));
        std::string log = record.LogPath();
        if (!AppendBlock(log, block)) {
            log = userFolder + "ErrorLog.log";
            if (!AppendBlock(log, block)) {
                std::filesystem::rename(finishing, file, ignored); // kept for a start that can write it
                continue;
            }
        }
        std::filesystem::remove(finishing, ignored);
        finished.push_back({log, record.project, record.recoveries});
    }
    return finished;
}

} // namespace kwfailure
