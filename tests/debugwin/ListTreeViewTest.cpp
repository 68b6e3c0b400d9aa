// A list-tree window docked on the offscreen platform over a stand-in control: what it shows (columns,
// checks, colours, its toolbar, a picture), and what it forwards (openings, the popup and its keys,
// Delete, copy, F1, double clicks, column widths).
#include "ListTreeStandIn.h"

#include "support/HostFixture.h"
#include "support/Screenshots.h"

#include "debugwin/listtree/ListTreeModel.h"
#include "debugwin/ui/ListTreeForm.h"
#include "debugwin/ui/ListTreeView.h"
#include "debugwin/watch/WatchActions.h"
#include "debugwin/watch/WatchCtrl.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace {

class ListTreeView : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        application = std::make_unique<QApplication>(argc, argv);
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->resize(560, 300);
        control.popup = {{41000, u"Add_watch_setting", u"Ctrl+W", {}, false},
                         {41002, u"Delete_watch_setting", u"Delete", {}, false},
                         {0, {}, {}, {}, true},
                         {0, u"Symbol_radix", {}, {{41020, u"Decimal_display", {}, {}, false}, {41021, u"Hexadecimal_display", {}, {}, false}}, false}};
        control.disabledId = 41000;
        control.checkedId = 41021;
        control.toolbar = {{41000, u"list-add", u"Add_watch_setting"}};
        control.Top(1, u"ticks_ms", u"1234", true);
        KWLTNode& nested = control.Top(2, u"nested", u"{...}", true, 3);
        nested.texts[2] = CKWStr(u"the struct");
        control.Top(3, u"big", u"[10000]", false, 2).grey = true;
        control.Roots()[0]->changed = true;
        view = new CListTreeView(control, mainWindow.get());
        mainWindow->addDockWidget(Qt::TopDockWidgetArea, view);
        mainWindow->show();
        QApplication::processEvents();
        control.journal->clear();
    }
    void TearDown() override {
        mainWindow.reset();
        QApplication::processEvents();
        application.reset();
        HostFixture::TearDown();
    }
    CListTreeForm& Form() const { return *view->Form(); }
    QModelIndex Cell(int row, int column, const QModelIndex& parent = {}) { return control.Model().index(row, column, parent); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Form().setFocus();
        QTest::keyClick(&Form(), Qt::Key(key), modifiers);
    }

    CListTreeStandIn control;
    std::unique_ptr<QMainWindow> mainWindow;
    CListTreeView* view = nullptr;

private:
    int argc = 1;
    char name[16] = "debugwin_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TEST_F(ListTreeView, ShowsTheNodesAndOpensThemWithTheControl) {
    EXPECT_EQ(view->objectName(), QStringLiteral("StandIn")); // layouts find it by the window's name
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Stand-in window"));
    EXPECT_EQ(Form().header()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));

    // The view opens a row: the control builds its children once and has it open.
    Form().expand(Cell(1, 0));
    QApplication::processEvents();
    EXPECT_TRUE(control.Roots()[1]->expanded);
    EXPECT_EQ(control.Model().rowCount(Cell(1, 0)), 3);
    Form().collapse(Cell(1, 0));
    EXPECT_FALSE(control.Roots()[1]->expanded);
    Form().expand(Cell(1, 0));
    EXPECT_EQ(*control.journal, std::vector<std::u16string>{u"StandIn:BuildChildren nested"});

    // The control opens and closes a row: the view follows.
    control.Expand(*control.Roots()[2]);
    EXPECT_TRUE(Form().isExpanded(Cell(2, 0)));
    control.Collapse(*control.Roots()[1]);
    EXPECT_FALSE(Form().isExpanded(Cell(1, 0)));
    control.Expand(*control.Roots()[1]);
    EXPECT_TRUE(Form().isExpanded(Cell(1, 0)));
    // A rebuild of the whole list keeps what the control has open.
    control.SwapTops(0, 1);
    EXPECT_TRUE(Form().isExpanded(Cell(0, 0)));

    Form().setCurrentIndex(Cell(1, 2, Cell(0, 0)));
    QApplication::processEvents();
    EXPECT_TRUE(view->grab().save(ScreenshotPath(QStringLiteral("list-tree-window.png"))));
}

