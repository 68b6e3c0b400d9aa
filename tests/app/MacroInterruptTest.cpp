// Macros run by a console studio and by kwxrun clients: a client hears its macro's lines and waits for
// its end, and an endless macro stops on Ctrl+C, whether it reaches the console or the client.
#include "core/KWModuleFolder.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <string>

namespace {

class MacroInterrupt : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        Write("hello.mcr", "FOR{ i=1, $(i) <= 3, i=$(i)+1\nPRINTF \"hello %d\\n\", $(i)\n}\n");
        // Quiet, so that the endless loop floods nobody; its one line says it has started.
        Write("loop.mcr", "NLIST\nPRINTF \"looping\\n\"\nWHILE{ 1\n}\n");
        Write("bad.mcr", "PRINTF \"before\\n\"\nKWNoSuchCommand\nPRINTF \"after\\n\"\n");
        StartStudio();
    }

    void TearDown() override {
        for (QProcess* process : {&client, &studio}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->closeWriteChannel();
            if (!process->waitForFinished(20000))
                process->kill();
            process->waitForFinished();
        }
    }

    void Write(const char* name, const QByteArray& text) const {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    static QString Program(const char* name) { return QString::fromStdString(ProgramFolder()) + "/" + name; }

    // A console studio in the folder of the macro files, its input kept open; up once kwxrun reaches it.
    void StartStudio() {
        studio.setWorkingDirectory(folder.path());
        studio.start(Program("kwstudio"), {"--console"});
        ASSERT_TRUE(studio.waitForStarted());
        const QDeadlineTimer deadline(30000);
        while (XRun({"/c KWDebug"}).code != 0) {
            ASSERT_FALSE(deadline.hasExpired()) << "the studio did not come up";
            QThread::msleep(50);
        }
    }

    struct XRunResult {
        int code;
        std::string out;
    };
    static XRunResult XRun(const QStringList& lines) {
        QProcess run;
        run.start(Program("kwxrun"), lines);
        if (!run.waitForFinished(30000))
            run.kill();
        run.waitForFinished();
        return {run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1, run.readAllStandardOutput().toStdString()};
    }

    // Reads the process's output until it holds text; false when it does not in time. The console ends
    // a line when the next one comes.
    static bool WaitForOutput(QProcess& process, QByteArray& seen, const QByteArray& text) {
        const QDeadlineTimer deadline(30000);
        while (!seen.contains(text)) {
            if (deadline.hasExpired())
                return false;
            process.waitForReadyRead(100);
            seen += process.readAllStandardOutput();
        }
        return true;
    }

    QTemporaryDir folder;
    QProcess studio;
    QProcess client;
    QByteArray studioOut;
};

// "/l" names a file of the studio's folder; its lines come back as the window shows them, the next
// request runs after the macro's end, and a macro that fails ends the client with status 1 there.
TEST_F(MacroInterrupt, XRunRunsAMacroFileAndHearsItsLines) {
    const auto [code, out] = XRun({"/l hello.mcr", "/c KWStr /GetLang"});
    EXPECT_EQ(code, 0);
    const std::size_t first = out.find("\nhello 1\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_LT(first, out.find("\nhello 2\n")) << out;
    EXPECT_LT(out.find("\nhello 2\n"), out.find("\nhello 3\n")) << out;
    EXPECT_LT(out.find("\nhello 3\n"), out.find("Eng\n")) << "the next line did not wait: " << out;
    EXPECT_TRUE(out.ends_with("\nEng\n")) << out;

    const auto [missingCode, missing] = XRun({"/l missing.mcr", "/c KWStr /GetLang"});
    EXPECT_EQ(missingCode, 1); // its other lines ran all the same
    EXPECT_EQ(missing, "File does not exist. ( missing.mcr )\nEng\n");

    const auto [failedCode, failed] = XRun({"/l \"bad.mcr\"", "/c KWStr /GetLang"});
    EXPECT_EQ(failedCode, 1);
    EXPECT_NE(failed.find("bad.mcr(2): No command KWNoSuchCommand"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("after"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("Eng"), std::string::npos) << "the line after a failed macro ran: " << failed;
}

// With a project open the file is looked for in the project's folder first, then in the command
// window's folder.
TEST_F(MacroInterrupt, XRunLooksInTheProjectFolderFirst) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("project"));
    Write("project/which.mcr", "PRINTF \"the project's\\n\"\n");
    Write("which.mcr", "PRINTF \"the window's\\n\"\n");
    const QByteArray project = folder.filePath("project").toUtf8();
    const auto [code, out] = XRun({"/c KWProject /Create,Blinky,/Path=" + project + ",/Series=KM32",
                                   "/s CD " + folder.path(), "/l which.mcr", "/l hello.mcr"});
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("\nthe project's\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("the window's\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nhello 3\n"), std::string::npos) << out;
}

// Ctrl+C stops a macro that never waits, and the console takes its next line. While the macro runs a
// client's macro is refused, with the reason and status 1.
TEST_F(MacroInterrupt, CtrlCToTheConsoleStopsTheMacro) {
    studio.write("< loop.mcr\n");
    ASSERT_TRUE(WaitForOutput(studio, studioOut, "looping")) << studioOut.toStdString();

    const auto [refusedCode, refused] = XRun({"/l hello.mcr", "/c KWStr /GetLang"});
    EXPECT_EQ(refusedCode, 1);
    EXPECT_EQ(refused, "A macro is running: wait for its end or stop it (Esc).\n");

    kill(pid_t(studio.processId()), SIGINT);
    ASSERT_TRUE(WaitForOutput(studio, studioOut, "The macro was stopped.")) << studioOut.toStdString();
    studio.write("KWStr /GetLang\n");
    EXPECT_TRUE(WaitForOutput(studio, studioOut, "The macro was stopped.\nEng")) << studioOut.toStdString();
    EXPECT_EQ(studio.state(), QProcess::Running);
}

// A client that goes while its macro runs stops the macro: on Ctrl+C it says it leaves (status 130);
// killed, it only drops the connection; a second client ends it (status 1) and takes its place.
TEST_F(MacroInterrupt, ClientThatGoesStopsItsMacro) {
    const struct {
        int signal; // 0: a second client connects
        int status; // -1: ended by the signal
    } cases[] = {{SIGINT, 130}, {SIGKILL, -1}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        client.start(Program("kwxrun"), {"/l loop.mcr"});
        ASSERT_TRUE(client.waitForStarted());
        QByteArray heard;
        ASSERT_TRUE(WaitForOutput(client, heard, "looping\n")) << heard.toStdString();
        if (c.signal != 0)
            kill(pid_t(client.processId()), c.signal);
        else
            EXPECT_EQ(XRun({"/c KWDebug"}).code, 0);
        ASSERT_TRUE(client.waitForFinished(10000));
        EXPECT_EQ(client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1, c.status);

        const QByteArray stopped = "looping\nThe macro was stopped.";
        ASSERT_TRUE(WaitForOutput(studio, studioOut, stopped)) << studioOut.toStdString();
        studioOut.remove(0, studioOut.indexOf(stopped) + stopped.size());
        EXPECT_EQ(XRun({"/c KWCHECKMACROEXEC"}).out, "False\n");
    }
}

} // namespace
