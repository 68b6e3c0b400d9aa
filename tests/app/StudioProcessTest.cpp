// The studio as a program: console mode driven through standard input, and kwxrun talking to a
// running studio.
#include "support/OtherUser.h"

#include "core/KWModuleFolder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <tuple>

namespace {

class StudioProcess : public testing::Test {
protected:
    void TearDown() override {
        if (studio.state() != QProcess::NotRunning) {
            studio.closeWriteChannel();
            if (!studio.waitForFinished(20000))
                studio.kill();
        }
    }

    QString Program(const char* name) const { return QString::fromStdString(ProgramFolder()) + "/" + name; }

    void StartStudio() {
        studio.setProcessEnvironment(environment);
        studio.start(Program("kwstudio"), {"--console"});
        ASSERT_TRUE(studio.waitForStarted());
        // Ready when the receiver answers.
        for (int i = 0; i < 200; ++i) {
            if (XRun({"/c KWDebug"}).code == 0)
                return;
            QThread::msleep(50);
        }
        FAIL() << "the studio did not come up";
    }

    struct XRunResult {
        int code;
        std::string out;
        std::string errors;
    };
    XRunResult XRun(const QStringList& lines) {
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(Program("kwxrun"), lines);
        client.waitForFinished(30000);
        return {client.exitCode(), client.readAllStandardOutput().toStdString(),
                client.readAllStandardError().toStdString()};
    }

    // A console session of its own: the lines given, then the end of the input; its output and errors.
    std::pair<std::string, std::string> Session(const QByteArray& input) const {
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(Program("kwstudio"), {"--console"});
        run.waitForStarted();
        run.write(input);
        run.closeWriteChannel();
        run.waitForFinished(60000);
        return {run.readAllStandardOutput().toStdString(), run.readAllStandardError().toStdString()};
    }

    // The test process's own home folder (see the test main) is the studio's too.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess studio;
};

TEST_F(StudioProcess, ConsoleRunsStandardInputAndEndsAtItsEnd) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWStr /GetLang\nKWDB /VALUE, \\DB_APP, InstallPath\nKWNoSuchCommand\nKWGetVersion\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    const std::string out = studio.readAllStandardOutput().toStdString();
    EXPECT_EQ(studio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(studio.exitCode(), 0);
    const std::string install = ProgramFolder().substr(0, ProgramFolder().rfind('/') + 1);
    EXPECT_EQ(out, "Eng\n" + install +
                       "\nNo command KWNoSuchCommand (KWListCmd lists the commands).\n"
                       "Kilnworks Studio Version 5.0.0\n"
                       "Copyright (C) 2026 Corvane. All rights reserved.\n");
    EXPECT_EQ(studio.readAllStandardError().toStdString(), "");
}

// Each input line is a line typed into the command window: statements and commands answer alike, and
// piped input gets the answers alone.
TEST_F(StudioProcess, ConsoleTypesLinesIntoTheCommandWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("work")));
    studio.setWorkingDirectory(folder.path() + "/work");
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("VER\nKWDB /VALUE,\\DB_APP,Ver\nKWNoSuch\nCD ..\nCD\n"
                 "KWSTARTENDCMDPROGRESS /START\nKWAPPENDCMDPROGRESSSTR abc\nKWAPPENDCMDPROGRESSSTR def\n"
                 "KWSTARTENDCMDPROGRESS /END\nCLS\nKWGETDISPLINECOUNT\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
    EXPECT_EQ(studio.readAllStandardOutput().toStdString(),
              "Kilnworks Studio Version 5.0.0\nCopyright (C) 2026 Corvane. All rights reserved.\n5.0.0\n"
              "No command KWNoSuch (KWListCmd lists the commands).\n" +
                  QDir(folder.path()).canonicalPath().toStdString() + "\nabcdef\n0\n");
}

