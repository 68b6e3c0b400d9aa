/*
 * Checks and performs file writes that must stay inside a project folder. StaysInsideFolder judges
 * a relative path by its text alone. LiesInsideFolder resolves symbolic links with realpath on the
 * nearest existing ancestor of the target's parent. ReplaceFileInside checks, creates the missing
 * folders outermost first, checks again and only then writes, setting a reason text whenever it
 * refuses or fails.
 */
#include "KWConfinedFile.h"

#include "KWFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string RealPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

bool Within(const std::string& inner, const std::string& outer) {
    // A plain prefix test would take /proj2 as inside /proj, so the next character must be a
    // slash, unless outer is the root.
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              (outer == "/" || inner[outer.size()] == '/'));
}

std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // Parent("a") is ".", Parent("/a") is "/", and Parent("/a/b") is "/a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The nearest folder of path that exists, and the names below it that do not, outermost first.
std::string NearestExisting(const std::string& path, std::vector<std::string>& missing) {
    std::string folder = path;
    struct stat status {};
    // The climb goes on only while lstat says the name does not exist; any other error, or
    // reaching / or ., stops it at that name.
    while (lstat(folder.c_str(), &status) != 0 && errno == ENOENT && folder != "/" && folder != ".") {
        missing.insert(missing.begin(), folder);
        folder = Parent(folder);
    }
    return folder;
}

} // namespace

bool StaysInsideFolder(std::string_view relative) {
    if (relative.empty())
        return true;
    if (relative.front() == '/' || relative.front() == '\\')
        return false;
    int depth = 0;
    std::size_t start = 0;
    // The <= also counts the part after the last separator; empty and "." parts change nothing,
    // and "a/../../b" goes to depth 1, then 0, then -1 and fails.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = relative.size();
        const std::string_view part = relative.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool LiesInsideFolder(const std::string& folder, const std::string& path) {
    const std::string root = RealPath(folder);
    std::vector<std::string> missing;
    // The target may not exist yet, so its nearest existing ancestor stands for it; a folder that
    // cannot be resolved makes the answer false.
    const std::string real = RealPath(NearestExisting(Parent(path), missing));
    return !root.empty() && !real.empty() && Within(real, root);
}

std::string ConfinedWriteFailure(const std::string& folder, const std::string& path) {
    if (RealPath(folder).empty())
        return "the project folder " + folder + " cannot be found";
    if (!LiesInsideFolder(folder, path))
        return path + " lies outside the project folder " + folder;
    struct stat status {};
    // A missing file is accepted; an existing one must be a regular file and not a link, since a
    // write would follow it.
    if (lstat(path.c_str(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return path + " is a symbolic link; the studio does not write through it";
        if (!S_ISREG(status.st_mode))
            return path + " is not a regular file";
    }
    return {};
}

bool ReplaceFileInside(const std::string& folder, const std::string& path, std::string_view content, std::string& why) {
    why = ConfinedWriteFailure(folder, path);
    if (!why.empty())
        return false;
    std::vector<std::string> missing;
    NearestExisting(Parent(path), missing);
    for (const std::string& made : missing)
        if (mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
            why = made + ": " + std::strerror(errno);
            return false;
        }
    // Made a moment ago or checked: once more, in case a folder was swapped for a link meanwhile.
    why = ConfinedWriteFailure(folder, path);
    if (!why.empty())
        return false;
    if (!ReplaceFile(path, content)) {
        why = path + ": the file could not be written";
        return false;
    }
    return true;
}
