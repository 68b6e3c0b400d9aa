// The application object without a display, on a manual clock: the end of the application waits until
// every command on the stack has returned, and the console's end closes the studio even when the host
// component has left the bus.
#include "support/ManualEventLoop.h"
#include "support/RecorderSock.h"
#include "support/ScriptedPrompt.h"

#include "host/KWMainApp.h"
#include "host/KWRemoteRunReceiver.h"
#include "host/RemoteRunProtocol.h"
#include "host/RemoteRunSocket.h"
#include "host/MainSock.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

class RecordingFrontEnd : public IKWFrontEnd {
public:
    void ShowMessage(const CKWStr&, const CKWStr& text) override { messages.push_back(text.Text()); }
    void CreateMainFrame(bool) override { frame = true; }
    void ShowMainFrame(bool) override {}
    void SaveMainFramePlacement() override {}
    void DestroyMainFrame() override { frame = false; }
    void Quit(int status) override { quitStatus = status; }
    KWStartAnswer AskStartChoice(const KWStartOffer&) override { return {}; }

    bool frame = false;
    std::optional<int> quitStatus;
    std::vector<std::u16string> messages;
};

// A studio brought up out of sight, as the console runs it (or with other switches).
struct Studio {
    explicit Studio(std::vector<CKWStr> arguments = {CKWStr(u"/I")}) { EXPECT_EQ(app.Start(arguments), 0); }
    ~Studio() { app.End(); }

    RecordingFrontEnd frontEnd;
    CKWMainApp app{frontEnd};
};

class MainApp : public testing::Test {
protected:
    void SetUp() override {
        clock = InstallManualEventLoop();
    }
    void TearDown() override { SetKWEventLoop(nullptr); }

    // The clock runs until the studio has quit, at most the given time.
    void RunUntilQuit(const Studio& studio, int64_t milliseconds) {
        for (int64_t waited = 0; !studio.frontEnd.quitStatus && waited < milliseconds; waited += 10)
            clock->Advance(10);
    }

    int argc = 1;
    char name[16] = "main_app_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication qt{argc, argv};
    CManualEventLoop* clock = nullptr;
};

TEST_F(MainApp, StagedCloseEndsTheApplication) {
    Studio studio;
    ASSERT_TRUE(studio.frontEnd.frame);
    SendLineAsHost(u"KWExit /Silent");
    RunUntilQuit(studio, 5000);
    EXPECT_EQ(studio.frontEnd.quitStatus, 0);
    EXPECT_FALSE(studio.frontEnd.frame);
    EXPECT_EQ(studio.app.Host(), nullptr);
}

