// The main frame on the offscreen platform: it comes up with the studio, and its close request runs
// the closing order to the end of the application.
#include "StudioWindowFixture.h"

#include "support/Screenshots.h"
#include "support/RecorderSock.h"
#include "support/ScriptedPrompt.h"

#include "cmdwin/CommandProcessor.h"
#include "cmdwin/ui/CommandEdit.h"
#include "core/KWSettingsFile.h"
#include "core/KWUnicode.h"
#include "host/KWMainApp.h"
#include "frameworks/ListSocket.h"
#include "frameworks/ListViewControl.h"
#include "frameworks/ui/DBTreeView.h"
#include "frameworks/ui/TreeViewForm.h"
#include "frameworks/ui/ViewList.h"
#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/TreeViewControl.h"
#include "project/KWProjectManager.h"
#include "project/KWSourceFiles.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "mainwnd/ui/StatusBarView.h"
#include "mainwnd/ui/StudioFrontEnd.h"
#include "services/KWDBAccess.h"
#include "services/KWQtText.h"
#include "services/KWHostSock.h"
#include "services/KWScriptEngine.h"
#include "services/KWRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMainWindow>
#include <QDockWidget>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QProgressBar>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTableView>
#include <QHeaderView>
#include <QTimer>
#include <QPainter>
#include <QEventLoop>
#include <QToolBar>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

TEST_F(MainFrame, ComesUpAndClosesInTheClosingOrder) {    CMultiMainFrame* frame = frontEnd.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->DocumentArea(), nullptr);
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("main-frame.png"))));

    CRecorderSock recorder(u"CloseWatcher");
    for (const char16_t* notification :
         {u"KWNotifyCloseAllThread", u"KWNotifyPreCloseApp", u"KWNotifyCloseApp", u"KWNotifyPostCloseApp"})
        ASSERT_TRUE(recorder.Subscribe(notification));
    CRecorderSock::Journal().clear();
    QTimer::singleShot(0, frame, [frame] { frame->close(); });
    EXPECT_EQ(application.exec(), 0);
    EXPECT_EQ(CRecorderSock::Journal(), (std::vector<std::u16string>{u"CloseWatcher:KWNotifyCloseAllThread",
                                                                     u"CloseWatcher:KWNotifyPreCloseApp",
                                                                     u"CloseWatcher:KWNotifyCloseApp",
                                                                     u"CloseWatcher:KWNotifyPostCloseApp"}));
    EXPECT_EQ(recorder.records.front().arguments, u"/KWClose");
    EXPECT_EQ(frontEnd.Frame(), nullptr); // destroyed for good
    EXPECT_FALSE(
        CKWRegistry::GetString(u"Software\\Corvane\\Kilnworks\\Studio5\\WinData", u"Placement").IsEmpty());
}

// The studio told to end while a message box is open: the frame and the box stay until the user has
// answered, then the studio ends.
TEST_F(MainFrame, EndWaitsForTheOpenBox) {
    std::optional<std::u16string> answer;
    bool frameWhileOpen = false;
    QTimer::singleShot(0, &application, [&] {
        QTimer::singleShot(50, &application, [] { SendLineAsHost(u"KWExit /Silent"); });
        QTimer::singleShot(1500, &application, [&] {
            frameWhileOpen = frontEnd.Frame() != nullptr;
            if (QWidget* box = QApplication::activeModalWidget())
                box->close();
        });
        CKWStr result;
        SendLineAsHost(u"KWMsgBox /QUESTION,\"Keep going?\",,\"yes,no\"", &result);
        answer = result.Text();
    });
    EXPECT_EQ(application.exec(), 0);
    EXPECT_TRUE(frameWhileOpen);
    EXPECT_TRUE(answer.has_value());
    EXPECT_EQ(frontEnd.Frame(), nullptr);
}

