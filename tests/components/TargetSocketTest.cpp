// The GDB stub and the control socket of a session are reached only through sockets in the user's
// private folder: qemu opens no network socket, the sockets lie in the 0700 folder while the session
// lasts and go with it however it ends, a leftover of an earlier studio does not stand in the way, and
// another user cannot connect.
#include "TargetFixture.h"

#include "components/target/session/TargetGdbSocket.h"
#include "support/OtherUser.h"

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>

namespace targettest {
namespace {

namespace fs = std::filesystem;

// The inodes of the sockets among pid's descriptors.
std::set<std::string> SocketInodes(int pid) {
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:[") && target.ends_with(']'))
            inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

// The lines of pid's network tables (TCP and UDP, both IP versions) whose inode is one of inodes.
std::vector<std::string> NetworkSocketsAmong(int pid, const std::set<std::string>& inodes) {
    std::vector<std::string> found;
    for (const char* table : {"tcp", "tcp6", "udp", "udp6"}) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/net/" + table);
        std::string line;
        std::getline(file, line); // the heading
        while (std::getline(file, line)) {
            unsigned long long inode = 0;
            // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode"
            if (std::sscanf(line.c_str(), " %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu", &inode) == 1 &&
                inodes.contains(std::to_string(inode)))
                found.push_back(std::string(table) + ": " + line);
        }
    }
    return found;
}

bool IsSocketOfThisUser(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

// The socket of qemu's control monitor, from its "-qmp unix:<file>,server=on,wait=off"; empty when it
// has none.
std::string ControlSocketOf(int qemu) {
    std::ifstream file("/proc/" + std::to_string(qemu) + "/cmdline");
    bool next = false;
    for (std::string argument; std::getline(file, argument, '\0'); next = argument == "-qmp")
        if (next && argument.starts_with("unix:") && argument.ends_with(",server=on,wait=off"))
            return argument.substr(5, argument.size() - 5 - std::string_view(",server=on,wait=off").size());
    return {};
}

class TargetSocket : public TargetFixture {
protected:
    std::string RuntimeFolder() const { return std::getenv("XDG_RUNTIME_DIR"); }
};

// A session through the sockets: it stops at main; qemu's only ways in are the stub's socket and the
// control socket beside it, named alike, which lie in the private folder and go when the session ends.
TEST_F(TargetSocket, TheStubListensOnlyOnAPrivateSocketWhileTheSessionLasts) {
    ConnectAtMain();
    const int qemu = Pids().first;
    ASSERT_GT(qemu, 0);
    const std::string socket = GdbSocketOf(qemu);
    const std::string control = ControlSocketOf(qemu);
    std::string expectedControl = socket;
    expectedControl.replace(expectedControl.rfind("/kwstudio-gdb-"), 14, "/kwstudio-qmp-");
    EXPECT_EQ(control, expectedControl);
    for (const std::string& path : {socket, control}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(RuntimeFolder()));
        EXPECT_TRUE(IsSocketOfThisUser(path));
        EXPECT_TRUE(ListensOnUnixSocket(qemu, path));
    }
    EXPECT_EQ(NetworkSocketsAmong(qemu, SocketInodes(qemu)), std::vector<std::string>{});
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    for (const std::string& path : {socket, control})
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
}

// qemu killed: the session ends as lost, and neither socket file is left behind for the next studio.
TEST_F(TargetSocket, BothSocketsGoWhenQemuIsKilled) {
    ConnectAtMain();
    const int qemu = Pids().first;
    ASSERT_GT(qemu, 0);
    const std::string socket = GdbSocketOf(qemu);
    const std::string control = ControlSocketOf(qemu);
    ASSERT_TRUE(IsSocketOfThisUser(socket) && IsSocketOfThisUser(control)) << socket << " " << control;
    ASSERT_EQ(::kill(qemu, SIGKILL), 0); // our own qemu, by its id
    EXPECT_TRUE(Within(10000, [&] { return Run(u"KWTARGETCTRL /Status").text == u"Disconnected"; }));
    for (const std::string& path : {socket, control})
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
}

// What a studio killed with the same process id left at the next session's name (qemu's dead socket,
// or any file) is cleared: the session connects and GDB attaches to the new socket, not the dead one.
TEST_F(TargetSocket, ALeftoverAtTheNameDoesNotBlockTheNextSession) {
    ASSERT_EQ(Connect(elf).code, 0);
    const std::string first = GdbSocketOf(Pids().first);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    // "<folder>/kwstudio-gdb-<pid>-<n>": the next session takes n + 1.
    const std::size_t dash = first.rfind('-');
    ASSERT_NE(dash, std::string::npos) << first;
    const std::string next = first.substr(0, dash + 1) + std::to_string(std::stoi(first.substr(dash + 1)) + 1);
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = LocalSocketAddress(next);
    ASSERT_EQ(::bind(dead, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0); // bound, never listening
    ::close(dead);
    ASSERT_TRUE(IsSocketOfThisUser(next));

    const KWRunResult connected = Connect(elf);
    ASSERT_EQ(connected.code, 0) << Utf16ToUtf8(connected.text);
    EXPECT_EQ(GdbSocketOf(Pids().first), next);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(next)));
}

// A folder that cannot be trusted, or a name GDB or the kernel cannot take, is refused with its reason
// before qemu starts; nothing is left running.
TEST_F(TargetSocket, AnUnusablePrivateFolderIsRefusedWithItsReason) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string base = scratch.path().toStdString();
    const struct {
        std::string folder;
        fs::perms mode;
        const char16_t* reason;
    } cases[] = {
        {base + "/open", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec,
         u"mode 0755"},
        {base + "/with:colon", fs::perms::owner_all, u"colon"},
        {base + "/" + std::string(110, 'x'), fs::perms::owner_all, u"longer than"},
    };
    const std::string saved = RuntimeFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::create_directories(c.folder);
        fs::permissions(c.folder, c.mode, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", c.folder.c_str(), 1);
        const KWRunResult connected = Connect(elf);
        EXPECT_EQ(connected.code, -10);
        EXPECT_NE(connected.text.find(c.reason), std::u16string::npos) << Utf16ToUtf8(connected.text);
        EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
        EXPECT_TRUE(fs::is_empty(c.folder)); // no socket made
    }
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// Another user, even with every folder above it open, cannot reach the socket: their own GDB is refused
// at the private folder. Only root can run a program as another user; otherwise the case is skipped.
TEST_F(TargetSocket, AnotherUserCannotConnectToTheDebugSocket) {
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "running a program as another user needs root";
    ConnectAtMain();
    const std::string socket = GdbSocketOf(Pids().first);
    ASSERT_TRUE(IsSocketOfThisUser(socket)) << socket;
    // The socket as qemu makes it under a umask of 0, and every folder above the private one letting
    // others pass, for the test's time: only the private folder's own rule stands in the way.
    ASSERT_EQ(::chmod(socket.c_str(), 0777), 0);
    std::vector<std::pair<fs::path, fs::perms>> opened;
    for (fs::path above = fs::path(RuntimeFolder()).parent_path(); above != above.root_path(); above = above.parent_path()) {
        const fs::perms mode = fs::status(above).permissions();
        opened.emplace_back(above, mode);
        fs::permissions(above, fs::perms::others_exec, fs::perm_options::add);
    }
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", "gdb-multiarch", "--nx", "--batch", "-ex",
                            QString::fromStdString("target remote " + socket)});
    const bool ended = other.waitForFinished(30000);
    if (!ended) {
        other.kill(); // by its id, then reaped
        other.waitForFinished(5000);
    }
    for (const auto& [folder, mode] : opened)
        fs::permissions(folder, mode, fs::perm_options::replace);
    const std::string output = other.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_NE(output.find("Permission denied"), std::string::npos) << output;
    EXPECT_EQ(output.find("Remote debugging using"), std::string::npos) << output;
    // The session is untouched.
    EXPECT_EQ(Run(u"KWTARGETCTRL /Go,add").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

} // namespace

// GDB is attached only to a socket that qemu itself listens on: one bound but not listening yet, or
// another process's, is not qemu's.
TEST(TargetGdbSocket, AListenerIsKnownByItsProcess) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string path = scratch.filePath("stub").toStdString();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    const sockaddr_un address = LocalSocketAddress(path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_FALSE(ListensOnUnixSocket(::getpid(), path)); // bound only
    ASSERT_EQ(::listen(listener, 1), 0);
    EXPECT_TRUE(ListensOnUnixSocket(::getpid(), path));
    EXPECT_FALSE(ListensOnUnixSocket(::getpid(), path + "x"));
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_FALSE(ListensOnUnixSocket(int(other.processId()), path)); // the socket is ours, not the other's
    other.kill();
    other.waitForFinished();
    ::close(listener);
    EXPECT_FALSE(ListensOnUnixSocket(::getpid(), path));
}

} // namespace targettest
