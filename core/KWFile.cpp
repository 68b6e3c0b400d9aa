#include "KWFile.h"

#include "KWFileReplacement.h"
#include "internal/KWFileSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

using kwfile::FileDescriptor;

// Opens path for reading as ReadWholeFile does; the descriptor is negative with failure set otherwise.
int OpenRegularFile(const std::string& path, std::size_t maxBytes, KWReadFailure& failure, off_t& size) {
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    failure = fd < 0 || fstat(fd, &info) != 0 ? KWReadFailure::CannotOpen
              : !S_ISREG(info.st_mode)        ? KWReadFailure::NotARegularFile
              : std::size_t(info.st_size) > maxBytes ? KWReadFailure::TooLarge
                                                     : KWReadFailure::None;
    if (failure != KWReadFailure::None) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content, std::size_t maxBytes, KWReadFailure* failure) {
    content.clear();
    KWReadFailure why = KWReadFailure::None;
    off_t size = 0;
    FileDescriptor fd(OpenRegularFile(path, maxBytes, why, size));
    if (fd.Get() >= 0) {
        content.reserve(std::size_t(size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got == 0)
                break;
            if (got < 0 || content.size() + std::size_t(got) > maxBytes) { // a file growing past the limit too
                why = got < 0 ? KWReadFailure::ReadError : KWReadFailure::TooLarge;
                content.clear();
                break;
            }
            content.append(buffer, std::size_t(got));
        }
    }
    if (failure != nullptr)
        *failure = why;
    return why == KWReadFailure::None;
}

KWReadFailure WholeFileFailure(const std::string& path, std::size_t maxBytes) {
    KWReadFailure why = KWReadFailure::None;
    off_t size = 0;
    FileDescriptor fd(OpenRegularFile(path, maxBytes, why, size));
    return why;
}

std::string DescribeReadFailure(KWReadFailure failure, std::size_t maxBytes) {
    switch (failure) {
    case KWReadFailure::None: return "readable";
    case KWReadFailure::CannotOpen: return "no such file or no permission to read it";
    case KWReadFailure::NotARegularFile: return "not a regular file";
    case KWReadFailure::TooLarge: return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    case KWReadFailure::ReadError: return "a read error";
    }
    return {};
}

bool ReplaceFile(const std::string& path, std::string_view content) {
    return ReplaceFileWith(path, [&](const KWFileWriter& write) { return write(content); });
}

bool ReplaceFileWith(const std::string& path, const std::function<bool(const KWFileWriter& write)>& produce) {
    CKWFileReplacement replacement;
    if (!replacement.Begin(path))
        return false;
    const KWFileWriter write = [&](std::string_view piece) { return replacement.Write(piece); };
    // A failure to make the content (even by an exception) abandons the new file; the old one stays.
    return produce(write) && replacement.Commit();
}

bool WriteNewFile(const std::string& path, std::string_view content) {
    std::string temporary = path + ".kwtmpXXXXXX";
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    const bool written =
        fchmod(fd.Get(), 0666 & ~kwfile::CurrentUmask()) == 0 && kwfile::WriteAll(fd.Get(), content) && fsync(fd.Get()) == 0;
    // A link fails where path exists, so a file that came meanwhile is never replaced. A file system
    // without links (vfat) renames it instead, still never over a file.
    const bool closed = fd.Close() && written;
    const bool placed = closed && (link(temporary.c_str(), path.c_str()) == 0 ||
                                   ((errno == EPERM || errno == EOPNOTSUPP) &&
                                    renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0));
    unlink(temporary.c_str());
    if (placed)
        kwfile::SyncFolder(kwfile::FolderOf(path));
    return placed;
}

std::string FreeRecoveryName(const std::string& base) {
    for (int attempt = 1; attempt <= 9; ++attempt) {
        std::string name = base + ".recovered";
        if (attempt > 1)
            name += "-" + std::to_string(attempt);
        struct stat entry {};
        if (lstat(name.c_str(), &entry) != 0)
            return name;
    }
    return {};
}

bool MoveFileNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Another file system (or one without the flag): a whole copy beside the target first; linking it
    // into place fails when the target exists, so nothing is ever replaced.
    if (errno != EXDEV && errno != EINVAL)
        return false;
    std::string content;
    if (!ReadWholeFile(from, content))
        return false;
    std::string temporary = to + ".kwmvXXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = kwfile::WriteAll(fd, content);
    struct stat source {};
    if (stat(from.c_str(), &source) == 0)
        fchmod(fd, source.st_mode & 07777);
    written = fsync(fd) == 0 && written;
    close(fd);
    const bool linked = written && link(temporary.c_str(), to.c_str()) == 0;
    unlink(temporary.c_str());
    if (linked)
        unlink(from.c_str());
    return linked;
}
