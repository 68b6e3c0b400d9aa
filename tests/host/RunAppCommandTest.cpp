// KWRunApp through the bus: what a target is decides its failure number and text, documents and
// addresses go to the shell, and a program's lines reach KWAddCmdLog in the order written, as they
// come, while the loop goes on; programs still running, and what they started, end with the studio.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"
#include "host/KWProgramRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

class RunApp : public HostFixture {
protected:
    void TearDown() override {
        CKWProgramRunner::Instance().EndAll();
        HostFixture::TearDown();
    }
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog"}; }

    static std::u16string Text(const fs::path& path) { return CKWStr::FromUtf8(path.string()).Text(); }
    std::u16string Write(const std::string& name, const std::string& content, fs::perms perms) {
        const fs::path path = home / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
        fs::permissions(path, perms);
        return Text(path);
    }
    std::vector<std::u16string> Logged() const {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            lines.push_back(record.arguments);
        return lines;
    }
    bool WaitForLine(const std::u16string& line, int milliseconds = 10000) const {
        const QDeadlineTimer deadline(milliseconds);
        const auto logged = [&] {
            for (const auto& record : recorder->records)
                if (record.arguments == line)
                    return true;
            return false;
        };
        while (!logged() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return logged();
    }
    KWRunResult RunLine(const std::u16string& line) { return Run(line.c_str()); }

    int argc = 1;
    char name[16] = "run_app_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
};

constexpr fs::perms kExecutable = fs::perms::owner_all;
constexpr fs::perms kReadable = fs::perms::owner_read | fs::perms::owner_write;

TEST_F(RunApp, FailuresAnswerTheirNumberAndText) {
    const std::u16string doc = Write("doc.txt", "text", kReadable);
    const struct {
        std::u16string application;
        int32_t code;
        const char16_t* text;
    } cases[] = {
        {u"", 2, u"file can't be found"},
        {u"no-such-program-of-the-studio", 2, u"file can't be found"},
        {Text(home / "missing"), 2, u"file can't be found"},
        {Text(home / "no" / "such" / "folder" / "x"), 3, u"path can't be found"},
        {Text(home), 3, u"path can't be found"},
        {doc + u"/x", 3, u"path can't be found"},
        {Write("bad-interpreter", "#!/no/such/interpreter\n", kExecutable), 11, u"bad .exe file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.application));
        const KWRunResult result = RunLine(u"KWRunApp " + KWQuotedArgument(c.application).Text());
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.text, c.text);
    }
    const fs::path fifo = home / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(RunLine(u"KWRunApp " + Text(fifo)).code, 11);
    if (geteuid() != 0) { // root may read and search anything
        Write("locked/x", "#!/bin/sh\n", kExecutable);
        fs::permissions(home / "locked", fs::perms::none);
        const KWRunResult locked = RunLine(u"KWRunApp " + Text(home / "locked" / "x"));
        fs::permissions(home / "locked", fs::perms::owner_all);
        EXPECT_EQ(locked.code, 5);
        EXPECT_EQ(locked.text, u"access was denied");
        EXPECT_EQ(RunLine(u"KWRunApp " + Write("secret", "text", fs::perms::owner_write)).code, 5);
    }
    EXPECT_TRUE(shellCalls->empty());
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 0);
}

