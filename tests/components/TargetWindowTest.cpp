// The studio's window while a target is connected: the Debug phase, the target pane saying "Stopped"
// (screenshot target-connected.png), and back when disconnected.
#include "StudioWindowFixture.h"
#include "TargetFixture.h"

#include "mainwnd/KWMenuModel.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "mainwnd/ui/StatusBarView.h"
#include "services/KWHostSock.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>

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

} // namespace
