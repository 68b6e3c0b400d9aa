/*
 * Brings the host up for each test and takes it down in reverse order: a fresh home, the KWX5Main
 * database set to English, the dictionary with its callbacks, a recording shell and main window,
 * then the recorder and the host. Run sends command lines through the recorder, and SetApp and App
 * write and read the database's App root.
 */
#include "HostFixture.h"
#include "TestHome.h"

#include "core/KWBusClient.h"
#include "core/KWModuleFolder.h"
#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

void HostFixture::SetUp() {
    home = UseNewTestHome();
    ASSERT_FALSE(home.empty());

    ASSERT_TRUE(db.LoadLibrary());
    ASSERT_TRUE(db.CreateDatabase(u"KWX5Main"));
    SetApp(u"Lang", u"Eng");
    CKWStrDic& dictionary = CKWStrDic::Instance();
    ASSERT_TRUE(dictionary.LoadFile(ProgramFolder() + "/../conf/KWStrDic.tsv", u"Eng"));
    CKWStrDic::RegisterCallbacks();

    auto shell = std::make_unique<CRecordingShell>();
    // The shell's call log is shared, so tests can still read it after the shell is moved away
    // below.
    shellCalls = shell->calls;
    SetKWShell(std::move(shell));
    m_mainWindow = std::make_unique<MainWindow>(closeRequests);
    SetKWMainWindow(m_mainWindow.get());

    recorder = std::make_unique<CRecorderSock>(u"Recorder");
    // These names are served before the host attaches, so they reach the recorder and not the
    // host.
    for (const char16_t* name : RecordedCommands())
        ASSERT_TRUE(recorder->Serve(name));
    host = std::make_unique<CMainSock>();
    host->Attach();
    dictionary.SetMissingReporter([](const CKWStr& line) { SendAsHost(u"KWAddCmdLog", line.c_str()); });
}

void HostFixture::TearDown() {
    // The reporter is cleared first because it sends as the host, which is reset two lines below.
    CKWStrDic::Instance().SetMissingReporter(nullptr);
    SendAnonymous(host.get(), u"KWCloseAllSock", u"");
    host.reset();
    recorder.reset();
    SetKWMainWindow(nullptr);
    SetKWShell(nullptr);
    db.FreeDatabase();
    fs::remove_all(home);
}

KWRunResult HostFixture::Run(const char16_t* line, int32_t projectId) {
    CKWStr result;
    const int32_t code = SendCommandLine(recorder.get(), line, &result, projectId);
    return {code, result.Text()};
}

void HostFixture::SetApp(const char16_t* name, const char16_t* value) const {
    db.SetValue(db.Root(KWRoot::App), name, value);
}

CKWStr HostFixture::App(const char16_t* name) const { return db.GetAppStr(name); }
