// For tests of what a process of another user may do: only root can start one (a forked child that
// changes its user id), so such tests skip themselves otherwise.
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// "nobody" on Debian.
inline constexpr uid_t kOtherUser = 65534;

inline bool CanRunAsAnotherUser() { return geteuid() == 0; }

// Ends a forked child by its id when the test leaves, however it leaves.
struct EndsChildProcess {
    pid_t pid;
    ~EndsChildProcess() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
};

inline sockaddr_un LocalSocketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    return address;
}
