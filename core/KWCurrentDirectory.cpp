#include "KWCurrentDirectory.h"

#include "KWUnicode.h"

#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

namespace {

std::recursive_mutex& DirectoryLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The directories to go back to, innermost last. Only the thread that holds the lock has any, so a
// Leave without its Enter on another thread can neither restore nor release what it does not hold.
std::vector<std::string>& Remembered() {
    thread_local std::vector<std::string> directories;
    return directories;
}

std::string CurrentDirectory() {
    std::string path(PATH_MAX, '\0');
    if (getcwd(path.data(), path.size()) == nullptr)
        return {};
    path.resize(path.find('\0'));
    return path;
}

} // namespace

bool EnterCurrentDirectory(const char16_t* path) {
    DirectoryLock().lock();
    Remembered().push_back(CurrentDirectory());
    return path != nullptr && chdir(Utf16ToUtf8(path).c_str()) == 0;
}

void LeaveCurrentDirectory() {
    std::vector<std::string>& remembered = Remembered();
    if (remembered.empty())
        return; // unbalanced: nothing to restore and no lock held
    const std::string previous = std::move(remembered.back());
    remembered.pop_back();
    // A folder that went away meanwhile leaves us where we are; the caller has nothing to fail.
    const bool restored = previous.empty() || chdir(previous.c_str()) == 0;
    (void)restored;
    DirectoryLock().unlock();
}
