// Child studios failed by the crash component (FailureCrashComponent.cpp): each ends by its signal and
// leaves a record, and the next start writes the record's block into the log, tells the user and
// removes the record. Every child runs in a home of its own and is ended by its QProcess.
#include "core/KWFile.h"
#include "core/KWModuleFolder.h"
#include "services/KWProduct.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The sanitizers leave these signals to the studio's own handler.
constexpr char kLeaveSignalsToTheStudio[] =
    "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0:allow_user_segv_handler=1";

struct KWChildRun {
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1; // the exit status, or the signal that ended it
    std::string out, errors;
};

std::string ReadText(const fs::path& path) {
    std::string text;
    ReadWholeFile(path.string(), text);
    return text;
}

// The line of the crash component that carries "fails here: <way>".
int FailingLine(const std::string& way) {
    std::ifstream source(KW_CRASH_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find("// fails here: " + way) != std::string::npos)
            return number;
    return 0;
}

std::string FrameLine(const std::string& function, const std::string& marker) {
    return "(anonymous namespace)::" + function + "():[FailureCrashComponent.so] (FailureCrashComponent.cpp:" +
           std::to_string(FailingLine(marker)) + ")\n";
}

std::vector<std::string> Blocks(const std::string& log) {
    std::vector<std::string> blocks;
    const std::string end = std::string(70, '-') + "\n\n";
    for (std::size_t at = 0, next; (next = log.find(end, at)) != std::string::npos; at = next + end.size())
        blocks.push_back(log.substr(at, next + end.size() - at));
    return blocks;
}

class FailureCrash : public testing::Test {
protected:
    void SetUp() override {
        home = UseNewTestHome();
        ASSERT_FALSE(home.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(home, ignored))
            if (entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(home, ignored);
    }

    // The child's environment: this test's home (made this process's), the signals left to the studio.
    static QProcessEnvironment Environment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", kLeaveSignalsToTheStudio);
        return environment;
    }

    // A console studio given the input; its end, output and errors. No core files are left.
    KWChildRun Studio(const std::string& input) {
        QProcess studio;
        studio.setProcessEnvironment(Environment());
        studio.setChildProcessModifier([] {
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
        });
        studio.start(QString::fromStdString(ProgramFolder() + "/kwstudio"), {"--console"});
        EXPECT_TRUE(studio.waitForStarted());
        studio.write(input.c_str());
        studio.closeWriteChannel();
        if (!studio.waitForFinished(90000)) {
            ADD_FAILURE() << "the studio did not end";
            studio.kill();
            studio.waitForFinished();
        }
        return {studio.exitStatus(), studio.exitCode(), studio.readAllStandardOutput().toStdString(),
                studio.readAllStandardError().toStdString()};
    }

    KWChildRun Crash(const std::string& way, const std::string& before = {}, const std::string& library = KW_CRASH_COMPONENT) {
        return Studio(before + "KWAddDLLComponent " + library + "\nTestCrash /" + way + "\n");
    }

    fs::path UserFolder() const {
        return home / "data" / std::string(KW_COMPANY_NAME) / "KilnworksStudio5";
    }
    std::vector<fs::path> Records() const {
        std::vector<fs::path> records;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(UserFolder() / "failures", ignored))
            records.push_back(entry.path());
        return records;
    }

    fs::path home;
};

struct KWCrashCase {
    const char* way;
    int signal;
    const char* names; // the start of the names on the ErrorCode line
    const char* function;
    const char* marker; // the "fails here" of its line
};

// Test names and messages show the way, not the case's bytes.
void PrintTo(const KWCrashCase& c, std::ostream* out) { *out << c.way; }

class FailureCrashWays : public FailureCrash, public testing::WithParamInterface<KWCrashCase> {};

} // namespace

