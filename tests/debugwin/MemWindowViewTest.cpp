// The memory window and the RAM monitor docked on the offscreen platform, with pictures: one-byte
// hexadecimal rows from the recorder with a changed cell, and the RAM monitor with a marked one.
#include "MemWindowFixture.h"

#include "support/Screenshots.h"

#include "debugwin/MemChangeData.h"
#include "debugwin/ui/MemChangeDataDialog.h"
#include "debugwin/ui/MemSearchDialog.h"
#include "frameworks/ui/ViewList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

namespace {

class MemWindowView : public MemWindowFixture {
protected:
    // InstallPath points at the staged images. The Qt application is made after the fixture, and
    // then a 760 × 420 main window is shown.
    void SetUp() override {
        MemWindowFixture::SetUp();
        SetApp(u"InstallPath", CKWStr::FromUtf8(ProgramFolder() + "/../").c_str()); // the staged images
        application = std::make_unique<QApplication>(argc, argv);
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->resize(760, 420);
        mainWindow->show();
    }
    // The main window and its docked views go first, then pending events are processed, then the
    // application, and only then the fixture's windows.
    void TearDown() override {
        mainWindow.reset(); // the docked views go with it
        QApplication::processEvents();
        application.reset();
        MemWindowFixture::TearDown();
    }
    // The view is parented to the main window, which owns it, and docked at the top. The list is
    // then shown and reloaded, and events are processed so that it paints before any grab.
    CViewList* Dock(const char16_t* name) {
        auto* view = new CViewList(Window(name), mainWindow.get());
        mainWindow->addDockWidget(Qt::TopDockWidgetArea, view);
        EXPECT_TRUE(lists->Show(name));
        view->Reload();
        QApplication::processEvents();
        return view;
    }

    std::unique_ptr<QMainWindow> mainWindow;

private:
    // QApplication keeps references to argc and argv, so both live as members for as long as the
    // application does.
    int argc = 1;
    char name[16] = "debugwin_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TEST_F(MemWindowView, MemoryWindowShowsChangedCells) {
    CViewList* view = Dock(u"MemWin");
    recorder->Answer(u"KWCalc", 0, u"20000000");
    // The jump puts row 20000000 at the top, so 20000010 is the second visible line.
    ASSERT_EQ(Script(u"ToolBarJumpAddr, \"&ticks_ms\")"), u"true");
    Script(u"LeftUp)", {{u"$strPos", CKWStr(u"18")}, {u"$index", CKWStr(u"20000010")}});
    // After the stop, the refetch reads 0x55 in the fourth cell of row 20000010. The write at
    // 0x20000031 lands in a later row.
    memory[0x20000013] = 0x55; // the target stepped and wrote a cell
    memory[0x20000031] = 0x41;
    Script(u"TargetStop)");
    view->Reload();
    QApplication::processEvents();
    EXPECT_EQ(Window().VisibleLine(1)->content.Text().substr(0, 24), u"20000010 10 11 12 55 14 ");
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("memory-window.png"))));
}

TEST_F(MemWindowView, RamMonitorMarksChangedCells) {
    CViewList* view = Dock(u"RammonWin");
    // 0x22 is cell 2 of row 0x20, at 9 + 2 × 3 = 15. 0x35 is cell 5 of row 0x30, at 9 + 5 × 3 =
    // 24.
    marked = {0x22, 0x35};
    ASSERT_EQ(Script(u"Rammon, Modify)", {}, u"RammonWin"), u"true");
    view->Reload();
    QApplication::processEvents();
    EXPECT_EQ(LastSent(u"KWSETRAMMONWINMODE"), u"DB,/H,/C10,/M");
    // The cells at 0x22 and 0x35 are marked: the third cell of the third row, the sixth of the fourth.
    ASSERT_NE(Window(u"RammonWin").VisibleLine(3), nullptr);
    EXPECT_EQ(Window(u"RammonWin").VisibleLine(2)->marks, (std::vector<KWTextRange>{{15, 2}}));
    EXPECT_EQ(Window(u"RammonWin").VisibleLine(3)->marks, (std::vector<KWTextRange>{{24, 2}}));
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("ram-monitor.png"))));
}

// The dialogs hand what the user typed to their models.
TEST_F(MemWindowView, DialogsHandWhatWasTypedToTheirModels) {
    CMemDisplayMode mode;
    mode.SetUnitByName(u"2_byte_display");
    mode.SetRadixByName(u"Signed_decimal");
    recorder->Answer(u"KWMemRead", 0, u"0005");
    // The value 0005 read as two-byte signed decimal shows as "5".
    CMemChangeData model(mode, 0x20000010);
    ASSERT_TRUE(model.Read());
    CMemChangeDataDialog change(model, mainWindow.get());
    auto* value = change.findChild<QLineEdit*>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("5"));
    // Each OK moves on by one two-byte cell. The unedited OK writes nothing, and the edited one
    // writes -1 to 20000012 as 0xFFFF. The label then ends with the next address, 20000014.
    change.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); // not edited: on, unwritten
    EXPECT_TRUE(Sent(u"EW").empty());
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("-1"));
    change.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(Sent(u"EW"), std::vector<std::u16string>{u"20000012,0xFFFF"});
    EXPECT_TRUE(change.findChild<QLabel*>()->text().endsWith(QStringLiteral("20000014")));

    CMemSearchWin search;
    CMemSearchDialog find(search, mode, mainWindow.get());
    // The search value -2 and the second box's 4 become 0xFFFFFFFE,4. The checked box makes the
    // request backward, which Arguments turns into /BACKWARD.
    find.findChild<QComboBox*>()->setCurrentText(QStringLiteral("-2"));
    find.findChildren<QComboBox*>().at(1)->setCurrentText(QStringLiteral("4"));
    find.findChild<QCheckBox*>()->setChecked(true);
    QPushButton* findButton = nullptr;
    // The Find button is the button box's button with the accept role.
    for (QAbstractButton* button : find.findChild<QDialogButtonBox*>()->buttons())
        if (find.findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
            findButton = static_cast<QPushButton*>(button);
    ASSERT_NE(findButton, nullptr);
    findButton->click();
    ASSERT_TRUE(search.HasSearch());
    EXPECT_EQ(search.Arguments(0x100, search.Request().backward).Text(),
              u"0x00000100,0xFFFFFFFF,0xFFFFFFFE,4,/BACKWARD");
    EXPECT_EQ(find.result(), int(QDialog::Accepted));
}

} // namespace
