#include "components/target/session/TargetGdbSocket.h"

#include "services/KWPrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/un.h>
#include <unistd.h>

namespace {

// The kernel's flag of a listening socket in /proc/net/unix (__SO_ACCEPTCON).
constexpr unsigned long kAcceptingConnections = 0x10000;

unsigned g_sessions = 0;

// Why GDB and qemu could not both use path as a session's socket; empty when they can.
std::string Unusable(const std::string& path) {
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return "the debug socket's name " + path + " is longer than a socket's name may be (" +
               std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes)";
    // GDB reads a name with a colon as host:port, and takes the rest of its command line as the name.
    if (path.find_first_of(":\n\r") != std::string::npos)
        return "the debug socket's name " + path + " holds a colon or a line break, which GDB cannot take";
    return {};
}

// The inodes of the sockets listening on path, in pid's network namespace.
std::set<std::string> ListeningInodes(int pid, const std::string& path) {
    std::set<std::string> inodes;
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/unix");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        // "Num RefCount Protocol Flags Type St Inode Path": the path is the rest of the line.
        unsigned long flags = 0;
        unsigned long long inode = 0;
        int pathStart = 0;
        if (std::sscanf(line.c_str(), "%*s %*s %*s %lx %*s %*s %llu %n", &flags, &inode, &pathStart) == 2 && pathStart > 0 &&
            (flags & kAcceptingConnections) != 0 && line.compare(std::size_t(pathStart), std::string::npos, path) == 0)
            inodes.insert(std::to_string(inode));
    }
    return inodes;
}

} // namespace

unsigned NextSessionNumber() { return ++g_sessions; }

std::string CSessionSocketFile::Take(unsigned session) {
    Remove();
    const KWPrivateFolder folder = PrivateRuntimeFolder();
    if (folder.path.isEmpty())
        return "no private folder for the debug socket: " + folder.error.toStdString();
    const std::string path = QFile::encodeName(folder.path).toStdString() + "/kwstudio-" + m_kind + "-" + std::to_string(::getpid()) +
                             "-" + std::to_string(session);
    if (std::string why = Unusable(path); !why.empty())
        return why;
    // The folder is the user's alone, so whatever has this name is a leftover of ours.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return path + ": " + std::strerror(errno);
    m_path = path;
    return {};
}

void CSessionSocketFile::Remove() {
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    m_path.clear();
}

bool ListensOnUnixSocket(int pid, const std::string& path) {
    if (pid <= 0 || path.empty())
        return false;
    const std::set<std::string> inodes = ListeningInodes(pid, path);
    if (inodes.empty())
        return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:[") && target.ends_with(']') && inodes.contains(target.substr(8, target.size() - 9)))
            return true;
    }
    return false;
}
