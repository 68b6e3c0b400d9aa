#include "KWFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The file a save must replace: path itself, or, when path is a symbolic link, what the chain of links
// ends in (which need not exist yet). Empty when the chain does not end.
std::string ReplacedFile(std::string path) {
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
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

} // namespace

bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (fd.Get() < 0 || fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    content.reserve(std::size_t(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            content.clear();
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, std::size_t(got));
    }
}

bool ReplaceFile(const std::string& path, std::string_view content) {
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
    const bool written = fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), content) && fsync(fd.Get()) == 0;
    if (!fd.Close() || !written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}