// What the file system says of a target gives its kind and number; the cases no test can make as root
// (access denied) among them.
TEST(RunTargets, FactsGiveKindAndNumber) {
    using Type = KWTargetFacts::Type;
    constexpr auto kProgram = KWTargetKind::Program, kDocument = KWTargetKind::Document, kFailure = KWTargetKind::Failure;
    const struct {
        const char* what;
        KWTargetFacts facts;
        KWTargetKind kind;
        int32_t number;
    } cases[] = {
        {"a folder on the way may not be searched", {EACCES}, kFailure, 5},
        {"missing in a folder that is there", {ENOENT, true}, kFailure, 2},
        {"missing with its folder", {ENOENT, false}, kFailure, 3},
        {"a file on the way", {ENOTDIR}, kFailure, 3},
        {"links in a circle", {ELOOP}, kFailure, 3},
        {"a name too long", {ENAMETOOLONG}, kFailure, 3},
        {"a folder", {0, false, Type::Folder}, kFailure, 3},
        {"a FIFO or device", {0, false, Type::Special, true, true}, kFailure, 11},
        {"a program", {0, false, Type::Regular, true, true, true}, kProgram, 0},
        {"a program that may be run, not read", {0, false, Type::Regular, true, false, true}, kProgram, 0},
        {"an executable document (FAT, NTFS)", {0, false, Type::Regular, true, true, false}, kDocument, 0},
        {"a document", {0, false, Type::Regular, false, true, false}, kDocument, 0},
        {"a document that may not be read", {0, false, Type::Regular, false, false, false}, kFailure, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KWTarget target = JudgeTarget(c.facts);
        EXPECT_EQ(target.kind, c.kind);
        EXPECT_EQ(target.failure, c.number);
    }
}

// A bare name is looked for in the absolute folders of PATH only: "." and an empty entry would be the
// current folder, where a program may have been planted.
TEST_F(RunApp, ABareNameIsNeverTakenFromTheCurrentFolder) {
    Write("planted-by-a-project", "#!/bin/sh\necho planted\n", kExecutable);
    const fs::path before = fs::current_path();
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::current_path(home);
    setenv("PATH", (".::" + path + ":").c_str(), 1);
    struct Back {
        fs::path folder;
        std::string path;
        ~Back() {
            fs::current_path(folder);
            setenv("PATH", path.c_str(), 1);
        }
    } back{before, path};
    EXPECT_EQ(RunLine(u"KWRunApp planted-by-a-project").code, 2);
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 0);
    EXPECT_EQ(RunLine(u"KWRunApp sh,-c true").code, 0) << "an absolute folder of PATH is searched";
}

class RefusingShell : public IKWShell {
public:
    bool Open(std::u16string_view) override { return false; }
    bool Run(std::u16string_view, const std::vector<std::u16string>&) override { return false; }
    bool ShowInFolder(std::u16string_view) override { return false; }
};

TEST_F(RunApp, DocumentsAndAddressesOpenThroughTheShell) {
    const std::u16string doc = Write("notes.txt", "text", kReadable);
    // On a FAT, exFAT or NTFS drive every file is executable: what is no program is a document.
    const std::u16string onFat = Write("fat/notes.txt", "hello\n", kExecutable);
    EXPECT_EQ(RunLine(u"KWRunApp " + doc + u",-v").code, 0);
    EXPECT_EQ(RunLine(u"KWRunApp https://www.example.org/a,b").code, 0);
    EXPECT_EQ(RunLine(u"KWRunApp " + onFat).code, 0);
    ASSERT_EQ(shellCalls->size(), 3u);
    EXPECT_EQ((*shellCalls)[0].kind + u" " + (*shellCalls)[0].target, u"open " + doc);
    EXPECT_EQ((*shellCalls)[1].target, u"https://www.example.org/a");
    EXPECT_EQ((*shellCalls)[2].kind + u" " + (*shellCalls)[2].target, u"open " + onFat);
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 0);

    SetKWShell(std::make_unique<RefusingShell>());
    const KWRunResult refused = RunLine(u"KWRunApp " + doc);
    EXPECT_EQ(refused.code, 31);
    EXPECT_EQ(refused.text, u"no application");
}

// Output and errors come in the order written, blank lines kept, the last line without its line feed too.
TEST_F(RunApp, ProgramLinesReachTheLogInOrderThenItsExit) {
    const std::u16string script =
        KWQuotedArgument(u"-c \"echo out; echo err >&2; echo; echo out2; echo err2 >&2; printf tail; exit 3\"").Text();
    ASSERT_EQ(RunLine(u"KWRunApp /bin/sh," + script).code, 0);
    ASSERT_TRUE(WaitForLine(u"sh: exit 3"));
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{u"out", u"err", u"", u"out2", u"err2", u"tail", u"sh: exit 3"}));
}