TEST_P(FailureCrashWays, TheStudioEndsByTheSignalAndTheNextStartLogsIt) {
    const KWCrashCase& c = GetParam();
    const KWChildRun failed = Crash(c.way);
    EXPECT_EQ(failed.status, QProcess::CrashExit) << failed.errors;
    EXPECT_EQ(failed.code, c.signal);
    ASSERT_EQ(Records().size(), 1u) << failed.errors;

    const KWChildRun next = Studio("");
    EXPECT_EQ(next.status, QProcess::NormalExit);
    EXPECT_EQ(next.code, 0);
    const fs::path log = UserFolder() / "ErrorLog.log"; // the default group's folder
    EXPECT_NE(next.errors.find("kwstudio: An error occurred in the Kilnworks Studio!\nIts report was written in " +
                               log.string() + "\n"),
              std::string::npos)
        << next.errors;
    EXPECT_TRUE(Records().empty());
    const std::vector<std::string> blocks = Blocks(ReadText(log));
    ASSERT_EQ(blocks.size(), 1u); // with two failing threads too: the first ends the process
    char code[32];
    std::snprintf(code, sizeof code, "%08X ", unsigned(c.signal));
    const std::regex head("A error occurred at \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
                          "ErrorCode:" + std::string(code) + c.names + "[A-Z_]*\n"
                          "Address:[0-9A-F]{8,}\n"
                          "CallStack:\n[^]*");
    EXPECT_TRUE(std::regex_match(blocks[0], head)) << blocks[0];
    EXPECT_NE(blocks[0].find(FrameLine(c.function, c.marker)), std::string::npos) << blocks[0];
}

INSTANTIATE_TEST_SUITE_P(Ways, FailureCrashWays,
                         testing::Values(KWCrashCase{"Segv", SIGSEGV, "SIGSEGV/SEGV_MAPERR", "FailBySegv", "Segv"},
                                         KWCrashCase{"Abort", SIGABRT, "SIGABRT/SI_TKILL", "FailByAbort", "Abort"},
                                         KWCrashCase{"Bus", SIGBUS, "SIGBUS/BUS_ADRERR", "FailByBus", "Bus"},
                                         KWCrashCase{"Fpe", SIGFPE, "SIGFPE/FPE_INTDIV", "FailByFpe", "Fpe"},
                                         KWCrashCase{"Ill", SIGILL, "SIGILL/ILL_", "FailByIll", "Ill"},
                                         KWCrashCase{"Overflow", SIGSEGV, "SIGSEGV/SEGV_", "Recurse", "Overflow"},
                                         // the thread's own stack overflows: the handler runs on the one it holds
                                         KWCrashCase{"ThreadOverflow", SIGSEGV, "SIGSEGV/SEGV_", "Recurse", "Overflow"},
                                         // the second thread fails while the first is in the handler, and waits
                                         KWCrashCase{"Thread", SIGSEGV, "SIGSEGV/SEGV_MAPERR", "FailOnThread", "Thread"}),
                         [](const testing::TestParamInfo<KWCrashCase>& info) { return std::string(info.param.way); });

// The second failing studio's start logs the first failure; the start after it the second.
TEST_F(FailureCrash, TwoFailuresGiveTwoBlocksInOrder) {
    EXPECT_EQ(Crash("Segv").code, SIGSEGV);
    EXPECT_EQ(Crash("Fpe").code, SIGFPE);
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(Studio("").code, 0);
    const std::vector<std::string> blocks = Blocks(ReadText(UserFolder() / "ErrorLog.log"));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NE(blocks[0].find("ErrorCode:0000000B SIGSEGV"), std::string::npos);
    EXPECT_NE(blocks[1].find("ErrorCode:00000008 SIGFPE"), std::string::npos);
    EXPECT_TRUE(Records().empty());
}

