// KWRunApp through the bus: what a target is decides its failure number and text, documents and
// addresses go to the shell, and a program's lines reach KWAddCmdLog as they come while the loop
// goes on; programs still running end with the studio, reaped.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"
#include "host/KWProgramRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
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
        {Write("not-a-program", "hello\n", kExecutable), 11, u"bad .exe file"},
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

class RefusingShell : public IKWShell {
public:
    bool Open(std::u16string_view) override { return false; }
    bool Run(std::u16string_view, const std::vector<std::u16string>&) override { return false; }
    bool ShowInFolder(std::u16string_view) override { return false; }
};

TEST_F(RunApp, DocumentsAndAddressesOpenThroughTheShell) {
    const std::u16string doc = Write("notes.txt", "text", kReadable);
    EXPECT_EQ(RunLine(u"KWRunApp " + doc + u",-v").code, 0);
    EXPECT_EQ(RunLine(u"KWRunApp https://www.example.org/a,b").code, 0);
    ASSERT_EQ(shellCalls->size(), 2u);
    EXPECT_EQ((*shellCalls)[0].kind + u" " + (*shellCalls)[0].target, u"open " + doc);
    EXPECT_EQ((*shellCalls)[1].target, u"https://www.example.org/a");

    SetKWShell(std::make_unique<RefusingShell>());
    const KWRunResult refused = RunLine(u"KWRunApp " + doc);
    EXPECT_EQ(refused.code, 31);
    EXPECT_EQ(refused.text, u"no application");
}

TEST_F(RunApp, ProgramLinesReachTheLogThenItsExit) {
    const std::u16string script = KWQuotedArgument(u"-c \"echo out; echo err >&2; printf tail; exit 3\"").Text();
    ASSERT_EQ(RunLine(u"KWRunApp /bin/sh," + script).code, 0);
    ASSERT_TRUE(WaitForLine(u"sh: exit 3"));
    const std::vector<std::u16string> lines = Logged();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.back(), u"sh: exit 3");
    for (const char16_t* line : {u"out", u"err", u"tail"})
        EXPECT_NE(std::find(lines.begin(), lines.end() - 1, line), lines.end() - 1) << Utf16ToUtf8(line);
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

TEST_F(RunApp, TheLoopGoesOnWhileAProgramWrites) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    std::vector<int> ticksAtLine;
    recorder->OnRequest(u"KWAddCmdLog", [&](const char16_t*, CKWStr&) {
        ticksAtLine.push_back(ticks);
        return 0;
    });
    const std::u16string script = KWQuotedArgument(u"-c \"for i in 1 2 3 4; do echo $i; sleep 0.1; done\"").Text();
    ASSERT_EQ(RunLine(u"KWRunApp /bin/sh," + script).code, 0);
    EXPECT_TRUE(recorder->records.empty()) << "the start waited for the program";
    ASSERT_TRUE(WaitForLine(u"sh: exit 0"));
    ASSERT_EQ(ticksAtLine.size(), 5u);
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_GT(ticksAtLine[i], ticksAtLine[i - 1]) << "line " << i + 1 << " came with the one before it";
}

TEST_F(RunApp, ProgramsStillRunningEndWithTheStudioAndAreReaped) {
    const std::u16string script = KWQuotedArgument(u"-c \"echo $$; exec sleep 30\"").Text();
    ASSERT_EQ(RunLine(u"KWRunApp /bin/sh," + script).code, 0);
    const QDeadlineTimer deadline(10000);
    while (recorder->records.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(recorder->records.size(), 1u);
    const pid_t pid = pid_t(std::stol(Utf16ToUtf8(recorder->records[0].arguments)));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 1);

    CKWProgramRunner::Instance().EndAll();
    EXPECT_EQ(CKWProgramRunner::Instance().RunningCount(), 0);
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1) << "still there, or a zombie";
    EXPECT_EQ(errno, ESRCH);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->records.size(), 1u) << "an ended program still wrote to the log";
}

} // namespace