// The application's close takes open projects through the staged close: their notifications in
// order, their per-user files written, then the application's notifications.
TEST_F(MainApp, ClosingTheStudioClosesItsProjects) {
    Studio studio;
    const std::string folder = std::filesystem::temp_directory_path() / ("kwmainapp-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::u16string create = u"KWProject /Create,/Template=Empty,One,/Path=" + CKWStr::FromUtf8(folder).Text();
    ASSERT_EQ(SendLineAsHost(create.c_str()), 0);
    CRecorderSock watcher(u"Watcher");
    for (const char16_t* notification : {u"KWNotifyPreCloseProject", u"KWNotifyPauseCloseProject",
                                         u"KWNotifyCloseProject", u"KWNotifyPreCloseApp", u"KWNotifyPostCloseApp"})
        ASSERT_TRUE(watcher.Subscribe(notification));
    SendLineAsHost(u"KWExit /Silent");
    RunUntilQuit(studio, 5000);
    EXPECT_EQ(studio.frontEnd.quitStatus, 0);
    std::vector<std::u16string> order;
    for (const auto& record : watcher.records)
        order.push_back(record.command);
    EXPECT_EQ(order, (std::vector<std::u16string>{u"KWNotifyPreCloseProject", u"KWNotifyPauseCloseProject",
                                                  u"KWNotifyCloseProject", u"KWNotifyPreCloseApp",
                                                  u"KWNotifyPostCloseApp"}));
    EXPECT_TRUE(std::filesystem::exists(folder + "/One.kwp5"));
    // The project and its per-user file, its temporary group and the group's per-user file.
    EXPECT_TRUE(std::filesystem::exists(folder + "/ProjectGroup1.kwgrp5"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 4);
    std::filesystem::remove_all(folder);
}

// Exit asks only about what changed: a project just made from the sample is not modified, and the group
// it was made in is saved as it was made, without a question or a file dialog. The per-user files are
// written all the same.
TEST_F(MainApp, ExitAfterMakingAProjectAsksNothing) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("kwexit-" + std::to_string(getpid())) / "Demo";
    fs::remove_all(folder.parent_path());
    {
        Studio studio({CKWStr(u"/C")}); // in sight: the close may ask
        const std::u16string create =
            u"KWProject /Create,Demo,/Series=KM32,/Template=New,/Path=" + CKWStr::FromUtf8(folder.string()).Text();
        ASSERT_EQ(SendLineAsHost(create.c_str()), 0);
        const auto made = fs::last_write_time(folder / "Demo.kwp5");
        script->boxes.clear();
        SendLineAsHost(u"KWExit");
        RunUntilQuit(studio, 5000);
        EXPECT_EQ(studio.frontEnd.quitStatus, 0);
        for (const KWMessageBoxRequest& box : script->boxes)
            ADD_FAILURE() << "asked: " << box.message.ToUtf8();
        EXPECT_TRUE(script->fileRequests.empty());
        EXPECT_EQ(fs::last_write_time(folder / "Demo.kwp5"), made) << "the project was saved again";
        int userFiles = 0, groups = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            userFiles += entry.path().extension() == ".kwt5";
            groups += entry.path().extension() == ".kwgrp5";
        }
        EXPECT_EQ(userFiles, 1);
        EXPECT_EQ(groups, 1);
    }
    SetKWPrompt(nullptr);
    fs::remove_all(folder.parent_path());
}

// The staged start-up file gives every standard file type its extensions when the user's customisation
// has none.
TEST_F(MainApp, StartupGivesTheStandardExtensions) {
    Studio studio;
    CKWStr listing;
    ASSERT_EQ(SendLineAsHost(u"KWStdFileExt", &listing), 0);
    EXPECT_EQ(listing.Text(), u"C:.c\nCPP:.cpp,.cc,.ecp\nInclude:.h,.hpp,.inc\nLibrary:.a,.lib");
}

// A repeating timer's command pumps while the staged close comes to its end: the host component and
// its timer list are still there when the command returns, and go afterwards.
TEST_F(MainApp, EndWaitsUntilThePumpingCommandHasReturned) {
    Studio studio;
    CRecorderSock probe(u"Probe");
    ASSERT_TRUE(probe.Serve(u"KWPumpingProbe"));
    std::optional<bool> hostAfterPump;
    probe.OnRequest(u"KWPumpingProbe", [&](const char16_t*, CKWStr&) {
        if (hostAfterPump)
            return 0;
        SendAsHost(u"KWMainPost", u"/PostCloseApp"); // the last stage: the main window goes for good
        CKWMessagePump::Instance().Pump();
        hostAfterPump = studio.app.Host() != nullptr && CMainSock::Instance() != nullptr;
        return 0;
    });
    ASSERT_EQ(SendLineAsHost(u"KWTimerEvent /Repeat,1,10,KWPumpingProbe"), 0);
    RunUntilQuit(studio, 1000);
    EXPECT_EQ(hostAfterPump, true);
    EXPECT_EQ(studio.frontEnd.quitStatus, 0);
    EXPECT_EQ(studio.app.Host(), nullptr);
}

