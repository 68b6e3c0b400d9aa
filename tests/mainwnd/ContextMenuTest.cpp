// Context menus run in a loop of their own. The helper alone: what an item does runs after the loop
// and only while the menu's owner lives, and work waiting for unwinding waits for the loop. Then each
// context menu of the studio: the studio told to end while the menu is open stays until the menu's
// loop has ended, and a window that goes under its own menu takes the menu with it (a fault here is
// a use after free or a double free, which the sanitizers of the dev build report).
#include "StudioWindowFixture.h"

#include "support/ScriptedPrompt.h"

#include "cmdwin/ui/MacroWindow.h"
#include "core/KWUnicode.h"
#include "frameworks/ui/DBTreeView.h"
#include "frameworks/ui/TreeViewForm.h"
#include "frameworks/ui/ViewList.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"
#include "services/KWPrompt.h"
#include "services/ui/GuardedMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The helper on a bare window: the menu is opened and, while its loop runs, used through the timers
// the test arms before.
class GuardedMenu : public testing::Test {
protected:
    // Runs a menu for owner with the given items; answers what RunContextMenu answered.
    bool Run(QMenu* menu) { return RunContextMenu(owner, menu, QPoint(10, 10)); }
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    // What happens at the given time while the menu is open.
    void While(int ms, std::function<void()> step) { QTimer::singleShot(ms, &application, std::move(step)); }

    int argc = 1;
    char name[16] = "guarded_menu";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    QPointer<QWidget> owner = new QWidget;
    std::vector<std::string> journal;

    void TearDown() override { delete owner.data(); }
};

// Radios of a group chosen with the arrow keys or their mnemonic: the item acts once, after the loop,
// with its check changed once.
TEST_F(GuardedMenu, ItemActsOnceAfterTheLoop) {
    struct Case {
        const char* name;
        std::function<void(QMenu&)> choose; // runs while the menu is open
        int item;                           // the item that must act, checked by it
    };
    const std::vector<Case> cases = {
        {"second item with the keys", [](QMenu& menu) {
             QTest::keyClick(&menu, Qt::Key_Down);
             QTest::keyClick(&menu, Qt::Key_Down);
             QTest::keyClick(&menu, Qt::Key_Return);
         }, 1},
        {"third item, its first letter", [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_T); }, 2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        journal.clear();
        owner->show();
        auto* menu = new QMenu;
        auto* group = new QActionGroup(menu);
        for (int i = 0; i < 3; ++i) {
            QAction* item = menu->addAction(i == 2 ? QStringLiteral("&Third") : QStringLiteral("item %1").arg(i));
            item->setCheckable(true);
            item->setChecked(i == 0);
            group->addAction(item);
            QObject::connect(item, &QAction::triggered, [this, i](bool checked) {
                journal.push_back("item " + std::to_string(i) + (checked ? " checked" : " unchecked") +
                                  (OpenMenu() != nullptr ? " inside the loop" : ""));
            });
        }
        const QPointer<QMenu> shown(menu);
        While(50, [&] {
            if (QMenu* open = OpenMenu())
                each.choose(*open);
        });
        While(2000, [] {
            if (QMenu* open = OpenMenu())
                open->close(); // nothing chosen: the case fails below
        });
        EXPECT_TRUE(Run(menu));
        EXPECT_EQ(journal, (std::vector<std::string>{"item " + std::to_string(each.item) + " checked"}));
        EXPECT_TRUE(shown.isNull()); // freed
    }
}

// The owner gone under the loop takes the menu with it; nothing of either is touched afterwards, and
// no item acts.
TEST_F(GuardedMenu, OwnerGoneUnderTheLoopLeavesNothingToAct) {
    auto* menu = new QMenu;
    QObject::connect(menu->addAction(QStringLiteral("item")), &QAction::triggered, [this] { journal.push_back("acted"); });
    const QPointer<QMenu> shown(menu);
    While(50, [this] { owner->deleteLater(); });
    While(100, [] {
        if (QMenu* open = OpenMenu())
            QTest::keyClick(open, Qt::Key_Return); // too late: the menu went with its owner
    });
    While(2000, [] {
        if (QMenu* open = OpenMenu())
            open->close();
    });
    EXPECT_FALSE(Run(menu));
    EXPECT_TRUE(owner.isNull());
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(journal.empty());
}