// The frame shows the menu file's menus and toolbars; picking an item sends its command, and switching a
// toolbar off hides it and unticks its View entry.
TEST_F(MainFrame, MenusAndToolbarsComeFromTheMenuFile) {
    CMultiMainFrame* frame = frontEnd.Frame();
    ASSERT_NE(frame, nullptr);
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"File(&F)", "Edit(&E)", "View(&V)", "Project(&P)", "Build(&B)", "Debug(&D)",
                                   "Tool(&T)", "Window(&W)", "Help(&H)"}));
    // Menus replaced since start-up (the recent-file popups were filled) go before any is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("main-menu.png"))));
    auto* file = frame->menuBar()->findChild<QMenu*>(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(10, 30));
    QApplication::processEvents();
    EXPECT_TRUE(file->grab().save(ScreenshotPath(QStringLiteral("menu-file.png"))));
    const auto findAction = [&](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };
    QAction* saveProject = findAction(file, QStringLiteral("Save Project(&V)"));
    ASSERT_NE(saveProject, nullptr);
    EXPECT_FALSE(saveProject->isEnabled()); // no project is open
    QAction* newFile = findAction(file, QStringLiteral("New File(&N)"));
    ASSERT_NE(newFile, nullptr);
    EXPECT_EQ(newFile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // The first start made the default group: it is the one recent group.
    QAction* recentGroups = findAction(file, QStringLiteral("Recent Project Groups(&K)"));
    ASSERT_NE(recentGroups, nullptr);
    ASSERT_NE(recentGroups->menu(), nullptr);
    const QList<QAction*> groups = recentGroups->menu()->actions();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_TRUE(groups[0]->text().startsWith(QStringLiteral("&1 /"))) << groups[0]->text().toStdString();
    EXPECT_TRUE(groups[0]->text().endsWith(QStringLiteral("/Default.kwgrp5")));
    recentGroups->menu()->popup(QPoint(300, 300));
    QApplication::processEvents();
    EXPECT_TRUE(recentGroups->menu()->grab().save(ScreenshotPath(QStringLiteral("menu-recent-groups.png"))));
    recentGroups->menu()->hide();
    file->hide();

    // The menu item's command reaches whoever serves it: a recorder in place of the build component.
    ASSERT_EQ(SendLineAsHost(u"KWRemoveDLLComponent KWBuild.so"), 0);
    CRecorderSock builder(u"Builder");
    ASSERT_TRUE(builder.Serve(u"Build"));
    auto* build = frame->menuBar()->findChild<QMenu*>(QStringLiteral("Build"));
    ASSERT_NE(build, nullptr);
    QAction* buildItem = findAction(build, QStringLiteral("Build(&B)"));
    ASSERT_NE(buildItem, nullptr);
    buildItem->trigger();
    ASSERT_EQ(builder.records.size(), 1u);
    EXPECT_EQ(builder.records[0].command, u"Build");

    auto* debugBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar_Debug"));
    ASSERT_NE(debugBar, nullptr);
    // Buttons show their images, greyed from their twins when disabled.
    const QAction* go = nullptr;
    for (QAction* action : debugBar->actions())
        if (action->toolTip() == QStringLiteral("Go"))
            go = action;
    ASSERT_NE(go, nullptr);
    ASSERT_FALSE(go->icon().isNull());
    EXPECT_NE(go->icon().pixmap(16, QIcon::Normal).toImage(), go->icon().pixmap(16, QIcon::Disabled).toImage());
    // The download button's drop-down offers the three ways to load.
    SendLineAsHost(u"KWRemoveDLLComponent KWTarget.so"); // the start-up's target component makes way for a recorder
    CRecorderSock target(u"Target");
    ASSERT_TRUE(target.Serve(u"KWTARGETCTRL"));
    QMenu* loads = nullptr;
    for (QAction* action : debugBar->actions())
        if (action->menu() != nullptr)
            loads = action->menu();
    ASSERT_NE(loads, nullptr);
    ASSERT_EQ(loads->actions().size(), 3);
    EXPECT_EQ(loads->actions()[1]->text(), QStringLiteral("Download a Specified File"));
    loads->actions()[0]->trigger();
    ASSERT_EQ(target.records.size(), 1u);
    EXPECT_EQ(target.records[0].arguments, u"/Load,/Ex");
    EXPECT_TRUE(debugBar->isHidden()); // the Design phase's layout leaves the Debug toolbar out
    SendLineAsHost(u"KWToolBar /ONOFF,ToolBar_Debug");
    EXPECT_FALSE(debugBar->isHidden());
    CKWStr mark;
    SendLineAsHost(u"KWMainMenu /CheckMark,ViewToolbar_ToolBar_Debug", &mark);
    EXPECT_EQ(mark.Text(), u"ON");
}

