// The steps the file writers of this folder share: an owned descriptor, a whole write, the folder of a
// path and its flush, the creation mask, and the rule by which a writer follows a symbolic link.
#pragma once

#include "core/KWWriteFailure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace kwfile {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Hands the descriptor over: nothing closes it here any more.
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now, so that a failing close (a full disk on some file systems) is seen.
    bool Close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int m_fd;
};

// Writes all of content, again after a short write or a signal; false (errno set) when the system
// takes no more. written, when given, counts what went out.
bool WriteAll(int fd, std::string_view content, std::size_t* written = nullptr);

// The folder of path ("." for a bare name, "/" for a name in the root).
std::string FolderOf(const std::string& path);
// Flushes the folder, so that a file renamed or linked into it stays after a crash.
void SyncFolder(const std::string& folder);
// The process's file creation mask, read without setting it.
mode_t CurrentUmask();

// A link is followed only when this user or root made it: in a folder others may write to (even their
// own, shared with a group), a link planted in place of the file would otherwise make a write reach
// any file the user can write. Owning the folder gives another user no more say: the link would still
// be theirs.
bool TrustedLink(const struct stat& link);

// The file a writer of path writes: path itself, or, when path is a symbolic link, what the chain of
// links ends in (which need not exist yet). Empty, with failure set, when the chain does not end or
// passes a link another user made.
std::string WrittenFile(const std::string& path, KWWriteFailure& failure);

} // namespace kwfile