TEST_F(ListTreeView, ForwardsThePopupItsKeysAndTheMouse) {
    // The popup: translated names, shortcuts named, enabled and ticked as the control says.
    QMenu menu;
    Form().FillMenu(menu);
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), ToQString(CKWStrDic::Instance().Translate(u"Add_watch_setting")) + QStringLiteral("\tCtrl+W"));
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator());
    ASSERT_NE(items[3]->menu(), nullptr);
    const QList<QAction*> radix = items[3]->menu()->actions();
    ASSERT_EQ(radix.size(), 2);
    EXPECT_FALSE(radix[0]->isChecked());
    EXPECT_TRUE(radix[1]->isChecked());
    radix[0]->trigger();

    Form().setCurrentIndex(Cell(0, 0));
    control.journal->clear();
    Key(Qt::Key_Delete);               // the popup's own shortcut for Delete comes first
    Key(Qt::Key_W, Qt::ControlModifier); // named but disabled: nothing
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_F1);
    control.popup.erase(control.popup.begin() + 1); // without the popup's Delete the key is the control's
    Key(Qt::Key_Delete);
    const QPoint big = Form().visualRect(Cell(2, 1)).center();
    QTest::mouseClick(Form().viewport(), Qt::LeftButton, {}, big);
    QTest::mouseDClick(Form().viewport(), Qt::LeftButton, {}, big);
    EXPECT_EQ(*control.journal, (std::vector<std::u16string>{u"StandIn:PopupCommand 41002", u"StandIn:Copy", u"StandIn:Help",
                                                             u"StandIn:DeleteKey", u"StandIn:Selected big", u"StandIn:DoubleClicked big"}));
    EXPECT_EQ(control.SelectedNode(), control.Roots()[2].get());

    // The toolbar follows the customisation; a button runs its command.
    ASSERT_NE(view->ToolBar(), nullptr);
    EXPECT_TRUE(view->ToolBar()->isVisibleTo(view));
    EXPECT_FALSE(view->ToolBar()->actions()[0]->isEnabled());
    control.ShowToolbar(false);
    EXPECT_FALSE(view->ToolBar()->isVisibleTo(view));

    // A column widened by the user is kept by the control.
    Form().header()->resizeSection(1, 222);
    EXPECT_EQ(control.ColumnWidths()[1], 222);
}

// A grey (or changed) row, once selected, is drawn in the selection's text colour: its own colour on the
// selection's blue cannot be read.
TEST_F(ListTreeView, ASelectedGreyRowStaysReadable) {
    const QModelIndex grey = Cell(2, 1);
    const auto greyPixels = [&] {
        QApplication::processEvents();
        const QImage picture = Form().viewport()->grab(Form().visualRect(grey)).toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                count += (picture.pixel(x, y) & 0xFFFFFFu) == CListTreeModel::kGrey;
        return count;
    };
    ASSERT_GT(greyPixels(), 0) << "not selected, the value is grey";
    Form().selectionModel()->select(grey, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(greyPixels(), 0);
}

// The watch window's own toolbar, its pictures from the installation (a picture of the window).
TEST_F(ListTreeView, TheWatchWindowShowsItsToolbar) {
    std::unique_ptr<CWatchCtrl> watch = CWatchCtrl::WatchWin();
    OfferWatchActions(*watch);
    const char16_t* rows[][2] = {{u"ticks_ms", u"1234"}, {u"nested", u"{...}"}, {u"0x20000010", u"[4]"}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        KWLTNode& node = watch->AddTop(0, i);
        node.texts[0] = rows[i][0];
        node.texts[1] = rows[i][1];
        node.check = true;
    }
    mainWindow->removeDockWidget(view);
    auto* watchView = new CListTreeView(*watch, mainWindow.get());
    mainWindow->addDockWidget(Qt::TopDockWidgetArea, watchView);
    watchView->show();
    QApplication::processEvents();
    ASSERT_NE(watchView->ToolBar(), nullptr);
    const QList<QAction*> buttons = watchView->ToolBar()->actions();
    ASSERT_EQ(buttons.size(), 4);
    for (const QAction* button : buttons)
        EXPECT_FALSE(button->icon().isNull()) << button->text().toStdString();
    EXPECT_TRUE(watchView->grab().save(ScreenshotPath(QStringLiteral("watch-window-toolbar.png"))));
    delete watchView; // before its control
}

} // namespace