// The item is looked up when it is picked: the menu bar is rebuilt whenever its menus change (the
// recent-file popups after the first start, for one).
TEST_F(MainFrame, FileExitClosesTheStudio) {
    bool found = false;
    QTimer::singleShot(0, &application, [&] {
        auto* file = frontEnd.Frame()->menuBar()->findChild<QMenu*>(QStringLiteral("File"));
        for (QAction* action : file != nullptr ? file->actions() : QList<QAction*>())
            if (action->text() == QStringLiteral("Exit(&X)")) {
                found = true;
                action->trigger();
                return;
            }
        QCoreApplication::exit(98);
    });
    EXPECT_EQ(application.exec(), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(frontEnd.Frame(), nullptr);
}

// The sample list window docked in the frame: its header and rows, a scroll bar over all its lines.
TEST_F(MainFrame, SampleListWindowDocksInTheFrame) {
    CKWStr count;
    ASSERT_EQ(SendLineAsHost(u"KWDBKeyWinSetKey \\DB_GuiDef\\KWV5Manifest\\GUI\\WINDOW", &count), 0);
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(dock, nullptr);
    frontEnd.Frame()->resizeDocks({dock}, {260}, Qt::Vertical);
    QApplication::processEvents();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Database keys"));
    EXPECT_TRUE(dock->Table()->horizontalHeader()->isVisible());
    EXPECT_EQ(dock->Table()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Key"));
    ASSERT_GT(dock->Table()->model()->rowCount(), 0) << count.ToUtf8();
    // The scroll bar covers every line: its last position shows the last page.
    CListViewControl* window = CListSocket::Instance()->Window(u"DBKeyWin");
    EXPECT_EQ(dock->ScrollBar()->maximum() + window->VisibleLines(), std::max(QString::fromStdU16String(count.Text()).toInt(), window->VisibleLines()));
    // The tool tip over a key's name is what the column's MouseMove script leaves in $Hint.
    const QRect cell = dock->Table()->visualRect(dock->Table()->model()->index(0, 0));
    QHelpEvent hover(QEvent::ToolTip, cell.topLeft() + QPoint(4, cell.height() / 2),
                     dock->Table()->viewport()->mapToGlobal(cell.topLeft()));
    QApplication::sendEvent(dock->Table()->viewport(), &hover);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("\\DB_GuiDef\\KWV5Manifest\\GUI\\WINDOW\\Table"));
    // A key set while the window shows moves it at once; the bar's end shows a full last page.
    const CKWDBAccess& db = KWDatabase();
    const int32_t many = db.GetKeyId(u"\\DB_CurWS\\Many", true);
    for (int i = 0; i < 100; ++i)
        db.SetValue(db.AddKey(many, u"K"), u"N", CKWStr(i).c_str());
    ASSERT_EQ(SendLineAsHost(u"KWDBKeyWinSetKey \\DB_CurWS\\Many"), 0);
    EXPECT_EQ(dock->ScrollBar()->maximum(), 100 - window->VisibleLines());
    dock->ScrollBar()->setValue(dock->ScrollBar()->maximum());
    const int rows = dock->Table()->model()->rowCount();
    EXPECT_EQ(rows, window->VisibleLines());
    EXPECT_EQ(dock->Table()->model()->index(rows - 1, 1).data().toString(), QStringLiteral("99"));
    ASSERT_EQ(SendLineAsHost(u"KWDBKeyWinSetKey \\DB_GuiDef\\KWV5Manifest\\GUI\\WINDOW"), 0);

    // A click in a cell runs the column's Click with the button and the character under the mouse.
    KWDatabase().SetValue(window->Columns()[0], u"Click", u"$clickedAt = $BtnType . \":\" . $strPos");
    const QRect first = dock->Table()->visualRect(dock->Table()->model()->index(0, 0));
    const QPoint onText = first.topLeft() + QPoint(1, first.height() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, onText, dock->Table()->viewport()->mapToGlobal(onText), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dock->Table()->viewport(), &release);
    EXPECT_EQ(window->Scope().GetVar(u"$clickedAt").Text(), u"1:0");

    // Rows selected in the table are the lines the window copies, joined by CR LF.
    QItemSelectionModel* selection = dock->Table()->selectionModel();
    selection->select(dock->Table()->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(dock->Table()->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(window->CopySelected().Text(), u"Table\tListViewTable\r\nTable\tLineTypeTable");

    // The pop-up's check item is ticked while its ReadScript says so, and picking it unticks it.
    QMenu menu;
    dock->FillMenu(menu);
    ASSERT_GE(menu.actions().size(), 2);
    QAction* follow = menu.actions().first();
    EXPECT_EQ(follow->text(), QStringLiteral("Follow the open project"));
    EXPECT_TRUE(follow->isCheckable());
    EXPECT_TRUE(follow->isChecked());
    follow->trigger();
    QMenu again;
    dock->FillMenu(again);
    EXPECT_FALSE(again.actions().first()->isChecked());
    EXPECT_TRUE(again.actions().at(1)->isEnabled()); // Copy: two lines are selected

    // A key with sub-keys is a "Branch" line: its name has the folder picture; the toolbar has the
    // toolBarTable's button with its picture.
    EXPECT_TRUE(dock->Table()->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(dock->Table()->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    auto* toolBar = dock->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    ASSERT_EQ(toolBar->actions().size(), 1);
    EXPECT_EQ(toolBar->actions().first()->text(), QStringLiteral("Read the keys again"));
    EXPECT_FALSE(toolBar->actions().first()->icon().isNull());
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("list-window.png"))));
}

// A list window shown for the first time joins the widest pane at the bottom as a tab, where its
// columns have room, not the first pane found there.
TEST_F(MainFrame, AListWindowShownFirstJoinsTheWidestPaneAtTheBottom) {
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(1200, 700);
    frame->show();
    if (auto* command = frame->findChild<QDockWidget*>(QStringLiteral("CommandWin")))
        command->hide(); // the two panes below are the bottom's
    auto* narrow = new QDockWidget(QStringLiteral("Narrow"), frame);
    auto* wide = new QDockWidget(QStringLiteral("Wide"), frame);
    for (QDockWidget* pane : {narrow, wide})
        pane->setWidget(new QWidget(pane));
    frame->addDockWidget(Qt::BottomDockWidgetArea, narrow);
    frame->splitDockWidget(narrow, wide, Qt::Horizontal);
    QApplication::processEvents();
    frame->resizeDocks({narrow, wide}, {200, 900}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_LT(narrow->width(), wide->width());

    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    QApplication::processEvents();
    auto* dock = frame->findChild<CViewList*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(frame->tabifiedDockWidgets(wide).contains(dock));
    EXPECT_FALSE(frame->tabifiedDockWidgets(narrow).contains(dock));
}

// The sample window used as a user would: a selection spread over two pages copies together, a double
// click is one click and one double click, Ctrl+C copies although the frame has it too, and hiding and
// showing the dock from the frame's menu hides and shows the window.
TEST_F(MainFrame, ListWindowViewFollowsTheUser) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t many = db.GetKeyId(u"\\DB_CurWS\\Pages", true);
    for (int i = 0; i < 100; ++i)
        db.SetValue(db.AddKey(many, u"K"), u"N", CKWStr(i).c_str());
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWDBKeyWinSetKey \\DB_CurWS\\Pages"), 0);
    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(dock, nullptr);
    QApplication::processEvents();
    CListViewControl* window = CListSocket::Instance()->Window(u"DBKeyWin");
    QTableView* table = dock->Table();
    const auto rowPoint = [&](int row) { return table->visualRect(table->model()->index(row, 1)).center(); };
    const auto mouse = [&](QEvent::Type type, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent event(type, rowPoint(row), table->viewport()->mapToGlobal(rowPoint(row)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(table->viewport(), &event);
    };

    mouse(QEvent::MouseButtonPress, 0);
    mouse(QEvent::MouseButtonRelease, 0);
    dock->ScrollBar()->setValue(window->VisibleLines());
    mouse(QEvent::MouseButtonPress, 1, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, 1, Qt::ControlModifier);
    const std::u16string second = u"K\t" + std::u16string(CKWStr(window->VisibleLines() + 1).View());
    EXPECT_EQ(window->CopySelected().Text(), u"K\t0\r\n" + second);

    db.SetValue(window->Columns()[1], u"Click", u"$clicks = $clicks + 1");
    db.SetValue(window->Columns()[1], u"DoubleClick", u"$doubles = $doubles + 1");
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease})
        mouse(type, 2);
    EXPECT_EQ(window->Scope().GetVar(u"$clicks").Text(), u"1");
    EXPECT_EQ(window->Scope().GetVar(u"$doubles").Text(), u"1");

    // Ctrl+C is also the frame's Edit > Copy: the table takes it while it has the focus, and a right
    // click on a selected row keeps the selection for the menu.
    dock->ScrollBar()->setValue(window->VisibleLines());
    mouse(QEvent::MouseButtonPress, 1, Qt::ControlModifier);
    mouse(QEvent::MouseButtonRelease, 1, Qt::ControlModifier);
    QMouseEvent rightPress(QEvent::MouseButtonPress, rowPoint(1), table->viewport()->mapToGlobal(rowPoint(1)), Qt::RightButton,
                           Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &rightPress);
    QKeyEvent overrideCopy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(table, &overrideCopy);
    EXPECT_TRUE(overrideCopy.isAccepted());
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(table, &copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdU16String(), window->CopySelected().Text());
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());

    EXPECT_TRUE(window->IsShown());
    dock->toggleViewAction()->trigger();
    EXPECT_FALSE(window->IsShown());
    dock->toggleViewAction()->trigger(); // shown again from the frame's menu
    EXPECT_TRUE(window->IsShown());
}

// The status bar of the staged start-up file in the frame: its panes, a message in its kind's colours,
// a progress bar of the kind's length; and the title the start-up set.
TEST_F(MainFrame, StatusBarAndTitleShowInTheFrame) {
    EXPECT_EQ(frontEnd.Frame()->windowTitle(), QStringLiteral("Kilnworks Studio "));
    auto* bar = dynamic_cast<CStatusBarView*>(frontEnd.Frame()->statusBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(SendLineAsHost(u"KWStatusBar /Error,Build failed, 3 errors"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWStatusBar /SetText,line,Ln 12, Col 4"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWStatusBar /ShowProgressBar,/Pos=40,target"), 0);
    QApplication::processEvents();
    EXPECT_EQ(bar->PaneLabel(0)->text(), QStringLiteral("Build failed, 3 errors"));
    EXPECT_EQ(bar->PaneLabel(0)->palette().color(QPalette::Window), QColor(0xC0, 0, 0));
    EXPECT_EQ(bar->PaneLabel(3)->text(), QStringLiteral("Ln 12, Col 4"));
    QProgressBar* progress = bar->PaneProgress(2);
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 40);
    EXPECT_EQ(progress->width(), std::min(160, bar->PaneLabel(2)->width()));
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("status-bar.png"))));

    // A text of a megabyte: the pane draws one bounded line and the frame keeps its width.
    const int width = frontEnd.Frame()->width();
    const std::u16string megabyte(1 << 20, u'y');
    ASSERT_EQ(SendLineAsHost(u"KWStatusBar /ClearTempText"), 0);
    ASSERT_EQ(SendLineAsHost((u"KWStatusBar /SetText," + megabyte).c_str()), 0);
    QApplication::processEvents();
    EXPECT_EQ(bar->PaneLabel(0)->text().size(), 513);
    EXPECT_EQ(frontEnd.Frame()->width(), width);
}

