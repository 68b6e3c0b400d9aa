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
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return path + ((info.st_mode & S_IWOTH) != 0 ? " can be written by others" : " can be written by its group");
    return {};
}
