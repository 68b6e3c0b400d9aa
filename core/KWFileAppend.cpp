#include "KWFileAppend.h"

#include "internal/KWFileSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kNewFileMode = 0600;

// What an open that failed met: a link or something that is no file is said so.
KWWriteFailure OpenFailure(int error) {
    switch (error) {
    case ELOOP: return {KWWriteFailureKind::LinkNotFollowed, 0}; // a link came in place of the file
    case ENXIO:                                                    // a FIFO without a reader, a missing device
    case EISDIR: return {KWWriteFailureKind::NotARegularFile, 0};
    default: return {KWWriteFailureKind::System, error};
    }
}

} // namespace

CKWAppendFile::~CKWAppendFile() { Close(); }

bool CKWAppendFile::Fail(KWWriteFailureKind kind, int error) {
    m_failure = {kind, error};
    return false;
}

bool CKWAppendFile::Open(const std::string& path, KWAppendOptions options) {
    Close();
    m_failure = {};
    if (path.empty())
        return Fail(KWWriteFailureKind::System, ENOENT);
    const std::string target = options.followLinks ? kwfile::WrittenFile(path, m_failure) : path;
    if (target.empty())
        return false;
    // Looked at first, so that a FIFO or a device is never opened at all (opening some has effects).
    struct stat before {};
    if (lstat(target.c_str(), &before) == 0) {
        if (S_ISLNK(before.st_mode))
            return Fail(KWWriteFailureKind::LinkNotFollowed);
        if (!S_ISREG(before.st_mode))
            return Fail(KWWriteFailureKind::NotARegularFile);
    }
    kwfile::FileDescriptor fd(open(target.c_str(), kAppendFlags, kNewFileMode));
    if (fd.Get() < 0) {
        m_failure = OpenFailure(errno);
        return false;
    }
    // Again through the descriptor: something else may have taken the name since it was looked at.
    struct stat opened {};
    if (fstat(fd.Get(), &opened) != 0)
        return Fail(KWWriteFailureKind::System, errno);
    if (!S_ISREG(opened.st_mode))
        return Fail(KWWriteFailureKind::NotARegularFile);
    if (options.fresh && ftruncate(fd.Get(), 0) != 0)
        return Fail(KWWriteFailureKind::System, errno);
    m_fd = fd.Release();
    return true;
}

bool CKWAppendFile::Append(std::string_view bytes) {
    if (m_fd < 0)
        return Fail(KWWriteFailureKind::System, EBADF);
    std::size_t written = 0;
    if (kwfile::WriteAll(m_fd, bytes, &written))
        return true;
    const int error = errno;
    // A full disk or a size limit: no part of the bytes stays, unless another writer added after them.
    if (written > 0) {
        struct stat now {};
        const off_t end = lseek(m_fd, 0, SEEK_CUR);
        if (end >= off_t(written) && fstat(m_fd, &now) == 0 && now.st_size == end) {
            [[maybe_unused]] const int cut = ftruncate(m_fd, end - off_t(written));
        }
    }
    return Fail(KWWriteFailureKind::System, error);
}

bool CKWAppendFile::Close() {
    if (m_fd < 0)
        return true;
    if (close(std::exchange(m_fd, -1)) != 0)
        return Fail(KWWriteFailureKind::System, errno);
    return true;
}

bool AppendToFile(const std::string& path, std::string_view bytes, KWAppendOptions options, KWWriteFailure* failure) {
    CKWAppendFile file;
    bool appended = file.Open(path, options) && file.Append(bytes);
    appended = file.Close() && appended;
    if (failure != nullptr)
        *failure = file.Failure();
    return appended;
}