// Phases in the real frame: each phase comes back as it was left (a docked window and the toolbars of
// its start-up layout), and a named layout restores a hidden pane. Visibility and dock areas are
// asserted, never pixels; a screenshot per phase.
TEST_F(MainFrame, PhasesRestoreTheirArrangement) {
    const CKWDBAccess& db = KWDatabase();
    db.SetValue(db.GetKeyId(u"\\DB_Customize\\Customize\\General", true), u"SaveDebugPosition", u"1");
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    QMainWindow* frame = frontEnd.Frame();
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("DBKeyWin"));
    auto* debugBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar_Debug"));
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(debugBar, nullptr);
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(); // the posted toolbar visibility
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // menus rebuilt leave their old ones
    };
    settle();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(debugBar->isHidden());
    // Each phase has the default of its start-up layout, which it shows until it is first left.
    CKWStr list;
    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective", &list), 0);
    EXPECT_EQ(list.Text(), u"  Design, _Default\n* Design, _Anon\n  Debug, _Default\n  Debug, _Anon");

    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /ChangePhase,Debug"), 0);
    settle();
    EXPECT_FALSE(debugBar->isHidden()); // Debug's start-up layout adds its toolbar
    ASSERT_EQ(SendLineAsHost(u"KWGui /HideView,DBKeyWin"), 0);
    settle(); // the frame lays itself out without the pane before the picture
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("phase-debug.png"))));

    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /ChangePhase,Design"), 0);
    settle();
    EXPECT_FALSE(dock->isHidden()); // as Design was left
    EXPECT_EQ(frame->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(debugBar->isHidden());
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("phase-design.png"))));

    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /ChangePhase,Debug"), 0);
    settle();
    EXPECT_TRUE(dock->isHidden()); // as Debug was left
    EXPECT_FALSE(debugBar->isHidden());

    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /Save,A & B"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    settle();
    // View > Layouts lists the phase's named layouts; picking one loads it.
    auto* layouts = frame->menuBar()->findChild<QMenu*>(QStringLiteral("ViewLayouts"));
    ASSERT_NE(layouts, nullptr);
    ASSERT_EQ(layouts->actions().size(), 1);
    EXPECT_EQ(layouts->actions().first()->text(), QStringLiteral("A && B"));
    layouts->actions().first()->trigger();
    settle();
    EXPECT_TRUE(dock->isHidden());
}