// At a terminal the window's lines from the start, and a prompt before each line, show too.
TEST_F(StudioProcess, ConsoleAtATerminalShowsTheBannerAndThePrompt) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    studio.setStandardInputFile(QString::fromLocal8Bit(ptsname(terminal)));
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    QByteArray shown;
    while (!shown.endsWith(">")) {
        ASSERT_TRUE(studio.waitForReadyRead(60000)) << shown.toStdString();
        shown += studio.readAllStandardOutput();
    }
    EXPECT_EQ(shown.toStdString(), "Kilnworks Studio Version 5.0.0\nCopyright (C) 2026 Corvane. All rights reserved.\n>");
    ASSERT_EQ(write(terminal, "Q!\n", 3), 3);
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
    close(terminal);
}

TEST_F(StudioProcess, ConsoleAsksMessageBoxesOnTheTerminal) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWMsgBox /QUESTION,\"Continue?\",,\"yes,no\"\n2\n"
                 "KWMsgBox Name?,,\"OK,Cancel\",\"editbox=me,checkbox=Sure\"\n\ny\n\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    const std::string out = studio.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("[Kilnworks Studio] Continue?\n  1) yes  2) no\n"), std::string::npos) << out;
    EXPECT_NE(out.find(": no\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\"OK\",\"me\",\"ON\"\n"), std::string::npos) << out;
    EXPECT_EQ(studio.exitCode(), 0);
}

// Results, messages and error lines carry project data: its control characters are written out, tab
// and line feed kept, so that nothing it holds drives the terminal.
TEST_F(StudioProcess, ConsoleWritesOutTheControlCharactersOfWhatItShows) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWDB /VALUE, \\DB_APP, Probe, a\x1B[2Jb\tc\xC2\x9BH\n"
                 "KWDB /VALUE, \\DB_APP, Probe\n"
                 "KWMsgBox \"x\x1B]0;title\x07y\"\n\n"
                 "KW\x1B[2J\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.readAllStandardOutput().toStdString(),
              "a\\x1B[2Jb\tc\\x9BH\n"
              "[Kilnworks Studio] x\\x1B]0;title\\x07y\n  1) OK\nPress Enter: "
              "No command KW\\x1B[2J (KWListCmd lists the commands).\n");
    EXPECT_EQ(studio.exitCode(), 0);
}

TEST_F(StudioProcess, KWExitEndsTheConsoleWithStatusZero) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWExit\n"); // input stays open: the command alone ends the studio
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
}

TEST_F(StudioProcess, XRunRunsLinesInTheRunningStudio) {
    StartStudio();
    const auto [code, out, errors] =
        XRun({"/c KWStr /GetLang", "/l missing.mcr", "/c KWXRun puts,hello", "/c KWXRun puts,a\x1B[2Jb\tc",
              "/s VER", "/m KWStr /GetLang", "/s KWNoSuch"});
    EXPECT_EQ(code, 1); // the macro file asked for did not run; the other lines did
    // "/s" runs in the command window and replies what it printed; "/m" replies nothing.
    EXPECT_EQ(out, "Eng\nFile does not exist. ( missing.mcr )\nhello\na\\x1B[2Jb\tc\n"
                   "Kilnworks Studio Version 5.0.0\nCopyright (C) 2026 Corvane. All rights reserved.\n"
                   "No command KWNoSuch (KWListCmd lists the commands).\n");
    EXPECT_EQ(XRun({"/c KWXRun exit,7"}).code, 7);
}

TEST_F(StudioProcess, SecondClientEndsTheFirstWithDoubleConnection) {
    StartStudio();
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(Program("kwxrun"));
    ASSERT_TRUE(first.waitForStarted());
    QByteArray lines = "/c KWXRun puts,started\n";
    for (int i = 0; i < 100000; ++i)
        lines += "/c KWDebug\n"; // keeps the first client connected for a while
    first.write(lines);
    first.closeWriteChannel();
    while (!first.readAllStandardOutput().contains("started"))
        ASSERT_TRUE(first.waitForReadyRead(30000));
    const auto [code, out, errors] = XRun({"/c KWStr /GetLang"});
    EXPECT_EQ(out, "Eng\n");
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.readAllStandardOutput().toStdString(), "Double connection\n");
    EXPECT_EQ(first.exitCode(), 1);
}