// Symbols of a library rebuilt since the failure would name the wrong code: only its name is written.
// The copy lies in the build tree, where libraries may be loaded (/tmp may forbid it), or in the test's
// home for a user who may not write the build tree.
TEST_F(FailureCrash, AModuleChangedSinceGivesItsNameOnly) {
    const std::string name = "changed-module-" + std::to_string(getpid());
    fs::path folder = fs::path(KW_CRASH_COMPONENT).parent_path() / name;
    if (std::error_code refused; !fs::create_directories(folder, refused)) {
        folder = fs::path(getenv("HOME")) / name;
        fs::create_directories(folder);
        if (struct statvfs mount {}; statvfs(folder.c_str(), &mount) == 0 && (mount.f_flag & ST_NOEXEC) != 0)
            GTEST_SKIP() << "the build tree is not writable and " << folder << " may not load libraries";
    }
    const std::shared_ptr<void> removeFolder(nullptr, [&folder](void*) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    const fs::path library = folder / "FailureCrashComponent.so";
    fs::copy_file(KW_CRASH_COMPONENT, library);
    EXPECT_EQ(Crash("Segv", {}, library.string()).code, SIGSEGV);
    fs::last_write_time(library, fs::last_write_time(library) + std::chrono::seconds(10));
    EXPECT_EQ(Studio("").code, 0);
    const std::string log = ReadText(UserFolder() / "ErrorLog.log");
    EXPECT_NE(log.find("CallStack:\nN/A():[FailureCrashComponent.so] (N/A:N/A)\nN/A():[FailureCrashComponent.so] (N/A:N/A)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("FailBySegv"), std::string::npos);
    EXPECT_NE(log.find("():[KWLink.so] ("), std::string::npos) << log; // the unchanged ones resolve
}

// The group's log cannot be written: a folder takes its name (which stops root too, unlike a folder's
// permissions).
TEST_F(FailureCrash, AGroupLogThatCannotBeWrittenGoesToTheUsersFolder) {
    const fs::path group = home / "group";
    fs::create_directories(group);
    const KWChildRun failed = Crash("Segv", "KWProjectGroup /Create,Work.kwgrp5,/Path=" + group.string() +
                                                "\nKWProject /Create,Demo,/Path=" + group.string() + ",/Series=KM32\n");
    EXPECT_EQ(failed.code, SIGSEGV);
    ASSERT_EQ(Records().size(), 1u);
    // The texts the handler copies followed the group and the project.
    const std::string record = ReadText(Records().front());
    EXPECT_NE(record.find("\nlog " + (group / "ErrorLog.log").string() + "\nproject " + (group / "Demo.kwp5").string() + "\n"),
              std::string::npos)
        << record.substr(0, 600);
    fs::create_directories(group / "ErrorLog.log");
    const KWChildRun next = Studio("");
    EXPECT_EQ(next.code, 0);
    EXPECT_TRUE(fs::is_empty(group / "ErrorLog.log"));
    EXPECT_EQ(Blocks(ReadText(UserFolder() / "ErrorLog.log")).size(), 1u);
    EXPECT_NE(next.errors.find("written in " + (UserFolder() / "ErrorLog.log").string()), std::string::npos) << next.errors;
}

// At a terminal the user is asked, and Yes opens the project that was open.
TEST_F(FailureCrash, AtATerminalYesOpensTheProjectAgain) {
    const fs::path folder = home / "work";
    fs::create_directories(folder);
    EXPECT_EQ(Crash("Segv", "KWProject /Create,Demo,/Path=" + folder.string() + ",/Series=KM32\n").code, SIGSEGV);

    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const std::shared_ptr<void> closeTerminal(nullptr, [terminal](void*) { close(terminal); });
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    QProcess studio;
    studio.setProcessEnvironment(Environment());
    studio.setStandardInputFile(QString::fromLocal8Bit(ptsname(terminal)));
    studio.start(QString::fromStdString(ProgramFolder() + "/kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    QByteArray shown;
    const auto showUntil = [&](const char* end) {
        while (!shown.contains(end))
            if (!studio.waitForReadyRead(60000))
                return false;
            else
                shown += studio.readAllStandardOutput();
        return true;
    };
    ASSERT_TRUE(showUntil("2) No")) << shown.toStdString();
    EXPECT_NE(shown.indexOf("Do you want to restart it with the project " + QByteArray::fromStdString((folder / "Demo.kwp5").string()) + " ?"), -1)
        << shown.toStdString();
    ASSERT_EQ(write(terminal, "1\n", 2), 2);
    ASSERT_TRUE(showUntil(">")) << shown.toStdString();
    shown.clear();
    ASSERT_EQ(write(terminal, "KWProject /CurProj\n", 19), 19);
    EXPECT_TRUE(showUntil("Demo")) << shown.toStdString();
    ASSERT_EQ(write(terminal, "Q!\n", 3), 3);
    EXPECT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
}

// The document's file stays as it was; its modified text comes back beside it.
TEST_F(FailureCrash, AModifiedDocumentComesBackAsARecoveryCopy) {
    const fs::path source = home / "main.c";
    const std::string original = "int main(void)\r\n{\r\n    return 0;\r\n}\r\n";
    std::ofstream(source, std::ios::binary) << original;
    const KWChildRun failed =
        Crash("Segv", "KWEditor /OpenFile,\"" + source.string() + "\"\nKWEditor /InsertText,/* added */\n");
    EXPECT_EQ(failed.code, SIGSEGV) << failed.errors;
    EXPECT_EQ(ReadText(source), original);
    const fs::path copy = home / "main.c.recovered";
    EXPECT_EQ(ReadText(copy), "/* added */" + original);
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const KWChildRun next = Studio("");
    EXPECT_NE(next.errors.find("Modified documents were saved as recovery copies:\n" + copy.string() + "\n"),
              std::string::npos)
        << next.errors;
    EXPECT_EQ(ReadText(source), original);
}

// A modified document whose copy cannot go beside it (every name there taken by earlier failures) and an
// untitled one: both go to the record folder under names of this failure.
TEST_F(FailureCrash, CopiesThatCannotGoBesideTheirDocumentsGoToTheRecordFolder) {
    const fs::path source = home / "main.c";
    const std::string original = "int x;\n";
    std::ofstream(source, std::ios::binary) << original;
    std::ofstream(home / "main.c.recovered") << "1";
    for (int taken = 2; taken <= 9; ++taken)
        std::ofstream(home / ("main.c.recovered-" + std::to_string(taken))) << taken;
    const KWChildRun failed = Crash("Segv", "KWEditor /OpenFile,\"" + source.string() +
                                                "\"\nKWEditor /InsertText,/* a */\nKWEditor /New\nKWEditor /InsertText,/* b */\n");
    EXPECT_EQ(failed.code, SIGSEGV) << failed.errors;
    EXPECT_EQ(ReadText(source), original);
    EXPECT_EQ(ReadText(home / "main.c.recovered-9"), "9");

    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(UserFolder() / "failures"))
        if (entry.path().extension() == ".recovered")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u);
    std::sort(copies.begin(), copies.end(), [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    const std::string stamp = "\\.\\d+-\\d+\\.recovered";
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(), std::regex("main\\.c" + stamp))) << copies[0];
    EXPECT_TRUE(std::regex_match(copies[1].filename().string(), std::regex("[^.]+" + stamp))) << copies[1];
    EXPECT_EQ(ReadText(copies[0]), "/* a */" + original);
    EXPECT_EQ(ReadText(copies[1]), "/* b */");

    const KWChildRun next = Studio("");
    for (const fs::path& copy : copies)
        EXPECT_NE(next.errors.find(copy.string()), std::string::npos) << next.errors;
}

// A saver that never returns does not keep the failed studio: it ends by its signal all the same, and
// its record is whole for the next start.
TEST_F(FailureCrash, AHangingSaverStillEndsTheStudioByItsSignal) {
    const KWChildRun failed = Crash("HangingSaver");
    EXPECT_EQ(failed.status, QProcess::CrashExit);
    EXPECT_EQ(failed.code, SIGSEGV);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records().front().extension(), ".rec");
    EXPECT_EQ(Studio("").code, 0);
    const std::vector<std::string> blocks = Blocks(ReadText(UserFolder() / "ErrorLog.log"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].find(FrameLine("FailBySegv", "Segv")), std::string::npos) << blocks[0];
}
