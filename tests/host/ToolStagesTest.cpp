// The stages of the application that concern the user's tools, through CKWMainApp out of sight: the
// Tool menu shows the tools of the customisation from the start, and a tool still running when the
// studio ends goes with it.
#include "support/ManualEventLoop.h"

#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "host/KWMainApp.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWCommandKit.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

class QuietFrontEnd : public IKWFrontEnd {
public:
    void ShowMessage(const CKWStr&, const CKWStr&) override {}
    void CreateMainFrame(bool) override {}
    void ShowMainFrame(bool) override {}
    void SaveMainFramePlacement() override {}
    void DestroyMainFrame() override {}
    void Quit(int status) override { quitStatus = status; }
    KWStartAnswer AskStartChoice(const KWStartOffer&) override { return {}; }

    std::optional<int> quitStatus;
};

class ToolStages : public testing::Test {
protected:
    void SetUp() override { clock = InstallManualEventLoop(); }
    void TearDown() override { SetKWEventLoop(nullptr); }

    // A studio brought up out of sight, as the console runs it, that does what it is told and ends.
    void StudioRuns(const std::function<void()>& meanwhile) {
        QuietFrontEnd frontEnd;
        CKWMainApp app{frontEnd};
        ASSERT_EQ(app.Start({CKWStr(u"/I")}), 0);
        meanwhile();
        SendLineAsHost(u"KWExit /Silent");
        for (int waited = 0; !frontEnd.quitStatus && waited < 5000; waited += 10)
            clock->Advance(10);
        EXPECT_EQ(frontEnd.quitStatus, 0);
        app.End();
    }
    // The Tool menu's captions as the menu model holds them now.
    static std::vector<std::u16string> ToolMenuCaptions() {
        CKWMenuModel& menus = CKWMenuModel::Instance();
        const auto names = menus.SubMenuList(CKWStr(u"ToolExtProgList"));
        const CKWTokenList list(names ? names->c_str() : u"", 0, u',');
        std::vector<std::u16string> captions;
        for (int i = 0; i < list.Count(); ++i)
            captions.push_back(menus.StateOf(menus.NodeNamed(CKWStr(list.GetToken(i)))).caption.Text());
        return captions;
    }

    int argc = 1;
    char name[16] = "tool_stages";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
    CManualEventLoop* clock = nullptr;
};

// The first studio lists a tool and saves the customisation as it ends; the next one shows the tool in
// its Tool menu from the start, before any change to the list.
TEST_F(ToolStages, ToolMenuShowsTheCustomisationsToolsFromTheStart) {
    StudioRuns([] { ASSERT_EQ(SendLineAsHost(u"KWExtTool /add,on,Echo,hello,/bin/echo"), 0); });
    CKWMenuModel::Instance().Clear();
    QuietFrontEnd frontEnd;
    CKWMainApp app{frontEnd};
    ASSERT_EQ(app.Start({CKWStr(u"/I")}), 0);
    EXPECT_EQ(ToolMenuCaptions(), std::vector<std::u16string>{u"1 Echo"});
    app.End();
}

// A tool still running when the studio ends is ended and reaped with it.
TEST_F(ToolStages, AToolStillRunningEndsWithTheStudio) {
    const fs::path pidFile = fs::temp_directory_path() / ("kw-tool-stages-" + std::to_string(getpid()));
    const std::u16string script = u"-c \"echo $$ > '" + CKWStr::FromUtf8(pidFile.string()).Text() + u"'; exec sleep 300\"";
    const std::u16string line = u"KWRunApp /bin/sh," + KWQuotedArgument(script).Text();
    pid_t pid = 0;
    StudioRuns([&] {
        ASSERT_EQ(SendLineAsHost(line.c_str()), 0);
        const QDeadlineTimer deadline(10000);
        while (pid == 0 && !deadline.hasExpired()) {
            QThread::msleep(10);
            std::ifstream(pidFile) >> pid;
        }
    });
    fs::remove(pidFile);
    ASSERT_GT(pid, 1);
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1) << "still there, or a zombie";
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
