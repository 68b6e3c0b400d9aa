// SYSTEM's program: its options, a command's lines reaching the window in order and the log between
// a header and an end line, its end told once with a code and a message, the time limit and KILL
// ending the whole process group (what ignores SIGTERM too), one program at a time, the installation's
// Bin first on PATH in the interpreter's folder, and a program still running ended with the runner.
#include "cmdwin/MacroSystem.h"

#include "core/KWModuleFolder.h"
#include "core/KWReturnCodes.h"
#include "core/KWUnicode.h"
#include "services/KWProcessGroup.h"
#include "services/KWStrDic.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kwmacro::CMacroSystem;
using kwmacro::ParseSystemArguments;
using kwmacro::SystemRequest;

TEST(MacroSystemArguments, OptionsComeFirstInAnyOrderAndCase) {
    const struct {
        std::u16string arguments;
        bool wait;
        std::optional<int> limit;
        bool kill;
        std::u16string command;
    } cases[] = {
        {u"make all", false, std::nullopt, false, u"make all"},
        {u"/W /T=5 make  all ", true, 5, false, u"make  all"},
        {u"/t=86400 /w  echo", true, 86400, false, u"echo"},
        {u"/T echo /W", false, 60, false, u"echo /W"}, // options only before the command
        {u"/T=5 /T echo", false, 60, false, u"echo"},  // the last one counts
        {u"/usr/bin/make -j2", false, std::nullopt, false, u"/usr/bin/make -j2"},
        {u"/Kill", false, std::nullopt, true, u""},
        {u"/W /KILL", true, std::nullopt, true, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.arguments));
        CKWStr message;
        const std::optional<SystemRequest> request = ParseSystemArguments(c.arguments, message);
        ASSERT_TRUE(request.has_value()) << message.ToUtf8();
        EXPECT_EQ(request->wait, c.wait);
        EXPECT_EQ(request->limitSeconds, c.limit);
        EXPECT_EQ(request->kill, c.kill);
        EXPECT_EQ(request->command.Text(), c.command);
    }
}

TEST(MacroSystemArguments, BadTimesAMissingCommandOrACommandAfterKillAreRefused) {
    ASSERT_TRUE(CKWStrDic::Instance().LoadFile(ProgramFolder() + "/../conf/KWStrDic.tsv", u"Eng"));
    const struct {
        std::u16string arguments;
        std::string named; // what the message must name
    } cases[] = {
        {u"/T=0 make", "/T=0"}, {u"/T=86401 make", "/T=86401"}, {u"/T=5s make", "/T=5s"},
        {u"/T= make", "/T="},   {u"/T=-1 make", "/T=-1"},       {u"", "Usage"},
        {u"/W /T", "Usage"},    {u"/KILL make", "make"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.arguments));
        CKWStr message;
        EXPECT_FALSE(ParseSystemArguments(c.arguments, message).has_value());
        EXPECT_NE(message.ToUtf8().find(c.named), std::string::npos) << message.ToUtf8();
    }
}

class MacroSystem : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CKWStrDic::Instance().LoadFile(ProgramFolder() + "/../conf/KWStrDic.tsv", u"Eng"));
        char pattern[] = "/tmp/macro-system-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        runner = MakeSystem();
    }
    void TearDown() override {
        runner.reset(); // ends what a failed test left running
        fs::remove_all(folder);
    }

    std::unique_ptr<CMacroSystem> MakeSystem() {
        return std::make_unique<CMacroSystem>([this](const CKWStr& line) { lines.push_back(line.Text()); },
                                              Text(logFile()), Text(folder / "Bin") + u"/");
    }
    fs::path logFile() const { return folder / "Conf" / "SystemCmdLog.txt"; }
    static CKWStr Text(const fs::path& path) { return CKWStr::FromUtf8(path.string()); }

    // Starts command with options (as the statement's arguments); the end lands in ended.
    int32_t Start(const std::u16string& arguments, CKWStr* refusal = nullptr) {
        CKWStr message;
        std::optional<SystemRequest> request = ParseSystemArguments(arguments, message);
        EXPECT_TRUE(request.has_value()) << message.ToUtf8();
        request->folder = Text(folder);
        return runner->Start(*request, [this](int32_t code, const CKWStr& text) {
            ended.push_back({code, text.ToUtf8()});
        }, refusal);
    }
    bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000) {
        const QDeadlineTimer deadline(milliseconds);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    bool WaitForEnd() { return WaitFor([this] { return !ended.empty(); }); }
    // The group the program leads: its shell prints "$$" first.
    pid_t FirstLineAsGroup() {
        EXPECT_TRUE(WaitFor([this] { return !lines.empty(); }));
        return lines.empty() ? 0 : pid_t(std::stol(Utf16ToUtf8(lines.front())));
    }
    std::vector<std::string> LogLines() const {
        std::ifstream log(logFile());
        std::vector<std::string> read;
        for (std::string line; std::getline(log, line);)
            read.push_back(line);
        return read;
    }

    struct End {
        int32_t code;
        std::string message;
    };

    int argc = 1;
    char name[20] = "macro_system_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
    fs::path folder;
    std::vector<std::u16string> lines;
    std::vector<End> ended;
    std::unique_ptr<CMacroSystem> runner;
};

