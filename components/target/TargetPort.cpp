/*
 * Finds a loopback port for a child program to listen on, and later checks that the child itself
 * holds it. FreeLoopbackPort binds port 0 so the system picks a port, then reads that port back.
 * ListensOnLoopback matches the listening rows of the process's /proc TCP table against the socket
 * inodes behind its open descriptors.
 */
#include "TargetPort.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int FreeLoopbackPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the system chooses
    socklen_t length = sizeof address;
    int port = 0;
    // port stays 0 when bind or getsockname fails.
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

namespace {

// The inodes of the sockets listening on 127.0.0.1:port in pid's network namespace.
std::set<std::string> ListeningInodes(int pid, int port) {
    char local[16];
    // For port 1234 this gives "0100007F:04D2", which is compared whole against the local address
    // column.
    std::snprintf(local, sizeof local, "0100007F:%04X", port); // the address as the kernel writes it
    std::set<std::string> inodes;
    std::ifstream table("/proc/" + std::to_string(pid) + "/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        char address[64], remote[64], state[8];
        unsigned long long inode = 0;
        // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode"
        if (std::sscanf(line.c_str(), " %*s %63s %63s %7s %*s %*s %*s %*s %*s %llu", address, remote, state, &inode) == 4 &&
            address == std::string(local) && state == std::string("0A"))
            inodes.insert(std::to_string(inode));
    }
    return inodes;
}

} // namespace

bool ListensOnLoopback(int pid, int port) {
    if (pid <= 0)
        return false;
    const std::set<std::string> inodes = ListeningInodes(pid, port);
    if (inodes.empty())
        return false;
    std::error_code error;
    // The error_code overloads do not throw. An unreadable fd folder ends the loop at once, and an
    // unreadable link yields a path that matches nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        // The table covers the whole network namespace, so only a descriptor of pid's own counts.
        // For "socket:[4711]", substr(8, 5) gives the inode "4711".
        if (target.starts_with("socket:[") && target.ends_with(']') && inodes.contains(target.substr(8, target.size() - 9)))
            return true;
    }
    return false;
}
