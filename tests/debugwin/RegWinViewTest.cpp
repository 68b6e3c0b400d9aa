// The register window and its flag dialog on the offscreen platform: the dialog's boxes follow the
// model and OK hands the ticks back (screenshot flag-dialog.png); the window with all its columns after
// a step that changed a register (screenshot register-window.png).
#include "RegWinFixture.h"

#include "debugwin/ui/ChangeFlagsDlg.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/ui/ViewList.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>

namespace {

class RegWinView : public RegWinFixture {
protected:
    // The QApplication is made before the fixture builds its windows. In TearDown it is dropped
    // only after the fixture's teardown and a last processEvents, so pending events still find it.
    void SetUp() override {
        application = std::make_unique<QApplication>(argc, argv);
        RegWinFixture::SetUp();
    }
    void TearDown() override {
        RegWinFixture::TearDown();
        QApplication::processEvents();
        application.reset();
    }

private:
    // Qt needs argc and argv to outlive the QApplication, so they live as members; name holds the
    // twelve letters and the terminating zero.
    int argc = 1;
    char name[13] = "regwin_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

// The dialog shows a box for each item of the model, ticked as the target's flags are, and names
// the unshown Q in its "kept" label. Ticking Z and clicking ok writes the ticks back into the
// model, so Letters becomes "NZCQ".
TEST_F(RegWinView, TheFlagDialogTicksTheSetFlagsAndOkHandsTheTicksBack) {
    CChangeFlagsModel model;
    model.Take(u"NZCVQ", u"N-C-Q");
    auto dialog = std::make_unique<CKWChangeFlagsDlg>(model);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change Flags"));
    QStringList boxes;
    for (QCheckBox* box : dialog->Boxes())
        boxes << box->text() + (box->isChecked() ? QStringLiteral(" +") : QString());
    EXPECT_EQ(boxes, (QStringList{QStringLiteral("N (Negative flag) +"), QStringLiteral("Z (Zero flag)"),
                                  QStringLiteral("C (Carry flag) +"), QStringLiteral("V (Overflow flag)")}));
    auto* kept = dialog->findChild<QLabel*>(QStringLiteral("kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->text().endsWith(QStringLiteral("Q (Sticky saturation flag)")));
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("flag-dialog.png"))));

    dialog->Boxes()[1]->setChecked(true);
    dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(model.Letters().Text(), u"NZCQ");

    // Cancel leaves the model's ticks as the target has them.
    CChangeFlagsModel untouched;
    untouched.Take(u"NZCVQ", u"N-C-Q");
    CKWChangeFlagsDlg cancelled(untouched);
    // Cancel hands nothing back, so unticking N here leaves the model at "NCQ".
    cancelled.Boxes()[0]->setChecked(false);
    cancelled.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_EQ(untouched.Letters().Text(), u"NCQ");
}

TEST_F(RegWinView, TheWindowShowsEveryColumnAndTheValueAStepChanged) {
    // The three columns are switched on by script before the window is shown, so Show sends them
    // on and the view has five columns.
    for (const char16_t* column : {u"DECDISP", u"MEMDISP", u"SYMDISP"})
        Script((u"$RegScript(SetColumn, true, " + std::u16string(column) + u")").c_str());
    QMainWindow frame;
    frame.resize(640, 320);
    ASSERT_TRUE(sock->Show(u"RegWin"));
    // frame is the view's Qt parent and deletes it with itself.
    auto* view = new CViewList(*window, &frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, view);
    frame.show();
    QApplication::processEvents();
    EXPECT_EQ(view->Model()->columnCount(), 5);

    // A step: r1 and the flags changed.
    running = true;
    Notify(u"KWNotifyTargetRun");
    running = false;
    registers[1].second = 0x2B;
    flags = u"-ZC--";
    Notify(u"KWNotifyTargetStop");
    view->Reload();
    QApplication::processEvents();
    // Columns run name, hex, decimal, memory, symbol, as in the lines' content. (1,1) is r1's new
    // value, (2,3) the memory cell the fixture gives r2, and (4,4) pc's symbol.
    const QModelIndex r1 = view->Model()->index(1, 1);
    EXPECT_EQ(r1.data().toString(), QStringLiteral("0000002B"));
    EXPECT_EQ(view->Model()->index(2, 3).data().toString(), QStringLiteral("0000002A"));
    EXPECT_EQ(view->Model()->index(4, 4).data().toString(), QStringLiteral("main+4"));
    EXPECT_TRUE(frame.grab().save(ScreenshotPath(QStringLiteral("register-window.png"))));
}

} // namespace