// Work handed to PostWhenUnwound while the menu is open runs once its loop has ended.
TEST_F(GuardedMenu, UnwoundWorkWaitsForTheLoop) {
    auto* menu = new QMenu;
    menu->addAction(QStringLiteral("item"));
    While(50, [this] {
        CKWMessagePump::Instance().PostWhenUnwound([this] {
            journal.push_back(OpenMenu() != nullptr ? "ran under the menu" : "ran after the menu");
        });
    });
    While(300, [this] {
        journal.push_back("menu still open");
        if (QMenu* open = OpenMenu())
            open->close();
    });
    Run(menu);
    QTimer::singleShot(50, &application, [] { QCoreApplication::exit(0); });
    application.exec();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu still open", "ran after the menu"}));
}

// A tool button's drop-down runs in Qt's own loop inside the press: work waiting for unwinding waits
// for it as well.
TEST_F(GuardedMenu, ToolButtonDropDownCountsAsNesting) {
    auto* button = new QToolButton(owner);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(new QMenu(button));
    button->menu()->addAction(QStringLiteral("item"));
    button->resize(60, 24);
    HoldNestingWhilePressed(button);
    owner->show();
    While(50, [this] {
        CKWMessagePump::Instance().PostWhenUnwound([this] {
            journal.push_back(OpenMenu() != nullptr ? "ran under the menu" : "ran after the menu");
        });
    });
    While(300, [this] {
        journal.push_back(OpenMenu() != nullptr ? "menu open" : "no menu");
        if (QMenu* open = OpenMenu())
            open->close();
    });
    While(600, [] { QCoreApplication::exit(0); });
    While(0, [button] { QTest::mousePress(button, Qt::LeftButton, {}, QPoint(button->width() - 3, 12)); });
    application.exec();
    EXPECT_EQ(journal, (std::vector<std::string>{"menu open", "ran after the menu"}));
}

// The studio with its window: each context menu is opened, and the studio is told to end while it is open.
class ContextMenuClose : public MainFrame {
protected:
    // open sends the event that asks for the menu and returns once the menu's loop has ended. While the
    // menu is open, request asks the studio to end; the frame must still be there when the loop has
    // ended, and go afterwards.
    void CloseWhileOpen(const std::function<void()>& open, const std::function<void()>& request) {
        bool menuWasOpen = false;
        bool frameWhileOpen = false;
        bool frameAfterTheLoop = false;
        QTimer::singleShot(0, &application, [&] {
            QTimer::singleShot(100, &application, request);
            QTimer::singleShot(600, &application, [&] {
                QWidget* menu = QApplication::activePopupWidget();
                menuWasOpen = qobject_cast<QMenu*>(menu) != nullptr;
                frameWhileOpen = frontEnd.Frame() != nullptr;
                if (menu != nullptr)
                    menu->close();
            });
            open();
            frameAfterTheLoop = frontEnd.Frame() != nullptr;
        });
        EXPECT_EQ(application.exec(), 0);
        EXPECT_TRUE(menuWasOpen);
        EXPECT_TRUE(frameWhileOpen);
        EXPECT_TRUE(frameAfterTheLoop);
        EXPECT_EQ(frontEnd.Frame(), nullptr);
    }

    static void RemoteExit() { SendLineAsHost(u"KWExit /Silent"); }

    // The context-menu event a right click on widget at position gives.
    static void RightClick(QWidget* widget, const QPoint& position) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, position, widget->mapToGlobal(position));
        QApplication::sendEvent(widget, &click);
    }

    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = QDir::homePath() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    template <typename Window>
    static Window* TopLevel() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<Window*>(widget); window != nullptr && window->isVisible())
                return window;
        return nullptr;
    }
};

