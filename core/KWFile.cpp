#include "KWFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(std::size_t(written));
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A link is followed only when this user or root made it: in a folder others may write to (even their
// own, shared with a group), a link planted in place of the file would otherwise make a save overwrite
// any file the user can write.
bool TrustedLink(const struct stat& link) { return link.st_uid == geteuid() || link.st_uid == 0; }

// The file a save must replace: path itself, or, when path is a symbolic link, what the chain of links
// ends in (which need not exist yet). Empty when the chain does not end or passes an untrusted link.
std::string ReplacedFile(std::string path) {
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (!TrustedLink(info))
            return {};
        std::vector<char> target(std::size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || std::size_t(length) >= target.size())
            return {};
        const std::string link(target.data(), std::size_t(length));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    return {};
}

// The process's file creation mask, read without setting it: umask() would change it for a moment for
// every thread of the process.
mode_t CurrentUmask() {
    std::string status;
    if (ReadWholeFile("/proc/self/status", status))
        if (const auto at = status.find("\nUmask:"); at != std::string::npos)
            return mode_t(std::strtoul(status.c_str() + at + 7, nullptr, 8));
    return 022;
}

void SyncFolder(const std::string& folder) {
    FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        fsync(fd.Get()); // the rename is done; a folder that cannot be flushed changes nothing
}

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
    const std::string target = path.empty() ? std::string() : ReplacedFile(path);
    if (target.empty())
        return false;
    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());

    // A fresh name of our own (mkostemp opens with O_EXCL), so nothing planted beside the file is written.
    std::string temporary = target + ".kwtmpXXXXXX";
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    // The owner and group stay as far as this user may keep them; where not, the new file is the user's.
    if (existed && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        [[maybe_unused]] const int kept = fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    bool piecesWritten = true;
    const KWFileWriter write = [&](std::string_view piece) {
        return piecesWritten = piecesWritten && WriteAll(fd.Get(), piece);
    };
    bool produced = false;
    try {
        produced = fchmod(fd.Get(), mode) == 0 && produce(write);
    } catch (...) { // the content could not be made (no memory): nothing is left behind
        unlink(temporary.c_str());
        throw;
    }
    const bool written = produced && piecesWritten && fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view content) {
    std::string temporary = path + ".kwtmpXXXXXX";
    FileDescriptor fd(mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    const bool written =
        fchmod(fd.Get(), 0666 & ~CurrentUmask()) == 0 && WriteAll(fd.Get(), content) && fsync(fd.Get()) == 0;
    // A link fails where path exists, so a file that came meanwhile is never replaced. A file system
    // without links (vfat) renames it instead, still never over a file.
    const bool closed = fd.Close() && written;
    const bool placed = closed && (link(temporary.c_str(), path.c_str()) == 0 ||
                                   ((errno == EPERM || errno == EOPNOTSUPP) &&
                                    renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0));
    unlink(temporary.c_str());
    if (placed)
        SyncFolder(FolderOf(path));
    return placed;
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
    bool written = true;
    for (std::size_t done = 0; done < content.size() && written;) {
        const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        written = wrote > 0 || (wrote < 0 && errno == EINTR);
        done += wrote > 0 ? std::size_t(wrote) : 0;
    }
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
