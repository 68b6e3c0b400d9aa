// Files the studio makes for a project (its makefile, the build's flag files, a backup of an older
// project file) are written only inside the project's folder: a project that came from elsewhere could
// otherwise name, or link, a place outside, and a build or an open would write over the user's files.
//
// The rule: the real path of the file's folder (links resolved) lies in the real path of the project
// folder, and the file itself is no link; its missing folders are made only where the nearest existing
// one passes the same test. Paths are UTF-8 and absolute.
#pragma once

#include "KWCoreExport.h"

#include <string>
#include <string_view>

// Why path may not be written as a file of folder ("<path> lies outside <folder>", "<path> is a
// symbolic link", ...); empty when it may.
KWCORE_API std::string ConfinedWriteFailure(const std::string& folder, const std::string& path);
// Whether the real path of path's folder lies in the real path of folder (path itself need not exist).
KWCORE_API bool LiesInsideFolder(const std::string& folder, const std::string& path);
// Whether a path as stored in a project (relative to its folder) stays inside it: not absolute, and no
// ".." leaves the folder. Links are not looked at; the write checks them.
KWCORE_API bool StaysInsideFolder(std::string_view relative);
// Makes path's missing folders and replaces the file atomically (ReplaceFile) once the rule holds;
// false with why when it does not or a step fails.
KWCORE_API bool ReplaceFileInside(const std::string& folder, const std::string& path, std::string_view content,
                                  std::string& why);