// Four panes of the test's own: a named layout saved with one hidden and one floating comes back so.
TEST_F(MainFrame, NamedLayoutKeepsHiddenAndFloatingPanes) {
    QMainWindow* frame = frontEnd.Frame();
    std::vector<QDockWidget*> panes;
    for (int i = 1; i <= 4; ++i) {
        auto* dock = new QDockWidget(QStringLiteral("Pane %1").arg(i), frame);
        dock->setObjectName(QStringLiteral("TestPane%1").arg(i));
        dock->setWidget(new QLabel(QStringLiteral("pane %1").arg(i)));
        frame->addDockWidget(i <= 2 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, dock);
        panes.push_back(dock);
    }
    QApplication::processEvents();
    ASSERT_EQ(SendLineAsHost(u"KWWin /Hide,TestPane2"), 0);
    panes[3]->setFloating(true);
    QApplication::processEvents();
    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /Save,A"), 0);

    ASSERT_EQ(SendLineAsHost(u"KWWin /Show,TestPane2"), 0);
    panes[3]->setFloating(false);
    QApplication::processEvents();
    ASSERT_EQ(SendLineAsHost(u"KWWinPerspective /Load,A"), 0);
    QApplication::processEvents();
    EXPECT_TRUE(panes[1]->isHidden());
    EXPECT_TRUE(panes[3]->isFloating());
    EXPECT_FALSE(panes[0]->isHidden());
    EXPECT_EQ(frame->dockWidgetArea(panes[2]), Qt::RightDockWidgetArea);
    EXPECT_EQ(CKWRegistry::GetString(u"Software\\Corvane\\Kilnworks\\Studio5\\WinData\\KWMainApp\\Workspace\\KWInfo",
                                     u"KWWinFloating").Text(),
              u"TestPane4");
}