// Each line runs when the one before has returned, whatever it does: a pumping command lets no later
// line run inside it, so the answers keep their order and thousands of lines need no deeper stack.
TEST_F(StudioProcess, ConsoleAnswersInInputOrderWhenCommandsPump) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    QByteArray input, expected;
    for (int i = 0; i < 3000; ++i) {
        input += "KWProcessMessage /EscCheck\nKWStr /GetLang\n";
        expected += "false\nEng\n";
    }
    studio.write(input);
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(120000));
    EXPECT_EQ(studio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(studio.exitCode(), 0);
    EXPECT_EQ(studio.readAllStandardOutput(), expected);
}

// KWCloseAllSock takes every command off the bus, KWCloseSock the command window's component; the end of
// input and a double Ctrl+C still end the studio.
TEST_F(StudioProcess, ConsoleEndsAfterTheHostLeftTheBus) {
    for (const char* line : {"KWCloseAllSock\n", "KWCloseSock\n"}) {
        SCOPED_TRACE(line);
        QProcess console;
        console.setProcessEnvironment(environment);
        console.start(Program("kwstudio"), {"--console"});
        ASSERT_TRUE(console.waitForStarted());
        console.write(line);
        console.write("KWGetVersion\n");
        console.closeWriteChannel();
        ASSERT_TRUE(console.waitForFinished(60000));
        EXPECT_EQ(console.exitCode(), 0);
        // KWCloseAllSock takes the host's commands away; KWCloseSock only the command window's own.
        if (std::string_view(line) == "KWCloseAllSock\n") {
            EXPECT_TRUE(console.readAllStandardOutput().startsWith("No command KWGetVersion"));
        }
    }
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWCloseAllSock\nKWDebug\n");
    ASSERT_TRUE(studio.waitForReadyRead(60000)); // "KWDebug" answers: the lines have run
    for (int i = 0; i < 2; ++i) {
        kill(pid_t(studio.processId()), SIGINT);
        QThread::msleep(100);
    }
    ASSERT_TRUE(studio.waitForFinished(60000)); // input stays open
    EXPECT_EQ(studio.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(studio.exitCode(), 0);
}

// A question waits for a line, and still hears Ctrl+C: twice ends the studio.
TEST_F(StudioProcess, DoubleCtrlCEndsTheStudioAtAQuestion) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWMsgBox Sure?,,\"yes,no\"\n");
    QByteArray asked;
    while (!asked.endsWith("Choose 1-2 [1]: ")) {
        ASSERT_TRUE(studio.waitForReadyRead(60000)) << asked.toStdString();
        asked += studio.readAllStandardOutput();
    }
    for (int i = 0; i < 2; ++i) {
        kill(pid_t(studio.processId()), SIGINT); // the first cancels the question
        QThread::msleep(100);
    }
    ASSERT_TRUE(studio.waitForFinished(60000)); // input stays open
    EXPECT_EQ(studio.exitCode(), 0);
    EXPECT_TRUE(studio.readAllStandardOutput().startsWith("\nThe command failed.")) << "the question was cancelled";
}

TEST_F(StudioProcess, StartupPauseWaitsForALineOnTheConsole) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console", "/P"});
    ASSERT_TRUE(studio.waitForStarted());
    QByteArray asked;
    while (!asked.endsWith("Press Enter: ")) {
        ASSERT_TRUE(studio.waitForReadyRead(60000)) << asked.toStdString();
        asked += studio.readAllStandardOutput();
    }
    EXPECT_EQ(asked, "[Kilnworks Studio] Startup pause.\n  1) OK\nPress Enter: ");
    EXPECT_EQ(XRun({"/c KWDebug"}).code, 2); // still waiting: no receiver yet
    studio.write("\nKWStr /GetLang\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.readAllStandardOutput(), "Eng\n");
    EXPECT_EQ(studio.exitCode(), 0);

    // The end of input answers the pause, and then closes the studio.
    QProcess ended;
    ended.setProcessEnvironment(environment);
    ended.start(Program("kwstudio"), {"--console", "/P"});
    ended.closeWriteChannel();
    ASSERT_TRUE(ended.waitForFinished(60000));
    EXPECT_EQ(ended.exitCode(), 0);
}

