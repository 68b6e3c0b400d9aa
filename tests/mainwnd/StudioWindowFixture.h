// The studio with its main window on the offscreen platform, started as the program starts it; a test
// runs the application's loop when it needs one.
#pragma once

#include "host/KWMainApp.h"
#include "mainwnd/ui/StudioFrontEnd.h"
#include "services/KWScriptEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

// The studio with its window, started; the test runs the application's loop.
class MainFrame : public testing::Test {
protected:
    void SetUp() override {
        application.setQuitOnLastWindowClosed(false);
        // As the program does: the engine before the studio, whose windows compile their scripts.
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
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
