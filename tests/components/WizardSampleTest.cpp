// A new user's first project: the wizard's sample item made into a new folder, its three files listed,
// built by the build component, and the program run on the emulated board, where it blinks.
#include "BuildFixture.h"

#include "project/KWSampleFiles.h"
#include "project/ProjectWizardSocket.h"
#include "services/KWEventLoop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace buildtest {
namespace {

using WizardSample = BuildMakefile;

TEST_F(WizardSample, TheSampleProjectBuildsAndBlinksOnTheBoard) {
    SetKWEventLoop(nullptr); // Qt's loop, which the build's process reports to
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyBuildEnd"));
    SetApp(u"MyAppDataDir", Utf8ToUtf16((home / "mine").string() + "/").c_str());
    kwsample::ForgetRefresh();
    CProjectWizardSocket wizard;
    wizard.Attach();

    SetApp(u"Lang", u"Jpn");
    const std::u16string listed = Run(u"KWPrjWizardDlg_Show /List").text;
    EXPECT_NE(listed.find(u"template_Sample_KM32,KM32,\u30b5\u30f3\u30d7\u30eb"), std::u16string::npos) << Utf16ToUtf8(listed);
    SetApp(u"Lang", u"Eng");
    Answer(How::Enter); // "Yes": the new folder is made
    const std::u16string demo = Folder() + u"/demo";
    ASSERT_EQ(Run((u"KWPrjWizardDlg_Show /Run,/Item=template_Sample_KM32,/Name=Demo,/Path=" + demo + u",/Mode=New").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"./startup.c\n./main.c\n./mps2-an385.ld");

    ASSERT_EQ(Run(u"Build").code, 0);
    const KWRunResult built = Run(u"KWBuildFunc /Wait");
    ASSERT_NE(built.text.find(u",Succeeded,0,"), std::u16string::npos) << Utf16ToUtf8(built.text);
    const QString program = QString::fromStdString(Utf16ToUtf8(demo) + "/build/Demo.elf");
    ASSERT_TRUE(QFile::exists(program));

    // The board prints "LED on" and "LED off" on its UART every 500 ms; no network, ended by its pid.
    QProcess board;
    board.setProcessChannelMode(QProcess::MergedChannels);
    board.start(QStringLiteral("qemu-system-arm"), {QStringLiteral("-M"), QStringLiteral("mps2-an385"), QStringLiteral("-nographic"),
                                                    QStringLiteral("-nic"), QStringLiteral("none"), QStringLiteral("-kernel"), program});
    ASSERT_TRUE(board.waitForStarted(5000)) << board.errorString().toStdString();
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 && !(output.contains("LED on") && output.indexOf("LED off", output.indexOf("LED on")) >= 0)) {
        board.waitForReadyRead(500);
        output += board.readAll();
    }
    // By its own pid only: a process that already ended has none (0 would name this test's group).
    if (const qint64 pid = board.processId(); pid > 0 && board.state() != QProcess::NotRunning)
        ::kill(pid_t(pid), SIGKILL);
    board.waitForFinished(5000);
    const qsizetype on = output.indexOf("LED on");
    EXPECT_GE(on, 0) << output.toStdString();
    EXPECT_GT(output.indexOf("LED off", on), on) << output.toStdString();
}

} // namespace
} // namespace buildtest