TEST_F(StudioProcess, ReceiverIgnoresLinesTooShortForAPrefix) {
    StartStudio();
    for (const char* line : {"x", "/", "/x rest", "c KWDebug"})
        EXPECT_EQ(XRun({line}).code, 0) << line;
    const auto [code, out, errors] = XRun({"/c KWStr /GetLang"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "Eng\n");
}

TEST_F(StudioProcess, HelpVersionAndAMissingDisplayNeedNoDisplay) {
    QProcessEnvironment bare = environment;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        bare.remove(variable);
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(bare);
        program.start(Program("kwstudio"), arguments);
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(30000));
        return std::tuple{program.exitCode(), program.readAllStandardOutput().toStdString(),
                          program.readAllStandardError().toStdString()};
    };
    const auto [helpCode, help, helpErrors] = run({"--help"});
    EXPECT_EQ(helpCode, 0);
    EXPECT_EQ(help.rfind("Usage: kwstudio [--console]", 0), 0u) << help;
    EXPECT_EQ(helpErrors, "");
    const auto [versionCode, version, versionErrors] = run({"--version"});
    EXPECT_EQ(versionCode, 0);
    EXPECT_EQ(version, "Kilnworks Studio Version 5.0.0\nCopyright (C) 2026 Corvane. All rights reserved.\n");
    const auto [unknownCode, unknown, unknownErrors] = run({"--bogus"});
    EXPECT_EQ(unknownCode, 2);
    EXPECT_NE(unknownErrors.find("unknown option --bogus"), std::string::npos) << unknownErrors;
    const auto [windowCode, window, windowErrors] = run({});
    EXPECT_EQ(windowCode, 2);
    EXPECT_EQ(window, "");
    EXPECT_NE(windowErrors.find("kwstudio --console"), std::string::npos) << windowErrors;
}

TEST_F(StudioProcess, XRunSaysSoWhenNoStudioRuns) {
    const auto [code, out, errors] = XRun({"/c KWGetVersion"});
    EXPECT_EQ(code, 2);
    EXPECT_NE(errors.find("no Kilnworks Studio is running"), std::string::npos) << errors;
}

// A runtime folder that others may enter holds no socket: the studio runs without remote runs and
// says why, kwxrun refuses to connect.
TEST_F(StudioProcess, StudioAndXRunRefuseAFolderOthersCanReach) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    chmod(QFile::encodeName(runtime.path()).constData(), 0755);
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWGetVersion\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
    EXPECT_NE(studio.readAllStandardError().indexOf("remote runs are off"), -1);
    EXPECT_FALSE(QFile::exists(runtime.filePath("kwstudio-xrun")));

    const auto [code, out, errors] = XRun({"/c KWGetVersion"});
    EXPECT_EQ(code, 2);
    EXPECT_NE(errors.find("mode 0755"), std::string::npos) << errors;
}

// A process of another user listening at the user's socket gets nothing: kwxrun checks who listens
// before it sends. Only root can run a process as another user; otherwise the test is skipped.
TEST_F(StudioProcess, XRunSendsNothingToAListenerOfAnotherUser) {
    if (!CanRunAsAnotherUser())
        GTEST_SKIP() << "running a process as another user needs root";
    const std::string path = (qEnvironmentVariable("XDG_RUNTIME_DIR") + "/kwstudio-xrun").toStdString();
    const sockaddr_un address = LocalSocketAddress(path);
    unlink(path.c_str());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) { // only system calls from here on: bound as the user, listening as another
        const int server = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            setresuid(kOtherUser, kOtherUser, kOtherUser) != 0 || listen(server, 4) != 0)
            _exit(1);
        (void)!write(ready[1], "r", 1);
        for (;;) {
            const int peer = accept(server, nullptr, nullptr);
            char request[256];
            if (peer >= 0 && read(peer, request, sizeof request) > 0)
                (void)!write(ready[1], "!", 1); // something reached the other user
        }
    }
    const EndsChildProcess endChild{child};
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    ASSERT_EQ(signal, 'r');

    const auto [code, out, errors] = XRun({"/c KWGetVersion"});
    EXPECT_EQ(code, 2);
    EXPECT_NE(errors.find("belongs to another user"), std::string::npos) << errors;
    pollfd reached{ready[0], POLLIN, 0};
    EXPECT_EQ(poll(&reached, 1, 200), 0) << "the request reached the other user's process";
    close(ready[0]);
    unlink(path.c_str());
}

