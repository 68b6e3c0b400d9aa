// The start dialog on the offscreen platform: its fixed size, a screenshot, controls inside and apart,
// the choices it enables; and the command line each choice becomes.
#include "mainwnd/ui/StartDialog.h"

#include "core/KWModuleFolder.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Five choice captions in a fixed order; only with withLast does the offer carry a last project,
// and the recent list then holds that one project.
KWStartOffer Offer(bool withLast) {
    KWStartOffer offer;
    offer.caption = u"Welcome to Kilnworks Studio";
    offer.choiceCaptions = {CKWStr(u"Open the last project(&L)"), CKWStr(u"Create a new project(&N)"),
                            CKWStr(u"Open an existing project(&O)"), CKWStr(u"Select a recent project(&S)"),
                            CKWStr(u"Import a V4 project(&I)")};
    offer.cancelCaption = u"Cancel";
    if (withLast) {
        offer.lastProject = u"/home/u/Blinky/Blinky.kwp5";
        offer.recentProjects = {offer.lastProject};
    }
    // The picture is found relative to the running program's folder.
    offer.picture = CKWStr::FromUtf8(ProgramFolder() + "/../Image/Splash2.bmp");
    return offer;
}

// QApplication needs argc and argv to stay valid while it lives, so they are locals declared
// before it.
TEST(StartDialog, FixedBoxWithItsControlsInsideAndApart) {
    int argc = 1;
    char name[] = "start_dialog_test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    CStartDialog dialog(Offer(true));
    dialog.show();
    QApplication::processEvents();
    // The dialog keeps a fixed 570 by 250 size.
    EXPECT_EQ(dialog.size(), QSize(570, 250));
    EXPECT_TRUE(dialog.grab().save(ScreenshotPath(QStringLiteral("start-dialog.png"))));

    // The five choices plus every push button in the dialog; the count of seven expects two
    // buttons.
    std::vector<QWidget*> controls(dialog.Choices().begin(), dialog.Choices().end());
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        controls.push_back(button);
    ASSERT_EQ(controls.size(), 7u);
    // Every control lies inside the dialog, and starting k at i + 1 tests each pair for overlap
    // only once.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(dialog.rect().contains(controls[i]->geometry())) << i;
        for (std::size_t k = i + 1; k < controls.size(); ++k)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[k]->geometry())) << i << " and " << k;
    }
    // The caption gains a space before its mnemonic, and with a last project that choice starts
    // checked.
    EXPECT_EQ(dialog.Choices()[0]->text(), QStringLiteral("Open the last project (&L)"));
    EXPECT_TRUE(dialog.Choices()[0]->isChecked());
    EXPECT_FALSE(dialog.Choices()[4]->isEnabled()); // nothing imports V4 projects here

    // Without a last project, the "last" and "recent" choices are disabled and the selection falls
    // to CreateNew.
    CStartDialog fresh(Offer(false));
    EXPECT_FALSE(fresh.Choices()[0]->isEnabled());
    EXPECT_FALSE(fresh.Choices()[3]->isEnabled());
    EXPECT_EQ(fresh.Choice(), KWStartChoice::CreateNew);
}

// A path with a space is quoted in the line; CreateNew and Cancel give no line.
TEST(StartDialog, ChoicesBecomeCommandLines) {
    const struct {
        KWStartAnswer answer;
        const char16_t* line; // nullptr: nothing runs
    } cases[] = {
        {{KWStartChoice::OpenExisting, {}}, u"KWProject /Start"},
        {{KWStartChoice::SelectProject, CKWStr(u"/p/a b.kwp5")}, u"KWProject /Open,\"/p/a b.kwp5\",/SaveProjGrp"},
        {{KWStartChoice::ImportV4, {}}, u"KWImportV4File /NoAdd"},
        {{KWStartChoice::CreateNew, {}}, nullptr},
        {{KWStartChoice::Cancel, {}}, nullptr},
    };
    for (const auto& c : cases) {
        const auto line = StartChoiceLine(c.answer);
        // The optional's presence must match the row before its text is compared.
        ASSERT_EQ(line.has_value(), c.line != nullptr);
        if (line) {
            EXPECT_EQ(line->View(), c.line);
        }
    }
}

} // namespace
