// The main frame on the offscreen platform: it comes up with the studio, and its close request runs
// the closing order to the end of the application.
#include "support/RecorderSock.h"

#include "host/KWMainApp.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "mainwnd/ui/StudioFrontEnd.h"
#include "services/KWHostSock.h"
#include "services/KWRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <optional>
#include <string>

namespace {

// The studio with its window, started; the test runs the application's loop.
class MainFrame : public testing::Test {
protected:
    void SetUp() override {
        application.setQuitOnLastWindowClosed(false);
        frontEnd.SetApplication(&studio);
        ASSERT_EQ(studio.Start({CKWStr(u"/C")}), 0); // a macro text: no start dialog
        QTimer::singleShot(20000, &application, [] { QCoreApplication::exit(99); }); // a close that hangs fails
    }

    int argc = 1;
    char name[16] = "main_frame_test";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    CStudioFrontEnd frontEnd{false};
    CKWMainApp studio{frontEnd};
};

TEST_F(MainFrame, ComesUpAndClosesInTheClosingOrder) {    CMultiMainFrame* frame = frontEnd.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_NE(frame->DocumentArea(), nullptr);
    QDir().mkpath(KW_SCREENSHOT_DIR);
    EXPECT_TRUE(frame->grab().save(QStringLiteral(KW_SCREENSHOT_DIR "/main-frame.png")));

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

} // namespace
