// A new user's first debugging loop in the studio's window: a project made by the wizard's default mode
// has its Build and Debug menus and buttons (screenshot wizard-project-menus.png); Go (F5) in Design
// builds the sample, connects and stops at main with the editor's arrow on its line
// (debug-stop-at-main.png); each step over moves the arrow; disconnected, the arrow goes.
#include "StudioWindowFixture.h"

#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"

#include "mainwnd/KWMenuModel.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "project/ui/ProjectWizardDialog.h"
#include "services/KWHostSock.h"

#include <Qsci/qsciscintilla.h>

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

class DebugLoop : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        SetKWPrompt(std::make_unique<CScriptedPrompt>()); // nothing may be asked
        frontEnd.Frame()->resize(1100, 760);
    }
    void TearDown() override {
        SendLineAsHost(u"KWTARGETCTRL /Disconnect");
        SetKWPrompt(nullptr);
    }

    static bool Enabled(const char16_t* item) {
        CKWMenuModel& menu = CKWMenuModel::Instance();
        return menu.StateOf(menu.NodeNamed(CKWStr(item))).enabled;
    }
    static QString Answer(const char16_t* line) {
        CKWStr result;
        SendLineAsHost(line, &result);
        return QString::fromStdU16String(result.Text());
    }
    QMenu* MenuNamed(const QString& name) const { return frontEnd.Frame()->menuBar()->findChild<QMenu*>(name); }
    static QAction* ItemOf(QMenu* menu, const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    // The document in front and the line its stop arrow marks (from 1); 0 when none.
    QsciScintilla* FrontDocument() const {
        QMdiSubWindow* tab = frontEnd.Frame()->DocumentArea()->currentSubWindow();
        return tab != nullptr ? qobject_cast<QsciScintilla*>(tab->widget()) : nullptr;
    }
    int MarkedLine() const {
        QsciScintilla* document = FrontDocument();
        const int index = document != nullptr ? document->markerFindNext(0, ~0u) : -1;
        return index + 1;
    }
    // "<line>" of the stop KWGetLin reports for the PC.
    static int StopLineOfTarget() {
        const QString where = Answer((u"KWGetLin " + Answer(u"KWGetPC").toStdU16String()).c_str());
        return where.section(u',', -1).toInt();
    }
    static bool Within(int ms, const std::function<bool()>& done) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

TEST_F(DebugLoop, AWizardProjectHasItsBuildAndDebugMenus) {
    QMainWindow* frame = frontEnd.Frame();
    const QString folder = QDir::homePath() + QStringLiteral("/Blinky");
    CProjectWizardDialog wizard(kwwizard::KWWizardMode::NewProject, frame);
    wizard.show();
    wizard.NameField()->setText(QStringLiteral("Blinky"));
    wizard.FolderField()->setText(folder);
    wizard.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Blinky.kwp5")));
    QApplication::processEvents();

    // Its group is written and named, as after a restart.
    EXPECT_EQ(Answer(u"KWProjectGroup"), QStringLiteral("ProjectGroup1,") + folder + QStringLiteral("/ProjectGroup1.kwgrp5"));
    for (const char16_t* item : {u"BuildBuild", u"BuildRebuild", u"BuildClean", u"BuildAll", u"DbgConnect", u"DbgGo"})
        EXPECT_TRUE(Enabled(item)) << CKWStr(item).ToUtf8();
    for (const char16_t* item : {u"DbgStepOver", u"DbgStepIn", u"DbgStop", u"DbgDisconnect"})
        EXPECT_FALSE(Enabled(item)) << CKWStr(item).ToUtf8(); // the Debug phase's

    QMenu* build = MenuNamed(QStringLiteral("Build"));
    QMenu* debug = MenuNamed(QStringLiteral("Debug"));
    ASSERT_TRUE(build != nullptr && debug != nullptr);
    QAction* buildItem = ItemOf(build, QStringLiteral("Build(&B)"));
    QAction* go = ItemOf(debug, QStringLiteral("Go(&G)"));
    ASSERT_TRUE(buildItem != nullptr && go != nullptr);
    EXPECT_TRUE(buildItem->isEnabled());
    EXPECT_TRUE(go->isEnabled());
    EXPECT_EQ(buildItem->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(go->shortcut(), QKeySequence(Qt::Key_F5));
    // The toolbar's buttons follow their items.
    auto* designBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar_Design"));
    ASSERT_NE(designBar, nullptr);
    int buttons = 0;
    for (QAction* button : designBar->actions()) {
        if (button->toolTip() != QStringLiteral("Build"))
            continue;
        ++buttons;
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_EQ(buttons, 1);

    // The picture: the window with both menus open beside each other.
    build->popup(frame->mapToGlobal(QPoint(300, 60)));
    debug->popup(frame->mapToGlobal(QPoint(300 + build->sizeHint().width() + 20, 60)));
    QApplication::processEvents();
    QPixmap picture = frame->grab();
    {
        QPainter painter(&picture);
        for (QMenu* menu : {build, debug})
            painter.drawPixmap(frame->mapFromGlobal(menu->pos()), menu->grab());
    }
    build->hide();
    debug->hide();
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("wizard-project-menus.png"))));
}

