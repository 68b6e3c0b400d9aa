// A built message box on the offscreen platform: its layout, a screenshot, and Enter and Esc.
#include "mainwnd/ui/MessageBoxDialog.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Fills every part of the request: a two-line message, a caption, an icon, three buttons with
// "(&X)" suffixes, and two fields, the first holding "a note" and the second later answered as
// "ON".
KWMessageBoxRequest BoxWithEverything() {
    KWMessageBoxRequest request;
    request.message = u"The project has been modified.\nDo you want to save the project?";
    request.caption = u"Kilnworks Studio";
    request.icon = KWMessageBoxRequest::Icon::Question;
    request.buttons = {CKWStr(u"Yes(&Y)"), CKWStr(u"No(&N)"), CKWStr(u"Cancel(&C)")};
    request.fields = {{true, CKWStr(u"a note"), false}, {false, CKWStr(u"Do not ask again"), true}};
    return request;
}

TEST(MessageBox, BuiltBoxHoldsItsButtonsSideBySideAndAnswersEnterAndEsc) {
    int argc = 1;
    char name[] = "message_box_test";
    char* argv[] = {name, nullptr};
    // QApplication must exist before any widget is made, and argc and argv stay alive in this
    // scope for as long as it does.
    QApplication application(argc, argv);
    CMessageBoxDialog dialog(BoxWithEverything());
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(ScreenshotPath(QStringLiteral("message-box.png"))));

    // One button for each entry in the request's button list.
    ASSERT_EQ(dialog.Buttons().size(), 3u);
    const QRect box = dialog.rect();
    for (std::size_t i = 0; i < dialog.Buttons().size(); ++i) {
        const QRect button = dialog.Buttons()[i]->geometry();
        EXPECT_TRUE(box.contains(button)) << "button " << i;
        EXPECT_GT(button.width(), 0);
        // k starts past i, so each pair of buttons is checked once.
        for (std::size_t k = i + 1; k < dialog.Buttons().size(); ++k)
            EXPECT_FALSE(button.intersects(dialog.Buttons()[k]->geometry())) << i << " and " << k;
    }
    // The "Yes(&Y)" label is expected to come out with its mnemonic moved to the front.
    EXPECT_EQ(dialog.Buttons()[0]->text(), QStringLiteral("&Yes"));

    // What the user types goes over the first field's text.
    ASSERT_NE(dialog.focusWidget(), nullptr);
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("7"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_EQ(dialog.Answer().button, 0); // "Yes" answers Enter
    ASSERT_EQ(dialog.Answer().values.size(), 2u);
    EXPECT_EQ(dialog.Answer().values[0].Text(), u"7");
    EXPECT_EQ(dialog.Answer().values[1].Text(), u"ON");

    // The same dialog is shown again after the Enter answer, so Esc is tried on it without
    // building a second box.
    dialog.show();
    dialog.reject();
    EXPECT_EQ(dialog.Answer().button, 2); // Esc: the cancel button
}

} // namespace