// A remote line whose command runs waiting work without a pump (as an event loop of its own would)
// while the studio is told to end: the receiver and the host are still there when the command returns
// and answers, and the studio ends afterwards.
TEST_F(MainApp, EndWaitsUntilTheRemoteLineHasReturned) {
    Studio studio;
    CRecorderSock probe(u"Probe");
    ASSERT_TRUE(probe.Serve(u"KWEndingProbe"));
    std::optional<bool> receiverDuringLine;
    probe.OnRequest(u"KWEndingProbe", [&](const char16_t*, CKWStr& result) {
        studio.app.CloseForGood();
        while (KWEventLoop().DispatchWaiting()) {
        }
        receiverDuringLine = CKWRemoteRunReceiver::Instance() != nullptr;
        result = u"still here";
        return 0;
    });
    QLocalSocket client;
    client.connectToServer(kwxrun::SocketPath().path);
    ASSERT_TRUE(client.waitForConnected(2000));
    client.write(kwxrun::Encode(kwxrun::kConnect, "/c KWEndingProbe"));
    client.flush();
    QByteArray reply;
    const QDeadlineTimer deadline(5000);
    while (!studio.frontEnd.quitStatus && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock->Advance(10);
        reply += client.readAll();
    }
    while (client.waitForReadyRead(200))
        reply += client.readAll();
    EXPECT_EQ(receiverDuringLine, true);
    EXPECT_TRUE(reply.contains(kwxrun::Encode(kwxrun::kText, "still here"))) << reply.toStdString();
    EXPECT_EQ(studio.frontEnd.quitStatus, 0);
    EXPECT_EQ(CKWRemoteRunReceiver::Instance(), nullptr);
}

// A second client connects while the first one's line runs: the first is ended, and the answer of its
// line does not go to the second.
TEST_F(MainApp, AnswerOfARunningLineGoesOnlyToItsClient) {
    Studio studio;
    CRecorderSock probe(u"Probe");
    ASSERT_TRUE(probe.Serve(u"KWSlowProbe"));
    QLocalSocket first, second;
    probe.OnRequest(u"KWSlowProbe", [&](const char16_t*, CKWStr& result) {
        second.connectToServer(kwxrun::SocketPath().path);
        second.waitForConnected(2000);
        second.write(kwxrun::Encode(kwxrun::kConnect, "/x nothing to run"));
        second.flush();
        const QDeadlineTimer deadline(2000);
        while (first.state() == QLocalSocket::ConnectedState && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        result = u"the first client's answer";
        return 0;
    });
    first.connectToServer(kwxrun::SocketPath().path);
    ASSERT_TRUE(first.waitForConnected(2000));
    first.write(kwxrun::Encode(kwxrun::kConnect, "/c KWSlowProbe"));
    first.flush();
    QByteArray firstReply, secondReply;
    const QDeadlineTimer deadline(3000);
    while (!secondReply.contains(kwxrun::Encode(kwxrun::kEnd, "0")) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock->Advance(10);
        firstReply += first.readAll();
        secondReply += second.readAll();
    }
    EXPECT_TRUE(firstReply.contains("Double connection")) << firstReply.toStdString();
    EXPECT_EQ(secondReply, kwxrun::Encode(kwxrun::kEnd, "0"));
}

// Typed on the console, these take the host off the bus, and with it the staged close; the console's
// end (of input, or a second Ctrl+C) closes the studio all the same.
TEST_F(MainApp, ConsoleEndClosesAStudioWhoseHostLeftTheBus) {
    const struct {
        const char16_t* before;
        const char16_t* typed;
    } cases[] = {
        {nullptr, u"KWCloseAllSock"},
        {nullptr, u"KWCloseSock"},
        {u"KWExit", u"KWCloseAllSock"}, // the staged close had begun
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Studio studio;
        if (c.before != nullptr) {
            SendLineAsHost(c.before);
            clock->Advance(150); // the close request runs and the first stage is scheduled
        }
        SendLineAsHost(c.typed);
        studio.app.RequestQuietClose();
        RunUntilQuit(studio, 5000);
        EXPECT_EQ(studio.frontEnd.quitStatus, 0);
        EXPECT_EQ(studio.app.Host(), nullptr);
    }
}

} // namespace
