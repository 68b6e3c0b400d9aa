// A list window on the screen (offscreen platform): a dump of 2^32 rows reached at its end by the
// scroll bar, Ctrl+End and $SetTopLine with exact line steps from there; changed and marked ranges,
// the cell cursor and the greyed state as the user sees them (screenshots list-marks.png and
// list-marks-greyed.png); a text field on the window's toolbar.
#include "support/HostFixture.h"
#include "support/Screenshots.h"

#include "TestWindowDefinition.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/ui/ViewList.h"
#include "services/KWScriptEngine.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include <string>

namespace {

constexpr int64_t kRows = int64_t(1) << 32;

class ListView : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWTestRows", u"KWAddCmdLog"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        application = std::make_unique<QApplication>(argc, argv);
        // Rows by number: row n has the index n and the content "row n" (or what the test set for it).
        recorder->OnRequest(u"KWTestRows", [this](const char16_t* arguments, CKWStr&) {
            const CKWTokenList words(arguments, 0, u',');
            const int64_t first = std::stoll(Utf16ToUtf8(words.GetToken(0)));
            const int64_t count = std::stoll(Utf16ToUtf8(words.GetToken(1)));
            const int32_t info = control->LineInfoKey();
            int32_t delivered = 0;
            for (int64_t n = first; n < std::min(first + count, kRows); ++n, ++delivered) {
                const std::u16string number = Utf8ToUtf16(std::to_string(n));
                const auto own = contents.find(n);
                db.AddValue(info, u"Type", u"Row");
                db.AddValue(info, u"Content", own != contents.end() ? own->second.c_str() : (u"row " + number).c_str());
                db.AddValue(info, u"Index", number.c_str());
                db.AddValue(info, u"Marks", n == 2 ? u"0,3" : u"");
            }
            rowsRead += delivered;
            db.SetInt(info, u"Count", delivered);
            db.SetValue(info, u"Total", Utf8ToUtf16(std::to_string(kRows)).c_str());
            return 0;
        });
    }
    void TearDown() override {
        view.reset();
        control.reset();
        application.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    // A window over the rows, shown 300 pixels high.
    void Show(KWTestValues more = {}, std::initializer_list<KWTestValues> menuItems = {}) {
        const KWTestWindowDefinition definition(u"RowWin");
        const int32_t table = definition.Table(
            u"ListViewTable", {{u"DefaulLineID", u"0"}, {u"GetLine", u"$Command(\"KWTestRows \" . $line . \",\" . $count)"},
                               {u"scroll", u"if ($offset == \"true\") { $top = $top + $scrollPos } else { $top = $scrollPos }\n"
                                           u"$last = 4294967296 - $visibleLines\n"
                                           u"if ($top > $last) { $top = $last }\nif ($top < 0) { $top = 0 }\n$SetTopLine($top)"}});
        for (const auto& [name, value] : more)
            db.SetValue(table, name, value);
        definition.Row(definition.Table(u"ColumnTable"), {{u"CaptionID", u"Row"}});
        if (menuItems.size() > 0) {
            const int32_t menu = definition.Table(u"ListGUIMenuTable");
            for (const KWTestValues& item : menuItems)
                definition.Row(menu, item);
        }
        const int32_t toolBar = definition.Table(u"toolBarTable");
        definition.Row(toolBar, {{u"Type", u"Edit"}, {u"Width", u"12"}, {u"CaptionID", u"Address"},
                                 {u"OnClickScript", u"$jumped = $param\n$SetTopLine($param)"}});
        control = std::make_unique<CDynamicListControl>(CKWStr(u"RowWin"), definition.Key());
        view = std::make_unique<CViewList>(*control, nullptr);
        view->resize(420, 300);
        view->show();
        QApplication::processEvents();
    }
    QString ShownRow(int row) const { return view->Table()->model()->index(row, 0).data().toString(); }
    QString LastShownRow() const { return ShownRow(view->Table()->model()->rowCount() - 1); }

    int argc = 1;
    char name[8] = "kwtest";
    char* argv[1] = {name};
    std::unique_ptr<QApplication> application;
    std::unique_ptr<CDynamicListControl> control;
    std::unique_ptr<CViewList> view;
    std::map<int64_t, std::u16string> contents;
    int64_t rowsRead = 0;
};

