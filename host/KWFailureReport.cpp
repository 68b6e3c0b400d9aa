#include "KWFailureReport.h"

#include "KWFailureBlock.h"
#include "KWFailureRecord.h"
#include "KWFailureResolver.h"

#include "core/KWFile.h"
#include "core/KWFileAppend.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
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

// Whether the process that wrote "failure-<s>-<ns>-<pid>.rec.part" is gone: only then is the record
// as whole as it will get (a studio that fails is still writing it, and ends in moments).
bool WriterGone(const std::string& unfinished) {
    const std::string_view stem =
        std::string_view(unfinished).substr(0, unfinished.size() - kRecordExtension.size() - kUnfinishedExtension.size());
    const std::string_view digits = stem.substr(stem.rfind('-') + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0 || pid == getpid())
        return false;
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Gives the records whose writer died before renaming them their final names.
void TakeUnfinishedRecords(const std::string& recordFolder) {
    std::error_code ignored;
    const std::string extension = std::string(kRecordExtension) + std::string(kUnfinishedExtension);
    for (const std::string& unfinished : FolderFiles(recordFolder, extension))
        if (WriterGone(unfinished))
            std::filesystem::rename(unfinished, unfinished.substr(0, unfinished.size() - kUnfinishedExtension.size()), ignored);
}

} // namespace

bool AppendBlock(const std::string& path, std::string_view block) {
    // The path comes from a record: whatever it names, this neither waits (a FIFO) nor follows a link,
    // and writes only into a regular file.
    return AppendToFile(path, block, {.followLinks = false});
}

std::vector<KWFinishedFailure> FinishRecords(const std::string& recordFolder, const std::string& userFolder) {
    std::vector<KWFinishedFailure> finished;
    std::error_code ignored;
    // A record is renamed while it is finished: one whose finishing failed the studio is found so at the
    // next start and dropped, rather than failing every start after it.
    for (const std::string& leftover : FolderFiles(recordFolder, kFinishingExtension))
        std::filesystem::remove(leftover, ignored);
    TakeUnfinishedRecords(recordFolder);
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
        if (log.empty() || !AppendBlock(log, block)) {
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