// A project made in one session opens from the command line in the next, and is the last project; the
// console's end with the project modified keeps the edit in a copy beside the project file, named on the
// terminal, and leaves the file itself as it was.
TEST_F(StudioProcess, ProjectFileOnTheCommandLineOpens) {
    QTemporaryDir projects;
    ASSERT_TRUE(projects.isValid());
    const QByteArray folder = projects.path().toUtf8();
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWProject /Create,Blinky,/Path=" + folder + ",/Series=KM32\nKWProject /Close\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    ASSERT_EQ(studio.exitCode(), 0) << studio.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(Program("kwstudio"), {"--console", projects.filePath("Blinky.kwp5")});
    ASSERT_TRUE(second.waitForStarted());
    second.write("KWProject\nKWDB /VALUE, \\DB_Customize\\LastProject, Data\nKWDB /VALUE, \\DB_Proj\\Blinky, Note, x\n");
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(60000));
    const std::string file = (folder + "/Blinky.kwp5").toStdString();
    EXPECT_EQ(second.readAllStandardOutput().toStdString(), "Blinky," + file + ",1,KM32\n" + file + "\n");
    EXPECT_EQ(second.readAllStandardError().toStdString(), "kwstudio: the modified project Blinky was kept in " + file + ".recovered\n");
    QFile project(projects.filePath("Blinky.kwp5")), kept(projects.filePath("Blinky.kwp5.recovered"));
    ASSERT_TRUE(project.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    EXPECT_FALSE(project.readAll().contains("Note"));
    EXPECT_TRUE(kept.readAll().contains("Note"));
}

// The project tree is there in console mode too: showing it answers 0, which prints nothing; a name no
// window has fails.
TEST_F(StudioProcess, ConsoleShowsTheProjectTreeAndNamesAMissingView) {
    studio.setProcessEnvironment(environment);
    studio.start(Program("kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    studio.write("KWGui /ShowView,ProjectTree\nKWGui /ShowView,NoSuchTree\nKWGetVersion\n");
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));
    EXPECT_EQ(studio.exitCode(), 0);
    const std::string out = studio.readAllStandardOutput().toStdString();
    const std::string version = "Kilnworks Studio Version 5.0.0\n";
    ASSERT_NE(out.find(version), std::string::npos) << out;
    const std::string failure = out.substr(0, out.find(version));
    EXPECT_EQ(failure, "There is no window named NoSuchTree\n") << out; // the tree's answer printed nothing
    EXPECT_EQ(studio.readAllStandardError().toStdString(), "");
}

// The user's customisation outlives the session; a file that does not load is kept as ".bad", and the
// studio starts with the defaults.
TEST_F(StudioProcess, CustomizationOutlivesTheSessionAndABadFileIsKept) {
    const auto session = [&](const QByteArray& input) { return Session(input); };
    session("KWDB /VALUE, \\DB_Customize\\Customize\\General, ExitKW, 1\n");
    const auto [kept, noErrors] = session("KWDB /VALUE, \\DB_Customize\\Customize\\General, ExitKW\n"
                                          "KWDB /VALUE, \\DB_Customize\\WindowToolBar\\CommandWin, showtoolbar\n");
    EXPECT_EQ(kept, "1\nfalse\n");
    EXPECT_EQ(noErrors, "");

    QStringList found;
    for (QDirIterator it(QDir::homePath(), {"KWX5Customize_*.conf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        found << it.next();
    ASSERT_EQ(found.size(), 1) << found.join(", ").toStdString();
    QFile broken(found.front());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<kwdb version=\"1\"><v n=");
    broken.close();
    const auto [defaults, message] = session("KWDB /VALUE, \\DB_Customize\\Customize\\General, ExitKW\n");
    EXPECT_EQ(defaults, ""); // the value is gone with the file
    EXPECT_NE(message.find("could not be read"), std::string::npos) << message;
    QFile bad(found.front() + ".bad");
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), QByteArray("<kwdb version=\"1\"><v n="));
}