TEST_F(MacroSystem, OutputLinesComeInOrderAndTheLogHoldsHeaderLinesAndEnd) {
    const std::u16string command = u"echo one; echo two >&2; exit 3";
    ASSERT_EQ(Start(command), kKWDone);
    EXPECT_TRUE(runner->Running());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(runner->Running());
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_LT(ended[0].code, 0);
    EXPECT_EQ(ended[0].message, Utf16ToUtf8(command) + ": exit 3");
    // Without /W the end is printed too.
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"two", command + u": exit 3"}));

    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 4u);
    const std::regex stamp(R"(==== \d{4}-\d\d-\d\d \d\d:\d\d:\d\d (.*))");
    std::smatch header, end;
    ASSERT_TRUE(std::regex_match(log[0], header, stamp)) << log[0];
    EXPECT_EQ(header[1], Utf16ToUtf8(command));
    EXPECT_EQ(log[1], "one");
    EXPECT_EQ(log[2], "two");
    ASSERT_TRUE(std::regex_match(log[3], end, stamp)) << log[3];
    EXPECT_EQ(end[1], ended[0].message);

    // With /W the statement prints the end itself; status 0 answers 0; the log is appended to.
    lines.clear();
    ended.clear();
    ASSERT_EQ(Start(u"/W echo three"), kKWDone);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ended[0].code, kKWDone);
    EXPECT_EQ(lines, std::vector<std::u16string>{u"three"});
    EXPECT_EQ(LogLines().size(), 7u);
}

// The log is only ever a regular file: a FIFO in its place is said at once and the program runs all the
// same, its lines reaching the window.
TEST_F(MacroSystem, ALogThatIsNoFileIsSaidAndNotWaitedOn) {
    fs::create_directories(logFile().parent_path());
    ASSERT_EQ(mkfifo(logFile().c_str(), 0600), 0);
    ASSERT_EQ(Start(u"echo hi"), kKWDone);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(lines, (std::vector<std::u16string>{
                         u"The log of SYSTEM cannot be written: " + Text(logFile()).Text() + u" (not a regular file)", u"hi",
                         u"echo hi: exit 0"}));
    EXPECT_TRUE(fs::is_fifo(logFile()));
}

// As a macro goes on after "SYSTEM /W": the next program starts from inside the end of the last.
TEST_F(MacroSystem, TheNextProgramMayStartFromTheEndOfTheLast) {
    SystemRequest second;
    second.command = u"echo second";
    CKWStr secondEnd;
    SystemRequest first;
    first.command = u"echo first";
    first.wait = true;
    ASSERT_EQ(runner->Start(first, [&](int32_t code, const CKWStr&) {
        EXPECT_EQ(code, kKWDone);
        EXPECT_FALSE(runner->Running());
        EXPECT_EQ(runner->Start(second, [&](int32_t, const CKWStr& message) { secondEnd = message; }), kKWDone);
    }), kKWDone);
    ASSERT_TRUE(WaitFor([&] { return !secondEnd.IsEmpty(); }));
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"first", u"second", u"echo second: exit 0"}));
}

