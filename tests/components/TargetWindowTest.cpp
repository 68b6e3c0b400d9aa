// The studio's window while a target is connected: the Debug phase, the target pane saying "Stopped"
// (screenshot target-connected.png), and back when disconnected; the sample's "LED on"/"LED off" lines
// in the pane "Target Output" while it runs, the newest in view once they outgrow it, with its line to
// type to the board (screenshot target-output.png).
#include "StudioWindowFixture.h"
#include "TargetFixture.h"

#include "mainwnd/KWMenuModel.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "mainwnd/ui/StatusBarView.h"
#include "frameworks/ListSocket.h"
#include "frameworks/StaticListControl.h"
#include "frameworks/ui/ViewList.h"
#include "services/KWInstallFolder.h"
#include "services/KWHostSock.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QLabel>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QHeaderView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTableView>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <functional>

#include <signal.h>

namespace {

using TargetWindow = MainFrame;

bool Enabled(const char16_t* item) {
    CKWMenuModel& menu = CKWMenuModel::Instance();
    return menu.StateOf(menu.NodeNamed(CKWStr(item))).enabled;
}

CKWStr Phase() {
    CKWStr phase;
    SendLineAsHost(u"KWDB /VALUE, \\DB_APP, CurPhase", &phase);
    return phase;
}

TEST_F(TargetWindow, ConnectedThePhaseIsDebugAndThePaneSaysStopped) {
    const QString folder = QDir::homePath() + QStringLiteral("/Tiny");
    const std::string elf = targettest::BuildTiny(folder.toStdString());
    ASSERT_FALSE(elf.empty());
    // The Debug menu's items belong to a phase of an open project in a named group.
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Tiny,/Path=" + folder.toStdU16String() + u",/Series=KM32").c_str()), 0);
    ASSERT_EQ(SendLineAsHost((u"KWProject /Trust," + folder.toStdU16String()).c_str()), 0); // it held the program already
    ASSERT_EQ(SendLineAsHost((u"KWProjectGroup /SaveAs,Tiny.kwgrp5,/Path=" + folder.toStdU16String()).c_str()), 0);
    QMainWindow* frame = frontEnd.Frame();
    auto* bar = dynamic_cast<CStatusBarView*>(frame->statusBar());
    ASSERT_NE(bar, nullptr);
    const int targetPane = 2;

    ASSERT_EQ(SendLineAsHost((u"KWTARGETCTRL /Connect,\"" + QString::fromStdString(elf).toStdU16String() + u"\"").c_str()), 0);
    QApplication::processEvents();
    EXPECT_EQ(Phase().Text(), u"Debug");
    EXPECT_EQ(bar->PaneLabel(targetPane)->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(Enabled(u"DbgGo"));
    EXPECT_TRUE(Enabled(u"DbgDisconnect"));
    EXPECT_FALSE(Enabled(u"DbgConnect"));
    // The run-control items follow the target, also across the menus' updates: stopped, Go and the
    // steps; running, Stop.
    const auto follows = [&](bool running) {
        for (const char16_t* item : {u"DbgGo", u"DbgStepOver", u"DbgStepIn", u"DbgStepOut"})
            EXPECT_EQ(Enabled(item), !running) << CKWStr(item).ToUtf8();
        EXPECT_EQ(Enabled(u"DbgStop"), running);
        EXPECT_TRUE(Enabled(u"DbgReset"));
    };
    follows(false);
    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Go"), 0);
    QApplication::processEvents();
    EXPECT_EQ(bar->PaneLabel(targetPane)->text(), QStringLiteral("Running"));
    ASSERT_GE(SendLineAsHost(u"KWMainMenu /Update"), 0);
    follows(true);
    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Stop"), 0);
    QApplication::processEvents();
    follows(false);
    frame->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("target-connected.png"))));

    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Disconnect"), 0);
    QApplication::processEvents();
    EXPECT_EQ(Phase().Text(), u"Design");
    EXPECT_EQ(bar->PaneLabel(targetPane)->text(), QStringLiteral("Disconnected"));
    EXPECT_TRUE(Enabled(u"DbgGo")); // Go in Design builds, connects and runs
    EXPECT_FALSE(Enabled(u"DbgStepOver"));
    EXPECT_TRUE(Enabled(u"DbgConnect"));
}

