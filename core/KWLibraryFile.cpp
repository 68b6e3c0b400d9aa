#include "KWLibraryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string LibraryFileRefusal(const std::string& path) {
    struct stat info {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return path + " cannot be found: " + std::strerror(path.empty() ? ENOENT : errno);
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file";
    if (info.st_uid != geteuid() && info.st_uid != 0)
        return path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    // A group's write bit is left alone: with a user's own group (umask 002) it is the user's.
    if ((info.st_mode & S_IWOTH) != 0)
        return path + " can be written by others";
    return {};
}