// A shortcut changed at the console comes back in the next session, the type with it; an export file
// starts with the byte-order mark and the header.
TEST_F(StudioProcess, ShortcutChangeOutlivesTheSession) {
    const auto session = [&](const QByteArray& input) { return Session(input).first; };
    const std::string first = session("KWShortcut /GetAllName\nKWShortcut /Change,FileSave,Ctrl+Alt+S\nKWShortcut /Adjust\n"
                                      "KWShortcut /Export,keys.txt\n");
    EXPECT_EQ(first.substr(0, 25), "all:FileNew,FileOpen,File") << first;
    EXPECT_EQ(session("KWShortcut /Get,all,FileSave\nKWShortcut /Type\n"), "Ctrl+Alt+S\nctm\n");

    QStringList found;
    for (QDirIterator it(QDir::homePath(), {"keys.txt"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        found << it.next();
    ASSERT_EQ(found.size(), 1) << found.join(", ").toStdString();
    QFile file(found.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("winname,menuname,shortcut\r\nall,FileNew,Ctrl+N\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("all,FileSave,Ctrl+Alt+S\r\n")));
}

} // namespace

// A project folder whose start-up macro runs a program: opened untrusted from the console's command
// line, by a kwxrun client or with its group, the macro does not run and one line says how to trust
// the folder; "--trust" runs it.
TEST_F(StudioProcess, AnUntrustedFoldersStartupMacroRunsOnlyOnceTrusted) {
    QTemporaryDir projects;
    ASSERT_TRUE(projects.isValid());
    const QString folder = QDir(projects.path()).canonicalPath();
    const QByteArray path = folder.toUtf8();
    const QString ran = folder + "/ran";
    // Made by the studio, so trusted; then forgotten, as a folder from elsewhere would be.
    Session("KWProject /Create,Blinky,/Path=" + path + ",/Series=KM32\nKWProjectGroup /SaveAs," + path +
            "/Both.kwgrp5\nKWProject /Close\nKWProject /Trust,/Revoke," + path + "\n");
    ASSERT_TRUE(QFile::exists(folder + "/Blinky.kwp5"));
    ASSERT_TRUE(QFile::exists(folder + "/Both.kwgrp5"));
    {
        QFile macro(folder + "/KWStartupProject.mcr");
        ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
        macro.write("SYSTEM /W touch " + ran.toUtf8() + "\n");
    }
    const std::string howToTrust = "kwstudio --trust " + folder.toStdString();
    for (const QString& file : {folder + "/Blinky.kwp5", folder + "/Both.kwgrp5"}) {
        SCOPED_TRACE(file.toStdString());
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(Program("kwstudio"), {"--console", file});
        run.write("KWProject /Trust\n");
        run.closeWriteChannel();
        ASSERT_TRUE(run.waitForFinished(60000));
        const std::string out = run.readAllStandardOutput().toStdString();
        EXPECT_NE(out.find(howToTrust), std::string::npos) << out;
        EXPECT_NE(out.find("false\n"), std::string::npos) << out;
        EXPECT_FALSE(QFile::exists(ran));
    }
    StartStudio();
    EXPECT_EQ(XRun({"/c KWProject /Open," + folder + "/Blinky.kwp5"}).code, 0);
    EXPECT_EQ(XRun({"/c KWProject /Trust"}).out, "false\n");
    EXPECT_FALSE(QFile::exists(ran));
    studio.closeWriteChannel();
    ASSERT_TRUE(studio.waitForFinished(60000));

    QProcess trusted;
    trusted.setProcessEnvironment(environment);
    trusted.start(Program("kwstudio"), {"--console", "--trust", folder, folder + "/Blinky.kwp5"});
    trusted.closeWriteChannel();
    ASSERT_TRUE(trusted.waitForFinished(60000));
    EXPECT_TRUE(QFile::exists(ran)) << trusted.readAllStandardOutput().toStdString();
    // Remembered: the next start knows it.
    EXPECT_NE(Session("KWProject /Trust,/List\n").first.find(folder.toStdString() + "\n"), std::string::npos);
}