TEST_F(ListView, TheLastOfTwoToThe32RowsIsReachedAndStepsStayExact) {
    Show();
    const int32_t visible = control->VisibleLines();
    ASSERT_GT(visible, 3);
    const int64_t lastTop = kRows - visible;
    EXPECT_EQ(ShownRow(0), QStringLiteral("row 0"));
    EXPECT_EQ(control->LineCount(), kRows);
    QScrollBar* bar = view->ScrollBar();
    const int64_t readBefore = rowsRead;

    // Dragging the thumb to the end shows the last page.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(control->Top(), lastTop);
    EXPECT_EQ(LastShownRow(), QStringLiteral("row 4294967295"));
    EXPECT_EQ(bar->value(), bar->maximum());
    // A line up and a line down from there, a page up: one line, one page, exactly.
    const struct {
        QAbstractSlider::SliderAction action;
        int64_t top;
    } steps[] = {{QAbstractSlider::SliderSingleStepSub, lastTop - 1},
                 {QAbstractSlider::SliderSingleStepAdd, lastTop},
                 {QAbstractSlider::SliderSingleStepAdd, lastTop},
                 {QAbstractSlider::SliderPageStepSub, lastTop - visible},
                 {QAbstractSlider::SliderPageStepAdd, lastTop}};
    for (const auto& step : steps) {
        bar->triggerAction(step.action);
        EXPECT_EQ(control->Top(), step.top) << step.action;
        EXPECT_EQ(ShownRow(0).toStdString(), "row " + std::to_string(step.top));
    }
    // The middle of the bar is the middle of the rows.
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() / 2);
    bar->setSliderDown(false);
    EXPECT_NEAR(double(control->Top()), double(lastTop) / 2, double(kRows) / bar->maximum() + 1);

    // Ctrl+Home, Ctrl+End.
    QTest::keyClick(view->Table(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(control->Top(), 0);
    QTest::keyClick(view->Table(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(control->Top(), lastTop);
    EXPECT_EQ(LastShownRow(), QStringLiteral("row 4294967295"));
    // Only the pages shown were read.
    EXPECT_LE(rowsRead - readBefore, 12 * visible);

    // $SetTopLine past 2^31 (the window's script keeps its top), and a page down from it.
    control->RunScript(CKWStr(u"$top = 4294967000\n$SetTopLine($top)"), u"test");
    EXPECT_EQ(control->Top(), 4294967000);
    EXPECT_EQ(ShownRow(0), QStringLiteral("row 4294967000"));
    EXPECT_EQ(bar->value(), int(int64_t(4294967000) * bar->maximum() / lastTop));
    QTest::keyClick(view->Table(), Qt::Key_PageDown);
    EXPECT_EQ(control->Top(), 4294967000 + visible);
}

// Red changed text, a yellow marked range and the cell cursor; greyed, the text loses its colours
// and the marks keep their backgrounds.
TEST_F(ListView, ChangedMarkedAndGreyedAsTheUserSeesThem) {
    Show({{u"ChangeColor", u"1"}});
    control->SetCellCursor(KWCellCursor{1, 4, 1});
    contents[0] = u"row 0 changed";
    control->RefreshComparing();
    ASSERT_EQ(control->Line(0)->changed, (std::vector<KWTextRange>{{5, 8}}));
    ASSERT_EQ(control->Line(2)->marks, (std::vector<KWTextRange>{{0, 3}}));
    const QAbstractItemModel* model = view->Table()->model();
    const QVariantList cursor = model->index(1, 0).data(CKWListWindowModel::MarkRunsRole).toList();
    ASSERT_EQ(cursor.size(), 1);
    EXPECT_EQ(cursor[0].toList().value(2).toString(), QStringLiteral("Cursor"));
    view->resize(300, 140);
    QApplication::processEvents();
    const auto count = [](const QImage& image, auto&& match) {
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pixels += match(QColor(image.pixel(x, y))) ? 1 : 0;
        return pixels;
    };
    const auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    const auto yellow = [](const QColor& c) { return c.red() > 230 && c.green() > 230 && c.blue() < 40; };
    const QImage shown = view->grab().toImage();
    EXPECT_TRUE(shown.save(ScreenshotPath(QStringLiteral("list-marks.png"))));
    EXPECT_GT(count(shown, red), 5);
    EXPECT_GT(count(shown, yellow), 20);
    control->SetGreyed(true);
    QApplication::processEvents();
    const QImage greyed = view->grab().toImage();
    EXPECT_TRUE(greyed.save(ScreenshotPath(QStringLiteral("list-marks-greyed.png"))));
    EXPECT_EQ(count(greyed, red), 0);
    EXPECT_GT(count(greyed, yellow), 20);
}

// The toolbar's text field: as wide as its Width in characters, its hint, and Enter hands the text to
// its script.
TEST_F(ListView, AToolbarTextFieldRunsItsScriptOnEnter) {
    Show();
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("ToolBarField0"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Address"));
    EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("000000000000")));
    QTest::keyClicks(field, QStringLiteral("3000000000"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(control->Scope().GetVar(u"$jumped").Text(), u"3000000000");
    EXPECT_EQ(control->Top(), 3000000000);
    EXPECT_EQ(ShownRow(0), QStringLiteral("row 3000000000"));
}

// A menu item's key runs it while the table has the focus, its text read as the main menu's keys are:
// "Enter" is the Return key, and the keypad's Enter too.
TEST_F(ListView, AMenuItemsKeyRunsItWhileTheTableHasTheFocus) {
    Show({}, {{{u"PopupMenuID", u"1"}, {u"CaptionID", u"Change"}, {u"OnClickScript", u"$ran = \"change\""}, {u"short", u"Enter"}},
              {{u"PopupMenuID", u"1"}, {u"CaptionID", u"Set PC"}, {u"OnClickScript", u"$ran = \"pc\""}, {u"short", u"Ctrl+Shift+F10"}},
              {{u"PopupMenuID", u"1"}, {u"CaptionID", u"Next"}, {u"OnClickScript", u"$ran = \"next\""}, {u"short", u"F3"}}});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char16_t* ran;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, u"change"},
        {Qt::Key_Enter, Qt::KeypadModifier, u"change"},
        {Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, u"pc"},
        {Qt::Key_F3, Qt::NoModifier, u"next"},
        {Qt::Key_F10, Qt::ControlModifier, u""},
        {Qt::Key_Return, Qt::ControlModifier, u""},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(QKeySequence(key.key | key.modifiers).toString().toStdString());
        control->Scope().SetVar(u"$ran", u"");
        QTest::keyClick(view->Table(), key.key, key.modifiers);
        EXPECT_EQ(control->Scope().GetVar(u"$ran").Text(), key.ran);
    }
}

} // namespace
