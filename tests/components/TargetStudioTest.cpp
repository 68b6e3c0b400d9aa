// The debugging session's programs do not outlive the studio: a console studio of its own connects to the
// tiny program, is killed with SIGKILL, and its qemu and gdb end soon after and are reaped here. Either
// may end on its own first: the kernel closes the studio's pipes before it sends the parent-death signal,
// and gdb ends when its input closes.
#include "TargetFixture.h"

#include "core/KWModuleFolder.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace targettest {
namespace {

// A process's parent, from /proc/<pid>/stat; nothing when there is no such process.
std::optional<int> ParentOf(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t name = text.rfind(')'); // the name may hold blanks and parentheses
    if (name == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(name + 2));
    char state = 0;
    int parent = 0;
    fields >> state >> parent;
    return parent;
}

// While it lives, this process adopts the orphans of the processes it starts, so that their end is seen
// and reaped here rather than guessed from the process table.
struct AdoptingOrphans {
    AdoptingOrphans() { adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
    ~AdoptingOrphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    bool adopting;
};

TEST(TargetStudio, KillingTheStudioEndsQemuAndGdb) {
    const AdoptingOrphans adopting;
    ASSERT_TRUE(adopting.adopting);
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::string elf = BuildTiny(work.path().toStdString() + "/tiny");
    ASSERT_FALSE(elf.empty());
    QTemporaryDir runtime; // the studio's remote-run socket, apart from other studios under test
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());

    QProcess studio;
    studio.setProcessEnvironment(environment);
    studio.start(QString::fromStdString(ProgramFolder() + "/kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    const int studioPid = int(studio.processId());
    ASSERT_GT(studioPid, 0);
    studio.write(("KWTARGETCTRL /Connect,\"" + elf + "\"\nKWTARGETCTRL /Status\n").c_str());

    // "Stopped,<board>,<qemu pid>,<gdb pid>" once connected.
    std::string output;
    int qemu = 0, gdb = 0;
    const QDeadlineTimer deadline(60000);
    while (qemu == 0 && !deadline.hasExpired() && studio.state() == QProcess::Running) {
        studio.waitForReadyRead(200);
        output += studio.readAllStandardOutput().toStdString();
        if (const std::size_t status = output.find("Stopped,"); status != std::string::npos && output.find('\n', status) != std::string::npos)
            std::sscanf(output.c_str() + output.find(',', status + 8) + 1, "%d,%d", &qemu, &gdb);
    }
    ASSERT_GT(qemu, 0) << output << studio.readAllStandardError().toStdString();
    ASSERT_GT(gdb, 0) << output;
    EXPECT_EQ(ParentOf(qemu), studioPid);
    EXPECT_EQ(ParentOf(gdb), studioPid);

    ASSERT_EQ(::kill(studioPid, SIGKILL), 0);
    ASSERT_TRUE(studio.waitForFinished(10000));
    // Both are ours once orphaned; each is reaped here when it has ended.
    std::set<int> ended;
    const QDeadlineTimer gone(2000);
    while (ended.size() < 2 && !gone.hasExpired()) {
        for (const int pid : {qemu, gdb})
            if (!ended.contains(pid) && ::waitpid(pid, nullptr, WNOHANG) == pid)
                ended.insert(pid);
        QThread::msleep(10);
    }
    for (const int pid : {qemu, gdb}) {
        if (ended.contains(pid))
            continue;
        ADD_FAILURE() << (pid == qemu ? "qemu " : "gdb ") << pid << " outlived the studio by 2 s";
        if (ParentOf(pid) == int(::getpid())) { // ours: ended and reaped all the same
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
}

} // namespace
} // namespace targettest
