// The window's prompt when the window that owns a dialog goes while the dialog is open, as when the
// studio closes under a box: every kind of question ends as dismissed and nothing is freed twice.
#include "mainwnd/ui/KWQtPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

class PromptOwnerClosing : public testing::Test {
protected:
    // Shows an owner window, makes it the active one, and destroys it once the question is open.
    void AskWhileTheOwnerGoes(const std::function<void()>& ask) {
        auto* owner = new QWidget;
        owner->show();
        owner->activateWindow();
        for (int i = 0; i < 100 && QApplication::activeWindow() != owner; ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), owner) << "the platform gave the owner no activation";
        QTimer::singleShot(100, owner, [owner] { delete owner; });
        ask();
    }

    int argc = 1;
    char name[16] = "prompt_test";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    CKWQtPrompt prompt;
};

TEST_F(PromptOwnerClosing, BuiltBoxAnswersAsDismissed) {
    KWMessageBoxRequest request;
    request.message = u"Save the project?";
    request.buttons = {CKWStr(u"Yes"), CKWStr(u"No"), CKWStr(u"Cancel")};
    request.fields = {{true, CKWStr(u"a note"), false}};
    AskWhileTheOwnerGoes([&] {
        const auto answer = prompt.AskMessageBox(request);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->button, 2);
        ASSERT_EQ(answer->values.size(), 1u);
        EXPECT_EQ(answer->values[0].View(), u"a note");
    });
}

TEST_F(PromptOwnerClosing, PlainBoxFileAndFolderChoosersEndWithoutAChoice) {
    KWMessageBoxRequest plain;
    plain.message = u"Built.";
    plain.plain = true;
    AskWhileTheOwnerGoes([&] { EXPECT_EQ(prompt.AskMessageBox(plain)->button, 0); });

    KWFileRequest open;
    open.folder = u"/tmp";
    open.filter = u"C files|*.c;*.h\tAll|*";
    AskWhileTheOwnerGoes([&] { EXPECT_TRUE(prompt.AskFiles(open).empty()); });
    KWFileRequest save = open;
    save.save = true;
    save.defaultFile = u"main.c";
    AskWhileTheOwnerGoes([&] { EXPECT_TRUE(prompt.AskFiles(save).empty()); });

    AskWhileTheOwnerGoes([&] { EXPECT_TRUE(prompt.AskFolder(CKWStr(u"Folder"), CKWStr(u"/tmp")).IsEmpty()); });
}

} // namespace
