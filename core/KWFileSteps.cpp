#include "internal/KWFileSteps.h"

#include "KWFile.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace kwfile {

bool WriteAll(int fd, std::string_view content, std::size_t* written) {
    while (!content.empty()) {
        const ssize_t done = write(fd, content.data(), content.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = ENOSPC; // a write that takes nothing and says nothing: the disk is full
            return false;
        }
        content.remove_prefix(std::size_t(done));
        if (written != nullptr)
            *written += std::size_t(done);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
    FileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        fsync(fd.Get()); // the file is in place; a folder that cannot be flushed changes nothing
}

// umask() would change the mask for a moment for every thread of the process.
mode_t CurrentUmask() {
    std::string status;
    if (ReadWholeFile("/proc/self/status", status))
        if (const auto at = status.find("\nUmask:"); at != std::string::npos)
            return mode_t(std::strtoul(status.c_str() + at + 7, nullptr, 8));
    return 022;
}

bool TrustedLink(const struct stat& link) { return link.st_uid == geteuid() || link.st_uid == 0; }

std::string WrittenFile(const std::string& written, KWWriteFailure& failure) {
    std::string path = written;
    constexpr int kLongestChain = 40; // as the system's own limit
    for (int links = 0; links < kLongestChain; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        if (!TrustedLink(info)) {
            failure = {KWWriteFailureKind::UntrustedLink, 0};
            return {};
        }
        std::vector<char> target(std::size_t(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
        const ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || std::size_t(length) >= target.size()) { // changed while it was read
            failure = {KWWriteFailureKind::System, length < 0 ? errno : EAGAIN};
            return {};
        }
        const std::string link(target.data(), std::size_t(length));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    failure = {KWWriteFailureKind::EndlessLinks, 0};
    return {};
}

} // namespace kwfile