TEST_F(DebugLoop, GoInDesignBuildsConnectsAndStopsAtMainWithTheArrow) {
    QMainWindow* frame = frontEnd.Frame();
    const QString folder = QDir::homePath() + QStringLiteral("/FirstLoop");
    // What the wizard sends for the sample; a folder it makes is trusted.
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,FirstLoop,/Path=" + folder.toStdU16String() + u",/Series=KM32,/Template=New").c_str()), 0);
    QApplication::processEvents();
    // The menus are made anew when the phase changes: their items are looked up each time.
    const auto debugItem = [this](const char* text) { return ItemOf(MenuNamed(QStringLiteral("Debug")), QString::fromUtf8(text)); };
    ASSERT_NE(debugItem("Go(&G)"), nullptr);
    ASSERT_TRUE(debugItem("Go(&G)")->isEnabled());

    // F5 reaches the item through the window's shortcut.
    frame->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(frame, Qt::Key_F5);
    ASSERT_TRUE(Within(60000, [] { return Answer(u"KWTARGETCTRL /Status").startsWith(QStringLiteral("Stopped")); }))
        << Answer(u"KWTARGETCTRL /Status").toStdString() << "\n" << Answer(u"KWBuildFunc /GetLog").toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/build/FirstLoop.elf")));
    EXPECT_EQ(Answer(u"KWGETBIOSSTATUS /DebugMode"), QStringLiteral("DEBUG"));
    const int atMain = StopLineOfTarget();
    ASSERT_GT(atMain, 0);
    ASSERT_TRUE(Within(5000, [&] { return MarkedLine() == atMain; })) << MarkedLine() << " " << atMain;
    EXPECT_EQ(FrontDocument()->windowTitle(), QStringLiteral("main.c"));
    const QString mainLine = FrontDocument()->text(atMain - 1);
    EXPECT_TRUE(mainLine.contains(QStringLiteral("leds")) || mainLine.contains(QStringLiteral("uart_init"))) << mainLine.toStdString();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("debug-stop-at-main.png"))));

    // Each step over moves the arrow down the lines of main, which comes back to the front even when the
    // user clicked into another document before the step.
    ASSERT_EQ(SendLineAsHost((u"KWEditor /OpenFile,\"" + folder.toStdU16String() + u"/startup.c\"").c_str()), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ASSERT_EQ(FrontDocument()->windowTitle(), QStringLiteral("startup.c"));
    ASSERT_TRUE(FrontDocument()->hasFocus());
    int previous = atMain;
    for (int step = 0; step < 2; ++step) {
        QAction* stepOver = debugItem("Step Over(&O)");
        ASSERT_TRUE(stepOver != nullptr && stepOver->isEnabled());
        stepOver->trigger();
        ASSERT_TRUE(Within(10000, [&] { return MarkedLine() > previous; })) << MarkedLine() << " after " << previous;
        EXPECT_EQ(MarkedLine(), StopLineOfTarget());
        EXPECT_EQ(FrontDocument()->windowTitle(), QStringLiteral("main.c"));
        previous = MarkedLine();
    }

    // Running, no arrow; stopped again, the arrow is back; disconnected (Design), it goes.
    debugItem("Go(&G)")->trigger();
    EXPECT_TRUE(Within(5000, [&] { return MarkedLine() == 0; }));
    EXPECT_EQ(Answer(u"KWTARGETCTRL /Stop"), QStringLiteral("Break by user"));
    EXPECT_TRUE(Within(5000, [&] { return MarkedLine() > 0; }));
    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Disconnect"), 0);
    EXPECT_EQ(MarkedLine(), 0);
    EXPECT_EQ(Answer(u"KWGETBIOSSTATUS /DebugMode"), QStringLiteral("DESIGN"));
}

} // namespace