// A group saved with a pane hidden and the Debug toolbar shown brings both back when it is opened
// again, through the settings file beside it.
TEST_F(MainFrame, GroupSettingsKeepTheArrangement) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    const std::u16string folder = Utf8ToUtf16(std::getenv("HOME")) + u"/projects";
    QMainWindow* frame = frontEnd.Frame();
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,One,/Path=" + folder + u",/Series=KM32").c_str()), 0);
    ASSERT_EQ(SendLineAsHost(u"KWProjectGroup /SaveAs,Kept.kwgrp5"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWGui /HideView,DBKeyWin"), 0);
    auto* debugBar = frame->findChild<QToolBar*>(QStringLiteral("ToolBar_Debug"));
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(debugBar, nullptr);
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(SendLineAsHost(u"KWToolBar /Show,ToolBar_Debug"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWProjectGroup /Save"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWProjectGroup /Close"), 0);

    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWToolBar /Hide,ToolBar_Debug"), 0);
    ASSERT_EQ(SendLineAsHost((u"KWProjectGroup /Open," + folder + u"/Kept.kwgrp5").c_str()), 0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // the posted toolbar visibility
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(debugBar->isHidden());
    CKWStr mark;
    SendLineAsHost(u"KWMainMenu /CheckMark,ViewToolbar_ToolBar_Debug", &mark);
    EXPECT_EQ(mark.Text(), u"ON");
    SetKWPrompt(nullptr);
}

// A window place from a hostile file, a layout imported or a group's per-user file, keeps the frame on a
// screen; no edge of it overflows on the way.
TEST_F(MainFrame, HostileWindowPlaceKeepsTheFrameOnAScreen) {
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(900, 600);
    frame->show();
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const std::string folder = std::getenv("HOME");
    for (const char16_t* place : {u"0,2147483647,100,100", u"2147483647,0,2147483647,2147483647", u"-2147483648,-1,10,10"}) {
        SCOPED_TRACE(Utf16ToUtf8(place));
        const std::string file = folder + "/placed.kwlayout";
        ASSERT_TRUE(WriteSettingsFile(file, u"#MainWinPos=" + std::u16string(place) + u"\n"));
        ASSERT_EQ(SendLineAsHost((u"KWWinPerspective /Import," + Utf8ToUtf16(file)).c_str()), 0);
        QApplication::processEvents();
        const QRect placed = frame->geometry();
        EXPECT_TRUE(screen.intersects(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    }
}

// While a macro runs, the input line is read-only and shows the line the run is at; a key answers its
// KEYIN, and at its end the line takes typing again.
TEST_F(MainFrame, CommandWindowShowsTheMacroRunning) {
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(900, 600);
    frame->show();
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("CommandWin"));
    ASSERT_NE(dock, nullptr);
    auto* edit = dynamic_cast<CCommandEdit*>(dock->findChild<QWidget*>(QStringLiteral("CommandEdit")));
    ASSERT_NE(edit, nullptr);
    QLineEdit* line = edit->Line();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile macro(folder.filePath(QStringLiteral("steps.mcr")));
    ASSERT_TRUE(macro.open(QIODevice::WriteOnly));
    macro.write("PRINTF \"Flashing the board\"\nREPEAT{ erase,write,verify\n  PRINTF \"step: $(RepeatItem)\"\n}\n"
                "PRINTF \"Press a key to reset\"\nKEYIN\nPRINTF \"done\"\n");
    macro.close();
    ASSERT_EQ(SendLineAsHost((u"KWSCW < \"" + folder.filePath(QStringLiteral("steps.mcr")).toStdU16String() + u"\"").c_str()), 0);
    QElapsedTimer waited;
    waited.start();
    while (!edit->IsWaitKey() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(edit->IsWaitKey());
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(line->text(), QStringLiteral("KEYIN"));
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("command-window-macro.png"))));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(line, &key);
    while (CCommandProcessor::Instance()->MacroRunning() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(CCommandProcessor::Instance()->MacroRunning());
    EXPECT_FALSE(line->isReadOnly());
    EXPECT_TRUE(line->text().isEmpty());
}

// A window opened as a tab over the command window while the user types there (W? opening the watch
// window) gives way when the focus is handed back: the line typed into is in sight again.
TEST_F(MainFrame, HandingTheFocusBackBringsTheCommandWindowToTheFront) {
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(900, 600);
    frame->show();
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("CommandWin"));
    ASSERT_NE(dock, nullptr);
    auto* other = new QDockWidget(QStringLiteral("Opened meanwhile"), frame);
    other->setWidget(new QLabel(QStringLiteral("watch")));
    frame->tabifyDockWidget(dock, other);
    other->show();
    other->raise();
    QApplication::processEvents();
    ASSERT_TRUE(dock->visibleRegion().isEmpty());
    EXPECT_EQ(SendLineAsHost(u"KWSetCmdWinFocus"), 0);
    QApplication::processEvents();
    EXPECT_FALSE(dock->visibleRegion().isEmpty());
    EXPECT_TRUE(other->visibleRegion().isEmpty());
    delete other;
}

// The command window docks at the start with its input line under its lines: typed lines run and print,
// and typing offers the commands that begin with the word, with the help of the chosen one beside.
TEST_F(MainFrame, CommandWindowTakesTypedLines) {
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(900, 600);
    frame->show();
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("CommandWin"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isHidden());
    auto* edit = dynamic_cast<CCommandEdit*>(dock->findChild<QWidget*>(QStringLiteral("CommandEdit")));
    ASSERT_NE(edit, nullptr);
    QLineEdit* line = edit->Line();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(line, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(line, &up);
    };
    const auto typeText = [&](const QString& text) {
        for (const QChar c : text)
            press(c.toUpper().unicode(), Qt::NoModifier, QString(c));
    };
    const auto type = [&](const QString& text) {
        typeText(text);
        press(Qt::Key_Return);
    };
    type(QStringLiteral("KWDB /VALUE,\\DB_APP,Lang"));
    type(QStringLiteral("KWNoSuch"));
    type(QStringLiteral("PRMPT KW>"));
    QApplication::processEvents();
    auto* table = dock->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const QAbstractItemModel* rows = table->model();
    QStringList shown;
    for (int row = 0; row < rows->rowCount(); ++row)
        shown << rows->index(row, 0).data().toString();
    // The last page follows the output.
    EXPECT_EQ(shown.mid(shown.size() - 4), (QStringList{QStringLiteral("Eng"), QStringLiteral(">KWNoSuch"),
                                                        QStringLiteral("No command KWNoSuch (KWListCmd lists the commands)."),
                                                        QStringLiteral(">PRMPT KW>")}))
        << shown.join(u'|').toStdString();
    EXPECT_EQ(edit->PromptLabel()->text(), QStringLiteral("KW>"));

    // Shift+Up brings back the lines that begin with what is left of the caret.
    typeText(QStringLiteral("KWD"));
    press(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(line->text(), QStringLiteral("KWDB /VALUE,\\DB_APP,Lang"));
    line->clear();

    typeText(QStringLiteral("KWD"));
    edit->OfferCompletions(); // what the timer does after the pause in typing
    QListWidget* popup = edit->Popup();
    ASSERT_TRUE(popup->isVisible());
    ASSERT_GT(popup->count(), 0);
    EXPECT_EQ(popup->item(0)->text(), QStringLiteral("KWDB"));
    EXPECT_TRUE(edit->Tip()->isVisible());
    EXPECT_FALSE(edit->Tip()->text().isEmpty());
    const QRect screen = line->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(popup->geometry())) << popup->geometry().x() << "," << popup->geometry().y();
    // Laid out as a console: the prompt left of the line, both under the lines.
    const QRect prompt(edit->PromptLabel()->mapTo(dock, QPoint()), edit->PromptLabel()->size());
    const QRect input(line->mapTo(dock, QPoint()), line->size());
    const QRect lines(table->mapTo(dock, QPoint()), table->size());
    EXPECT_LE(prompt.right(), input.left());
    EXPECT_GE(input.top(), lines.bottom());
    EXPECT_GE(prompt.top(), lines.bottom());
    QPixmap picture = frame->grab();
    {
        // The pop-up and its tip are windows of their own: drawn into the picture where they are.
        QPainter painter(&picture);
        painter.drawPixmap(frame->mapFromGlobal(popup->pos()), popup->grab());
        painter.drawPixmap(frame->mapFromGlobal(edit->Tip()->pos()), edit->Tip()->grab());
    }
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("command-window.png"))));
    const QPoint caret = line->mapToGlobal(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().bottomLeft());
    EXPECT_LE(std::abs(popup->x() - caret.x()), 4); // at the caret
    press(Qt::Key_Return); // takes the chosen word
    EXPECT_EQ(line->text(), QStringLiteral("KWDB"));
    EXPECT_FALSE(popup->isVisible());
    const auto rest = [] {
        QEventLoop waiting;
        QTimer::singleShot(3 * CCommandEdit::kCompletionDelayMs, &waiting, &QEventLoop::quit);
        waiting.exec();
    };
    rest();
    EXPECT_FALSE(popup->isVisible()); // the completed word is not offered again
    // Typing on hides what no longer fits; Enter then runs the line.
    typeText(QStringLiteral(" /VALUE,\\DB_APP,Lang"));
    EXPECT_FALSE(popup->isVisible());
    press(Qt::Key_Return);
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_EQ(table->model()->index(table->model()->rowCount() - 1, 0).data().toString(), QStringLiteral("Eng"));
    // Any key that changes the word or the caret takes the offer away, so Enter never replaces the line.
    for (const int key : {int(Qt::Key_Backspace), int(Qt::Key_Home), int(Qt::Key_Left)}) {
        typeText(QStringLiteral("VER KWD"));
        edit->OfferCompletions();
        ASSERT_TRUE(popup->isVisible());
        press(key);
        EXPECT_FALSE(popup->isVisible()) << key;
        line->clear();
    }
}