// Copies the installed sample Blinky into folder and builds it; its program, empty when gcc failed.
std::string BuildSample(const QString& folder) {
    const QString sample = QString::fromStdString(InstallFolder().ToUtf8()) + QStringLiteral("Doc/Sample/KM32/Blinky/");
    QDir().mkpath(folder);
    for (const char* file : {"main.c", "startup.c", "mps2-an385.ld"})
        if (!QFile::copy(sample + QLatin1String(file), folder + u'/' + QLatin1String(file)))
            return {};
    QProcess gcc;
    gcc.setWorkingDirectory(folder);
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start("arm-none-eabi-gcc", {"-mcpu=cortex-m3", "-mthumb", "-g", "-O0", "-nostdlib", "-nostartfiles", "-T", "mps2-an385.ld",
                                    "-o", "Blinky.elf", "main.c", "startup.c"});
    if (!gcc.waitForFinished(60000) || gcc.exitCode() != 0) {
        ADD_FAILURE() << gcc.readAll().toStdString();
        return {};
    }
    return (folder + QStringLiteral("/Blinky.elf")).toStdString();
}

bool Within(int ms, const std::function<bool()>& done) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_F(TargetWindow, TheTargetOutputPaneShowsTheSamplesLinesAndTakesInput) {
    const QString folder = QDir::homePath() + QStringLiteral("/Blinky");
    const std::string elf = BuildSample(folder);
    ASSERT_FALSE(elf.empty());
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Blinky,/Path=" + folder.toStdU16String() + u",/Series=KM32").c_str()), 0);
    ASSERT_EQ(SendLineAsHost((u"KWProject /Trust," + folder.toStdU16String()).c_str()), 0);
    auto* pane = dynamic_cast<CStaticListControl*>(CListSocket::Instance()->Window(u"TargetOutput"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->MaxLines(), 10000);

    ASSERT_EQ(SendLineAsHost((u"KWTARGETCTRL /Connect,\"" + QString::fromStdString(elf).toStdU16String() + u"\"").c_str()), 0);
    CKWStr status;
    SendLineAsHost(u"KWTARGETCTRL /Status", &status);
    int qemu = 0, gdb = 0;
    std::sscanf(status.ToUtf8().c_str(), "%*[^,],%*[^,],%d,%d", &qemu, &gdb);
    ASSERT_GT(qemu, 0);
    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Go"), 0);
    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("TargetOutput"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Target Output"));
    // The sample toggles its LED every half second.
    ASSERT_TRUE(Within(10000, [&] { return pane->LineCount() >= 3; })) << pane->LineCount();
    EXPECT_EQ(pane->TextOf(0).Text(), u"LED on");
    EXPECT_EQ(pane->TextOf(1).Text(), u"LED off");
    CKWStr last;
    SendLineAsHost(u"KWTARGETCTRL /Output,2", &last);
    EXPECT_TRUE(last.Text() == u"LED on\r\nLED off" || last.Text() == u"LED off\r\nLED on") << last.ToUtf8();

    // A line typed in the pane goes to the board's input.
    ASSERT_NE(dock->InputLine(), nullptr);
    EXPECT_FALSE(dock->InputLine()->placeholderText().isEmpty());
    QTest::keyClicks(dock->InputLine(), QStringLiteral("hello"));
    QTest::keyClick(dock->InputLine(), Qt::Key_Return);
    EXPECT_TRUE(dock->InputLine()->text().isEmpty());
    EXPECT_EQ(pane->Scope().GetVar(u"$code").Text(), u"0");

    frontEnd.Frame()->resize(1000, 700);
    QApplication::processEvents();
    // More lines than fit: the view keeps the newest in sight as the board writes them.
    ASSERT_TRUE(Within(30000, [&] { return pane->LineCount() > pane->VisibleLines() + 1; })) << pane->VisibleLines();
    const int32_t newest = pane->LineCount() - 1;
    ASSERT_GT(pane->Top(), 0);
    // The controller's page is what the table shows on the screen, so the newest line is in sight.
    const QTableView* table = dock->Table();
    EXPECT_EQ(pane->VisibleLines(), table->viewport()->height() / std::max(table->verticalHeader()->defaultSectionSize(), 1));
    EXPECT_LE(table->rowViewportPosition(newest - pane->Top()) + table->rowHeight(newest - pane->Top()), table->viewport()->height());
    EXPECT_EQ(dock->ScrollBar()->value(), pane->Top());
    const QModelIndex shown = dock->Table()->model()->index(newest - pane->Top(), 0);
    ASSERT_TRUE(shown.isValid()) << newest << " " << pane->Top();
    EXPECT_TRUE(shown.data().toString().startsWith(QStringLiteral("LED o"))) << shown.data().toString().toStdString();
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("target-output.png"))));

    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Disconnect"), 0);
    EXPECT_TRUE(::kill(qemu, 0) != 0 && ::kill(gdb, 0) != 0);
    // Typed with no board: refused, nothing sent.
    QTest::keyClicks(dock->InputLine(), QStringLiteral("more"));
    QTest::keyClick(dock->InputLine(), Qt::Key_Return);
    EXPECT_EQ(pane->Scope().GetVar(u"$code").Text(), u"-10");
}

} // namespace
