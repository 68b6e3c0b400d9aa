#include "KWMainApp.h"

#include "cmdwin/CommandProcessor.h"
#include "cmdwin/MacroControl.h"
#include "debugwin/MemScript.h"
#include "debugwin/disasm/AsmScript.h"
#include "frameworks/ListSocket.h"
#include "project/ProjectWizardSocket.h"
#include "frameworks/StaticListControl.h"
#include "frameworks/ProjectTreeService.h"
#include "frameworks/TreeSocket.h"
#include "debugwin/listtree/ListTreeSocket.h"
#include "search/BuildOutputActions.h"
#include "debugwin/RegScript.h"

#include "KWAppStages.h"
#include "KWFailureHandler.h"
#include "KWFailureWatch.h"
#include "KWRemoteRunReceiver.h"
#include "MainSock.h"

#include "core/KWBusClient.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"

#include <cstdio>

CKWMainApp::CKWMainApp(IKWFrontEnd& frontEnd) : m_frontEnd(frontEnd) { kwfailure::InstallHandlers(); }

CKWMainApp::~CKWMainApp() {
    End();
    DestroyListWindows(); // their views first, also when the studio never ended properly
    m_failureWatch.reset();
    kwfailure::RemoveHandlers();
}

int CKWMainApp::Start(const std::vector<CKWStr>& arguments) {
    m_programArguments = arguments;
    for (const KWAppStage& stage : StartupStages())
        if (const int status = stage.run(*this); status != 0)
            return status;
    return 0;
}

void CKWMainApp::AttachHostComponent() {
    m_host = std::make_unique<CMainSock>();
    m_host->Attach();
    // The project wizard's command is a component of its own beside the host's.
    m_projectWizard = std::make_unique<CProjectWizardSocket>();
    m_projectWizard->SetShowDialog([this](kwwizard::KWWizardMode mode) { return m_frontEnd.ShowProjectWizard(mode); });
    m_projectWizard->Attach();
    ConnectBusToEventLoop();
    SetKWMainWindow(this);
}

void CKWMainApp::WatchForFailures() {
    m_failureWatch = std::make_unique<CKWFailureWatch>();
    m_failureWatch->Attach();
}

void CKWMainApp::DestroyHostComponent() {
    if (KWMainWindow() == this)
        SetKWMainWindow(nullptr);
    m_failureWatch.reset();
    m_projectWizard.reset();
    m_host.reset();
}

void CKWMainApp::CreateListWindows() {
    m_listWindows = std::make_unique<CListSocket>();
    m_listWindows->SetShowView([this](CListViewControl& window, bool shown) { m_frontEnd.ShowListWindow(window, shown); });
    m_listWindows->SetEditorPlacement([this](CListViewControl& window, CListSocket::EditorPlace place) { m_frontEnd.PlaceListWindow(window, place); });
    m_listWindows->Attach();
    OfferRegScript(*m_listWindows);
    OfferMemScript(*m_listWindows);
    OfferAsmScript(*m_listWindows);
    m_listWindows->CreateWindows();
    if (auto* buildOutput = dynamic_cast<CStaticListControl*>(m_listWindows->Window(u"BuildWin")))
        OfferBuildOutputActions(*buildOutput);
    RegisterProjectTreeService();
    m_treeWindows = std::make_unique<CTreeSocket>();
    m_treeWindows->SetShowView([this](CTreeViewControl& window, bool shown) { m_frontEnd.ShowTreeWindow(window, shown); });
    m_treeWindows->Attach();
    m_treeWindows->CreateWindows();
    m_listTreeWindows = std::make_unique<CListTreeSocket>();
    m_listTreeWindows->SetShowView([this](CListTreeCtrl& window, bool shown) { m_frontEnd.ShowListTreeWindow(window, shown); });
    m_listTreeWindows->Attach();
}

void CKWMainApp::DestroyListWindows() {
    m_frontEnd.DropListWindows();
    m_macroWindow.reset(); // it runs its macros in the command window
    m_commandWindow.reset();
    m_listTreeWindows.reset();
    m_treeWindows.reset();
    m_listWindows.reset();
}

void CKWMainApp::CreateCommandWindow() {
    auto* pane = dynamic_cast<CStaticListControl*>(m_listWindows != nullptr ? m_listWindows->Window(u"CommandWin") : nullptr);
    m_commandWindow = std::make_unique<CCommandProcessor>(pane);
    if (pane != nullptr)
        m_listWindows->Show(u"CommandWin");
    m_frontEnd.ShowCommandWindow(*m_commandWindow);
    m_macroWindow = std::make_unique<CMacroControl>();
}

void CKWMainApp::ListenForRemoteRuns() {
    m_receiver = std::make_unique<CKWRemoteRunReceiver>();
    // The studio works without it; the user learns why kwxrun will not reach it.
    if (const QString why = m_receiver->Listen(); !why.isEmpty())
        std::fprintf(stderr, "kwstudio: remote runs are off: %s\n", qPrintable(why));
}

void CKWMainApp::StopRemoteRuns() { m_receiver.reset(); }

bool CKWMainApp::CloseRequested() {
    if (m_closing || m_host == nullptr)
        return true;
    m_closing = true; // a close request that comes back in while the stages run does nothing
    for (const KWAppStage& stage : CloseStages()) {
        if (stage.run(*this) != 0) {
            m_closing = false;
            return false;
        }
    }
    // The staged close runs on the host's timers; a host that is off the bus cannot run it.
    if (SendAsHost(u"KWMainPost", u"/PreCloseProject,/KWClose") < 0)
        CloseForGood();
    return true;
}

bool CKWMainApp::HostOnBus() const { return m_host != nullptr && IsCommandServed(u"KWMainPost"); }

void CKWMainApp::RequestQuietClose() {
    const CKWDBAccess& db = KWDatabase();
    db.SetInt(db.Root(KWRoot::App), u"KWCloseQuietly", 1);
    if (!m_closing)
        PostClose();
    else if (!HostOnBus())
        CloseForGood(); // the staged close stalled when the host left the bus
}

void CKWMainApp::PostClose() {
    KWEventLoop().PostTask([this, alive = std::weak_ptr<const bool>(m_alive)] {
        if (!alive.expired())
            CloseRequested();
    });
}

// The frame and the components go only once every command on the stack has returned: a timer's
// command may be pumping when the staged close ends.
void CKWMainApp::CloseForGood() {
    if (m_closingForGood)
        return;
    m_closingForGood = true;
    m_closing = true;
    CKWMessagePump::Instance().PostWhenUnwound([this, alive = std::weak_ptr<const bool>(m_alive)] {
        if (alive.expired())
            return;
        m_frontEnd.DestroyMainFrame();
        End();
        m_frontEnd.Quit(0);
    });
}

void CKWMainApp::End() {
    if (m_ended || m_host == nullptr)
        return;
    m_ended = true;
    for (const KWAppStage& stage : EndStages())
        stage.run(*this);
}