TEST_F(MacroSystem, TheTimeLimitEndsTheGroupAndWhatIgnoresSigterm) {
    // The background shell ignores SIGTERM, and so does the sleep it becomes.
    ASSERT_EQ(Start(u"/T=1 echo $$; (trap '' TERM; exec sleep 30) & sleep 30"), kKWDone);
    const auto started = std::chrono::steady_clock::now();
    const pid_t group = FirstLineAsGroup();
    ASSERT_GT(group, 1);
    EXPECT_TRUE(HasLivingMembers(group));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_LT(ended[0].code, 0);
    EXPECT_NE(ended[0].message.find("time limit of 1 s"), std::string::npos) << ended[0].message;
    // SIGKILL follows two seconds after SIGTERM.
    EXPECT_TRUE(WaitFor([group] { return !HasLivingMembers(group); }, 5000)) << "the group outlived its grace";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_EQ(ended.size(), 1u);
}

TEST_F(MacroSystem, OneRunsAtATimeAndKillEndsIt) {
    EXPECT_FALSE(runner->Kill()) << "nothing runs";
    ASSERT_EQ(Start(u"echo $$; sleep 30 & sleep 30"), kKWDone);
    const pid_t group = FirstLineAsGroup();
    ASSERT_GT(group, 1);

    CKWStr refusal;
    EXPECT_EQ(Start(u"echo second", &refusal), kKWRefused);
    EXPECT_NE(refusal.ToUtf8().find("still running"), std::string::npos) << refusal.ToUtf8();
    EXPECT_TRUE(runner->Running());

    EXPECT_TRUE(runner->Kill());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_LT(ended[0].code, 0);
    EXPECT_EQ(ended[0].message, "echo $$; sleep 30 & sleep 30: ended by KILL");
    EXPECT_TRUE(WaitFor([group] { return !HasLivingMembers(group); }, 5000));
    EXPECT_FALSE(runner->Kill());
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(lines.size(), 2u) << "the second command printed";
}

TEST_F(MacroSystem, BinComesFirstOnPathAndTheCommandRunsInTheGivenFolder) {
    ASSERT_EQ(Start(u"echo \"$PATH\"; pwd"), kKWDone);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_GE(lines.size(), 2u);
    const std::string path = Utf16ToUtf8(lines[0]);
    const std::string bin = (folder / "Bin").string() + ":";
    EXPECT_EQ(path.substr(0, bin.size()), bin);
    EXPECT_EQ(path.find("::"), std::string::npos) << "an empty entry names the current folder";
    EXPECT_EQ(Utf16ToUtf8(lines[1]), folder.string());

    SystemRequest missing;
    missing.command = u"pwd";
    missing.folder = Text(folder / "gone");
    CKWStr refusal;
    EXPECT_EQ(runner->Start(missing, nullptr, &refusal), kKWRefused);
    EXPECT_NE(refusal.ToUtf8().find("gone"), std::string::npos) << refusal.ToUtf8();
    EXPECT_FALSE(runner->Running());
}

// A line that does not end is passed on in pieces once it is too long to hold, none of which cuts a
// character in two.
TEST_F(MacroSystem, AnOverlongLineComesInPiecesOfWholeCharacters) {
    ASSERT_EQ(Start(u"printf a; yes 'é' | head -n 40000 | tr -d '\\n'"), kKWDone);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_GE(lines.size(), 3u); // pieces and the end line
    lines.pop_back();
    std::u16string whole;
    for (const std::u16string& piece : lines)
        whole += piece;
    EXPECT_EQ(whole, u"a" + std::u16string(40000, u'é'));
}

TEST_F(MacroSystem, AProgramStillRunningEndsWithTheRunner) {
    ASSERT_EQ(Start(u"echo $$; sleep 30 & sleep 30"), kKWDone);
    const pid_t group = FirstLineAsGroup();
    ASSERT_GT(group, 1);
    runner.reset();
    EXPECT_FALSE(HasLivingMembers(group));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.empty()) << "told of its end after the runner went";
    const std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("ended by KILL"), std::string::npos) << log.back();
}

} // namespace
