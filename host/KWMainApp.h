// CKWMainApp: the application object. While it exists the failure handler is installed
// (KWFailureHandler.h). It brings the studio up by walking the start-up stages
// (KWAppStages.h), runs the close request and the end of the application the same way, and owns the
// host component and the remote-run receiver. What needs a display (message boxes, the main frame) it
// asks of its front end, so the whole sequence also runs, and is tested, without one.
#pragma once

#include "KWFailureReport.h"
#include "KWFrontEnd.h"
#include "KWStartupArguments.h"
#include "KWStartupFile.h"

#include "services/KWMainWindow.h"

#include <memory>
#include <optional>
#include <vector>

class CMainSock;
class CKWFailureWatch;
class CKWRemoteRunReceiver;
class CProjectWizardSocket;

class CListSocket;
class CListTreeSocket;
class CTreeSocket;
class CCommandProcessor;
class CMacroControl;

class CKWMainApp : public IKWMainWindow {
public:
    explicit CKWMainApp(IKWFrontEnd& frontEnd);
    ~CKWMainApp() override;

    // Runs the start-up stages with the program's arguments; 0 when the studio is up, else the exit
    // status that the stage which stopped it answered.
    int Start(const std::vector<CKWStr>& arguments);
    CMainSock* Host() const { return m_host.get(); }

    // The close request of the main window (its close button, KWExit): the close stages, questions
    // first, then the staged close. False when the user kept the studio open.
    bool CloseRequested();
    // The console's end: its input ended or Ctrl+C came twice. The studio closes quietly, also when
    // the host is no longer on the bus to run the staged close.
    void RequestQuietClose();
    void PostClose() override;
    void CloseForGood() override;
    // The end of the application: the end stages, components, windows and the database go.
    void End();

    // What the stages work with.
    IKWFrontEnd& FrontEnd() { return m_frontEnd; }
    const std::vector<CKWStr>& ProgramArguments() const { return m_programArguments; }
    KWStartupArguments& Arguments() { return m_arguments; }
    const std::optional<CKWStartupFile>& StartupFile() const { return m_startupFile; }
    void SetStartupFile(CKWStartupFile file) { m_startupFile = std::move(file); }
    void AttachHostComponent();
    void DestroyHostComponent();
    void ListenForRemoteRuns();
    void StopRemoteRuns();
    // The list and tree windows' components, with a controller for each window definition.
    CListSocket* ListWindows() const { return m_listWindows.get(); }
    CTreeSocket* TreeWindows() const { return m_treeWindows.get(); }
    CListTreeSocket* ListTreeWindows() const { return m_listTreeWindows.get(); }
    void CreateListWindows();
    void DestroyListWindows();
    // The command window's interpreter, on the list window "CommandWin"; it goes before the list windows.
    CCommandProcessor* CommandWindow() const { return m_commandWindow.get(); }
    void CreateCommandWindow();
    // The failures of earlier runs, finished at start-up and told about once the window is there; and
    // the watch that keeps the failure handler's texts current.
    std::vector<kwfailure::KWFinishedFailure>& EarlierFailures() { return m_earlierFailures; }
    void WatchForFailures();

private:
    // Whether the host component still serves its commands (a typed KWCloseSock takes them away).
    bool HostOnBus() const;

    IKWFrontEnd& m_frontEnd;
    std::unique_ptr<CMainSock> m_host;
    std::unique_ptr<CProjectWizardSocket> m_projectWizard;
    std::unique_ptr<CKWRemoteRunReceiver> m_receiver;
    std::unique_ptr<CListSocket> m_listWindows;
    std::unique_ptr<CTreeSocket> m_treeWindows;
    std::unique_ptr<CListTreeSocket> m_listTreeWindows;
    std::unique_ptr<CCommandProcessor> m_commandWindow;
    std::unique_ptr<CMacroControl> m_macroWindow; // made with the command window and gone before it
    std::unique_ptr<CKWFailureWatch> m_failureWatch;
    std::vector<kwfailure::KWFinishedFailure> m_earlierFailures;
    std::vector<CKWStr> m_programArguments;
    KWStartupArguments m_arguments;
    std::optional<CKWStartupFile> m_startupFile;
    // Tasks posted for later find the application gone by this.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    bool m_closing = false;
    bool m_closingForGood = false;
    bool m_ended = false;
};
