/*
 * Implements CKWFileReplacement. Begin resolves trusted links to the real target, refuses anything
 * but a regular file, and opens a fresh temporary beside it with the old mode and, where allowed,
 * the old owner. Write streams pieces into the temporary, and Commit flushes, closes and renames
 * it over the target, then flushes the folder. The first failure stays in m_failure, and each
 * later step checks it, so a failed Commit unlinks the temporary instead of renaming it. Abandon,
 * which Begin and the destructor also call, removes a temporary not yet committed.
 */
#include "KWFileReplacement.h"

#include "internal/KWFileSteps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

CKWFileReplacement::~CKWFileReplacement() { Abandon(); }

bool CKWFileReplacement::Fail(KWWriteFailureKind kind, int error) {
    m_failure = {kind, error};
    return false;
}

bool CKWFileReplacement::Begin(const std::string& path) {
    Abandon();
    m_failure = {};
    if (path.empty())
        return Fail(KWWriteFailureKind::System, ENOENT);
    m_target = kwfile::WrittenFile(path, m_failure);
    if (m_target.empty())
        return false;
    struct stat old {};
    const bool existed = stat(m_target.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return Fail(KWWriteFailureKind::NotARegularFile);
    // Only the low 12 bits are kept, so setuid, setgid and sticky bits carry over. A new file gets
    // 0666 less the umask, so umask 022 gives 0644.
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~kwfile::CurrentUmask());

    // A fresh name of our own (mkostemp opens with O_EXCL), so nothing planted beside the file is written.
    m_temporary = m_target + ".kwtmpXXXXXX";
    m_fd = mkostemp(m_temporary.data(), O_CLOEXEC);
    if (m_fd < 0)
        return Fail(KWWriteFailureKind::System, errno);
    // The owner and group stay as far as this user may keep them; where not, the new file is the user's.
    if (existed && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        [[maybe_unused]] const int kept = fchown(m_fd, old.st_uid, old.st_gid);
    }
    if (fchmod(m_fd, mode) != 0) {
        const int error = errno;
        Abandon();
        return Fail(KWWriteFailureKind::System, error);
    }
    return true;
}

bool CKWFileReplacement::Write(std::string_view piece) {
    // After a failed write, later pieces are dropped unwritten, so a producer may keep calling
    // until it reaches Commit.
    if (m_fd < 0 || m_failure.Failed())
        return false;
    return kwfile::WriteAll(m_fd, piece) || Fail(KWWriteFailureKind::System, errno);
}

bool CKWFileReplacement::Commit() {
    if (m_fd < 0)
        return m_failure.Failed() ? false : Fail(KWWriteFailureKind::System, EBADF);
    // The data is flushed before the rename, so the name never points at content still unwritten
    // after a crash.
    if (!m_failure.Failed() && fsync(m_fd) != 0)
        Fail(KWWriteFailureKind::System, errno);
    // m_fd is cleared before closing, so the destructor's Abandon never unlinks the temporary name
    // once it has been renamed into place.
    const int fd = std::exchange(m_fd, -1);
    if (close(fd) != 0 && !m_failure.Failed())
        Fail(KWWriteFailureKind::System, errno);
    if (!m_failure.Failed() && rename(m_temporary.c_str(), m_target.c_str()) != 0)
        Fail(KWWriteFailureKind::System, errno);
    if (m_failure.Failed()) {
        unlink(m_temporary.c_str());
        return false;
    }
    // Flushing the folder makes the rename itself durable.
    kwfile::SyncFolder(kwfile::FolderOf(m_target));
    return true;
}

void CKWFileReplacement::Abandon() {
    if (m_fd < 0)
        return;
    close(std::exchange(m_fd, -1));
    unlink(m_temporary.c_str());
}

bool ReplaceWholeFile(const std::string& path, std::string_view content, KWWriteFailure& failure) {
    CKWFileReplacement replacement;
    const bool replaced = replacement.Begin(path) && replacement.Write(content) && replacement.Commit();
    failure = replacement.Failure();
    return replaced;
}