TEST_F(RunApp, AToolInAFolderWithACommaAndABlankRunsThereWithItsOption) {
    const std::u16string tool = Write("with, comma and blank/tool.sh",
                                      "#!/bin/sh\npwd\nfor a in \"$@\"; do echo \"[$a]\"; done\n", kExecutable);
    ASSERT_EQ(RunLine(u"KWExtTool /add,on,Tool," + KWQuotedArgument(u"one \"two, three\"").Text() + u"," +
                      KWQuotedArgument(tool).Text()).code, 0);
    ASSERT_EQ(RunLine(u"KWExtTool /run,0").code, 0);
    ASSERT_TRUE(WaitForLine(u"tool.sh: exit 0"));
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{Text(home / "with, comma and blank"), u"[one]", u"[two, three]",
                                                     u"tool.sh: exit 0"}));
}

// The program writes a line and waits on a FIFO that the test writes to only when the line has come:
// each line can come only through the event loop, and a zero timer shows the loop went round between.
TEST_F(RunApp, TheLoopGoesOnWhileAProgramWrites) {
    const fs::path fifo = home / "go";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Both ends held here: a write never waits for the program to open its end, and nothing is lost.
    const int go = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(go, 0);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    int ticksAtLastLine = -1;
    std::vector<bool> loopWentRound;
    recorder->OnRequest(u"KWAddCmdLog", [&](const char16_t*, CKWStr&) {
        loopWentRound.push_back(ticks > ticksAtLastLine);
        ticksAtLastLine = ticks;
        EXPECT_EQ(write(go, "\n", 1), 1);
        return 0;
    });
    const std::u16string script =
        KWQuotedArgument(u"-c \"for i in 1 2 3 4; do echo $i; read x < '" + Text(fifo) + u"'; done\"").Text();
    ASSERT_EQ(RunLine(u"KWRunApp /bin/sh," + script).code, 0);
    EXPECT_TRUE(recorder->records.empty()) << "the start waited for the program";
    ASSERT_TRUE(WaitForLine(u"sh: exit 0"));
    close(go);
    EXPECT_EQ(Logged(), (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"sh: exit 0"}));
    EXPECT_EQ(loopWentRound, std::vector<bool>(5, true));
}

// The studio's end: a running program, what it started in the background and what an ended program
// left behind all go, signalled together and reaped. Orphans are reaped here (this process stands in
// for init, which in a container may never reap them), so that a killed one answers ESRCH.
TEST_F(RunApp, ProgramsAndWhatTheyStartedEndWithTheStudio) {
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoMoreReaper {
        ~NoMoreReaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noMoreReaper;
    const auto start = [this](const std::u16string& commands) {
        return RunLine(u"KWRunApp /bin/sh," + KWQuotedArgument(u"-c \"" + commands + u"\"").Text()).code;
    };
    ASSERT_EQ(start(u"sleep 300 >/dev/null 2>&1 & echo left:$!"), 0);
    ASSERT_TRUE(WaitForLine(u"sh: exit 0"));
    ASSERT_EQ(start(u"sleep 300 >/dev/null 2>&1 & echo background:$!; echo running:$$; exec sleep 300"), 0);
    const QDeadlineTimer deadline(10000);
    while (recorder->records.size() < 4 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(recorder->records.size(), 4u);
    std::map<std::string, pid_t> pids;
    for (const auto& record : recorder->records)
        if (const std::string line = Utf16ToUtf8(record.arguments); line.find(':') != std::string::npos && line.find("exit") == std::string::npos)
            pids[line.substr(0, line.find(':'))] = pid_t(std::stol(line.substr(line.find(':') + 1)));
    ASSERT_EQ(pids.size(), 3u);
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 1);

    CKWProgramRunner::Instance().EndAll();
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 0);
    for (const auto& [what, pid] : pids) {
        SCOPED_TRACE(what);
        ASSERT_GT(pid, 1);
        if (what != "running") { // an orphan: reaped here once it has ended
            const QDeadlineTimer reaped(5000);
            int status = 0;
            pid_t got = 0;
            while ((got = waitpid(pid, &status, WNOHANG)) == 0 && !reaped.hasExpired())
                QThread::msleep(10);
            EXPECT_EQ(got, pid) << "still running";
            EXPECT_TRUE(WIFSIGNALED(status));
        }
        errno = 0;
        EXPECT_EQ(kill(pid, 0), -1) << "still there, or a zombie";
        EXPECT_EQ(errno, ESRCH);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->records.size(), 4u) << "an ended program still wrote to the log";
}

} // namespace