TEST_F(ContextMenuClose, ListWindowMenuWithTheCloseBox) {
    ASSERT_EQ(SendLineAsHost(u"KWDBKeyWinSetKey \\DB_GuiDef\\KWV5Manifest\\GUI\\WINDOW"), 0);
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(dock, nullptr);
    QApplication::processEvents();
    QTableView* table = dock->Table();
    const QPoint cell = table->visualRect(table->model()->index(0, 0)).center();
    CloseWhileOpen([&] { RightClick(table->viewport(), cell); }, [this] { frontEnd.Frame()->close(); });
}

TEST_F(ContextMenuClose, ListWindowMenuWithRemoteExit) {
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DBKeyWin"), 0);
    auto* dock = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("DBKeyWin"));
    ASSERT_NE(dock, nullptr);
    QApplication::processEvents();
    QTableView* table = dock->Table();
    CloseWhileOpen([&] { RightClick(table->viewport(), QPoint(5, 5)); }, &RemoteExit);
}

TEST_F(ContextMenuClose, ProjectTreeMenu) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    SetKWPrompt(std::move(prompt));
    const std::u16string folder = Utf8ToUtf16(QDir::homePath().toStdString()) + u"/projects";
    QDir().mkpath(QString::fromStdU16String(folder));
    ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Blinky,/Path=" + folder + u",/Series=KM32").c_str()), 0);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // the posted show of the tree
    auto* tree = dynamic_cast<CDBTreeView*>(frontEnd.Frame()->findChild<QDockWidget*>(QStringLiteral("ProjectTree")));
    ASSERT_NE(tree, nullptr);
    CTreeViewForm* form = tree->Form();
    form->expandAll();
    QApplication::processEvents();
    const QModelIndex project = form->model()->index(0, 0);
    ASSERT_TRUE(project.isValid());
    const QPoint node = form->visualRect(project).center();
    CloseWhileOpen([&] { RightClick(form->viewport(), node); }, &RemoteExit);
    SetKWPrompt(nullptr);
}

TEST_F(ContextMenuClose, DocumentTabMenu) {
    const QString path = WriteFile(QStringLiteral("tab.c"), "int main(void) { return 0; }\n");
    ASSERT_EQ(SendLineAsHost(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path).toStdU16String().c_str()), 0);
    auto* tabs = frontEnd.Frame()->DocumentArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    const QPoint tab = tabs->tabRect(0).center();
    CloseWhileOpen([&] { RightClick(tabs, tab); }, &RemoteExit);
}

TEST_F(ContextMenuClose, MacroWindowMenu) {
    ASSERT_EQ(SendLineAsHost(u"KWMacroWin /ShowWin"), 0);
    QApplication::processEvents();
    auto* window = TopLevel<CMacroWindow>();
    ASSERT_NE(window, nullptr);
    auto* editor = window->findChild<QPlainTextEdit*>(QStringLiteral("editor"));
    ASSERT_NE(editor, nullptr);
    CloseWhileOpen([&] { RightClick(editor->viewport(), QPoint(5, 5)); }, &RemoteExit);
}

// The macro window closed (and so deleted) while its own menu is open: the menu goes with it, and the
// studio goes on.
TEST_F(ContextMenuClose, MacroWindowClosedUnderItsMenu) {
    ASSERT_EQ(SendLineAsHost(u"KWMacroWin /ShowWin"), 0);
    QApplication::processEvents();
    QPointer<CMacroWindow> window = TopLevel<CMacroWindow>();
    ASSERT_NE(window, nullptr);
    auto* editor = window->findChild<QPlainTextEdit*>(QStringLiteral("editor"));
    bool menuWasOpen = false;
    QTimer::singleShot(0, &application, [&] {
        QTimer::singleShot(100, &application, [&] {
            menuWasOpen = qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
            window->close();
        });
        QTimer::singleShot(600, &application, [] {
            if (QWidget* menu = QApplication::activePopupWidget())
                menu->close();
        });
        RightClick(editor->viewport(), QPoint(5, 5));
        QTimer::singleShot(50, &application, &RemoteExit);
    });
    EXPECT_EQ(application.exec(), 0);
    EXPECT_TRUE(menuWasOpen);
    EXPECT_TRUE(window.isNull());
}

} // namespace