// The default group opens before the frame shows: the arrangement it was saved with comes back when
// the studio starts again.
TEST_F(MainFrame, DefaultGroupArrangementSurvivesARestart) {
    ASSERT_EQ(SendLineAsHost(u"KWToolBar /Hide,ToolBar_Standard"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWProjectGroup /Save"), 0);
    studio.End();

    CStudioFrontEnd again{false};
    CKWMainApp restarted{again};
    again.SetApplication(&restarted);
    ASSERT_EQ(restarted.Start({CKWStr(u"/C")}), 0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // the posted toolbar visibility
    auto* standard = again.Frame()->findChild<QToolBar*>(QStringLiteral("ToolBar_Standard"));
    ASSERT_NE(standard, nullptr);
    EXPECT_TRUE(standard->isHidden());
    CKWStr mark;
    SendLineAsHost(u"KWMainMenu /CheckMark,ViewToolbar_ToolBar_Standard", &mark);
    EXPECT_EQ(mark.Text(), u"OFF");
    restarted.End();
}

// The project tree docks at the left at start-up and shows the group, its projects (the current one
// bold) with their folders and files; a folder's menu is enabled as its conditions say.
TEST_F(MainFrame, ProjectTreeShowsTheGroupsProjects) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    const std::u16string folder = Utf8ToUtf16(std::getenv("HOME")) + u"/projects";
    QDir().mkpath(ToQString(CKWStr(folder)));
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Blinky,/Path=" + folder + u",/Series=KM32").c_str()), 0);
    script->answers.push_back({CScriptedPrompt::Answer::How::Button, u"No(&N)", {}}); // the group is saved later
    ASSERT_EQ(SendLineAsHost((u"KWProject /CreateAdd,/Template=Empty,Other,/Path=" + folder + u",/Series=KM32").c_str()), 0);
    script->answers.clear();
    CKWProjectRecord* blinky = nullptr;
    for (const auto& record : CKWProjectManager::Instance().Records())
        if (KWDatabase().GetKeyName(record->projectKey) == CKWStr(u"Blinky"))
            blinky = record.get();
    ASSERT_NE(blinky, nullptr);
    CKWSourceFiles files(*blinky);
    const int32_t root = files.EnsureRoots();
    const int32_t drivers = files.AddFolder(root, CKWStr(u"Drivers"));
    const int32_t uartKey = files.Add(CKWStr(u"./uart.c"), files.FolderIdOf(drivers), u"").dsid;
    files.Add(CKWStr(u"./main.c"), files.FolderIdOf(root), u"");
    ASSERT_EQ(SendLineAsHost(u"KWProject /Change,Blinky"), 0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // the posted show of the tree
    QMainWindow* frame = frontEnd.Frame();
    frame->resize(1000, 700);
    frame->show();
    auto* dock = frame->findChild<QDockWidget*>(QStringLiteral("ProjectTree"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(frame->dockWidgetArea(dock), Qt::LeftDockWidgetArea);
    auto* tree = dynamic_cast<CDBTreeView*>(dock);
    ASSERT_NE(tree, nullptr);
    CTreeViewForm* form = tree->Form();
    form->expandAll();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        form->expandAll(); // children are fetched as their parents open
    }
    const QAbstractItemModel* model = form->model();
    QStringList rows;
    QString bold;
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            rows << QString(depth * 2, u' ') + index.data().toString();
            if (index.data(CKWTreeWindowModel::BoldRole).toBool())
                bold = index.data().toString();
            walk(index, depth + 1);
        }
    };
    walk({}, 0);
    const QString shown = rows.join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("  Blinky"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("  Other"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Drivers"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("uart.c"))) << shown.toStdString();
    EXPECT_LT(shown.indexOf(QStringLiteral("Drivers")), shown.indexOf(QStringLiteral("uart.c")));
    EXPECT_EQ(bold, QStringLiteral("Blinky"));

    // A script selecting a node closed away: its folders open, the view selects it.
    form->collapseAll();
    CKWStr selectScript(u"$SetItemState(");
    selectScript.AppendInt(uartKey);
    selectScript += u", \"select\")";
    tree->Control().RunNodeScript(selectScript, nullptr, u"test");
    EXPECT_EQ(form->currentIndex().data().toString(), QStringLiteral("uart.c"));
    EXPECT_TRUE(form->isExpanded(form->currentIndex().parent()));
    EXPECT_TRUE(form->isExpanded(form->currentIndex().parent().parent()));
    form->expandAll();

    // The menu of the folder "Drivers": deleting and renaming a folder are there and enabled.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("Drivers"), 1,
                                               Qt::MatchRecursive | Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    form->setCurrentIndex(found.front());
    CTreeViewControl& control = tree->Control();
    control.SetHitNode(control.FindBySerial(found.front().data(CKWTreeWindowModel::SerialRole).toUInt()));
    QMenu menu;
    tree->FillMenu(menu);
    QStringList enabled, greyed;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            (action->isEnabled() ? enabled : greyed) << action->text();
    // A folder below a root may be renamed and deleted and takes files and folders; building waits
    // for a build component, which does not serve yet.
    for (const char* item : {"Add Folder...", "Rename Folder...", "Delete Folder"})
        EXPECT_TRUE(enabled.contains(QString::fromLatin1(item))) << item << ": " << enabled.join(u'|').toStdString();
    // The view choices exclude each other: each sub-menu's choices form one group with one checked.
    int groups = 0;
    const std::function<void(const QMenu&)> checkChoices = [&](const QMenu& within) {
        for (const QAction* action : within.actions()) {
            if (action->menu() != nullptr) {
                checkChoices(*action->menu());
                continue;
            }
            const QActionGroup* group = action->actionGroup();
            if (group == nullptr || group->actions().front() != action)
                continue;
            ++groups;
            EXPECT_TRUE(group->isExclusive());
            EXPECT_EQ(group->actions().size(), 3) << within.title().toStdString();
            EXPECT_NE(group->checkedAction(), nullptr) << within.title().toStdString();
        }
    };
    checkChoices(menu);
    EXPECT_EQ(groups, 2); // how files are shown, and (a sub-menu further) their order
    EXPECT_TRUE(frame->grab().save(ScreenshotPath(QStringLiteral("project-tree.png"))));
    SetKWPrompt(nullptr);
}

} // namespace
