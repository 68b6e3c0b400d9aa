// The stage tables of the application and the host's own stages. Stages of the lower folders are
// plain functions there, listed here with Always<>.
#include "KWAppStages.h"
#include "KWVersionText.h"

#include "AppFolders.h"
#include "KWCustomizeList.h"
#include "KWExtToolList.h"
#include "KWFailureContext.h"
#include "KWFailureQuestion.h"
#include "KWFailureReport.h"
#include "KWMainApp.h"
#include "KWPluginList.h"
#include "KWProgramRunner.h"
#include "MainSock.h"
#include "TimerCallbacks.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWBusClient.h"
#include "core/KWTerminalText.h"
#include "core/KWText.h"
#include "frameworks/KWGuiDefinitions.h"
#include "mainwnd/KWAccelKeyCaptions.h"
#include "mainwnd/KWCustomizationFile.h"
#include "mainwnd/KWFontTable.h"
#include "mainwnd/KWMainTitle.h"
#include "mainwnd/KWMenuModel.h"
#include "mainwnd/KWPerspectives.h"
#include "mainwnd/KWPopupItems.h"
#include "mainwnd/KWRecentFileMenus.h"
#include "mainwnd/KWShortcutTable.h"
#include "mainwnd/KWStatusBar.h"
#include "project/KWFileEncodings.h"
#include "project/KWFileHistory.h"
#include "project/KWProjectGroup.h"
#include "project/KWProjectFiles.h"
#include "project/KWProjectManager.h"
#include "project/KWProjects.h"
#include "project/KWProjectTrust.h"
#include "project/KWStartChoices.h"
#include "project/KWStdFileExt.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWFolders.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"
#include "services/KWUserConfFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void SetAppInt(const char16_t* name, int32_t value) {
    KWDatabase().SetInt(KWDatabase().Root(KWRoot::App), name, value);
}

// A stage of a lower folder that cannot fail.
template <void (*Step)()>
int Always(CKWMainApp&) {
    Step();
    return 0;
}

// --- Start-up ---

// The host component first: it opens the bus and registers the host's commands; the bus is told where
// the current project id lives.
int HostComponent(CKWMainApp& app) {
    app.AttachHostComponent();
    CKWProjectManager::Instance().TellBusWhereTheCurrentIdLives(app.Host());
    return 0;
}

// The database and its roots, with the host component's name as owner text.
int Database(CKWMainApp& app) {
    CKWDBAccess& db = CKWDBAccess::Instance();
    if (db.LoadLibrary())
        db.CreateDatabase(app.Host()->name.c_str());
    return 0;
}

int ApplicationFolders(CKWMainApp&) {
    WriteApplicationFolders();
    SetAppInt(u"WinInitState", 0);
    const CKWDBAccess& db = KWDatabase();
    db.SetValue(db.Root(KWRoot::App), u"InstallFolderDefinition", InstallFolderDefinition().c_str());
    return 0;
}

// What an earlier version wrote to "conf" beside the user's "Conf" joins it before anything reads
// there; the moves are told in the command window once it is up.
std::vector<CKWStr>& ConfFolderMoves() {
    static std::vector<CKWStr> moves;
    return moves;
}

int UserConfFolder(CKWMainApp&) {
    ConfFolderMoves() = kwuserconf::MergeCaseVariants(KWDatabase().GetAppStr(u"UserDir"));
    return 0;
}

// The failures of earlier runs become blocks of their logs first, before anything else can fail. From
// here on a failure leaves a record, with texts the watch keeps current.
int FailureRecords(CKWMainApp& app) {
    const std::string userFolder = KWDatabase().GetAppStr(u"MyAppDataDir").ToUtf8();
    if (userFolder.empty())
        return 0;
    const std::string records = userFolder + "failures/";
    app.EarlierFailures() = kwfailure::FinishRecords(records, userFolder);
    kwfailure::SetRecordFolder(records);
    app.WatchForFailures();
    return 0;
}

int ApplicationFlags(CKWMainApp&) {
    SetAppInt(u"ProjectGroupInitializing", 0);
    SetAppInt(u"KWCloseQuietly", 0);
    SetAppInt(u"InhibitThread", 0);
    return 0;
}

// "/P" waits for the user before the main window comes, on the terminal in console mode.
int CommandLine(CKWMainApp& app) {
    app.Arguments() = KWStartupArguments::Parse(app.ProgramArguments());
    SetAppInt(u"OutOfSight", app.Arguments().outOfSight ? 1 : 0); // for KWMainWindowInSight
    if (!app.Arguments().pause)
        return 0;
    KWMessageBoxRequest pause;
    pause.message = u"Startup pause.";
    pause.caption = kKWProductName;
    pause.buttons = {CKWStr(u"OK")};
    pause.icon = KWMessageBoxRequest::Icon::Information;
    if (IKWPrompt* prompt = KWPrompt())
        prompt->AskMessageBox(pause);
    else
        app.FrontEnd().ShowMessage(pause.caption, pause.message);
    return 0;
}

// The start-up file chooses the language, loads the dictionary and fills the start-up lists; without it
// the studio cannot start.
int StartupFile(CKWMainApp& app) {
    const std::string path = StartupFilePath();
    auto file = CKWStartupFile::Read(path);
    if (!file) {
        CKWStr message(u"File read error:\n");
        message += CKWStr::FromUtf8(path).View();
        app.FrontEnd().ShowMessage(kKWProductName, message);
        return 1;
    }
    file->Apply(InstallFolder());
    ApplyLanguage(*file);
    CKWStrDic::Instance().SetMissingReporter([](const CKWStr& line) { SendAsHost(u"KWAddCmdLog", line.c_str()); });
    // The user's customisation; a file that does not load is kept aside and the studio starts without it.
    if (const CKWStr problem = kwcustomize::Load(); !problem.IsEmpty())
        app.FrontEnd().ShowMessage(kKWProductName, problem);
    const CKWDBAccess& db = KWDatabase();
    const int32_t general = db.GetKeyId(u"\\DB_Customize\\Customize\\General", true);
    db.SetValue(general, u"Reset", db.GetStr(general, u"Reset").c_str());
    app.SetStartupFile(std::move(*file));
    return 0;
}

// The standard extensions of the types the user's customisation (loaded with the start-up file) lacks.
int StandardFileExtensions(CKWMainApp& app) {
    std::vector<CKWStr> defaults;
    for (const KWStartupEntry& entry : app.StartupFile()->Entries())
        if (EqualsNoCase(entry.key.c_str(), u"FileExt"))
            defaults.push_back(entry.value);
    kwfileext::AddDefaults(defaults);
    return 0;
}

int DefaultEncoding(CKWMainApp& app) {
    kwfileencode::ApplyStartupDefault(app.StartupFile()->Value(u"DefaultEncode").View());
    return 0;
}

// The start-up file's lines as key and value, for the models that read several kinds of them.
std::vector<std::pair<CKWStr, CKWStr>> StartupLines(const CKWMainApp& app) {
    std::vector<std::pair<CKWStr, CKWStr>> lines;
    for (const KWStartupEntry& entry : app.StartupFile()->Entries())
        lines.emplace_back(entry.key, entry.value);
    return lines;
}

int StatusBar(CKWMainApp& app) {
    CKWStatusBar::Instance().Configure(StartupLines(app));
    return 0;
}

// The message log comes before the other libraries (it is to record their start), with the start-up
// file's settings; it starts when "/B" or MsgLogFileOut asks for it.
int MessageLog(CKWMainApp& app) {
    SendAnonymous(app.Host(), u"KWAddDLLComponent", u"KWMsgLog.so");
    const CKWStartupFile& file = *app.StartupFile();
    for (const auto& [key, form] : {std::pair{u"MsgLogFileCol", u"/Col,"}, {u"MsgLogFileOut", u"/Fileout,"},
                                    {u"MsgLogFileOutFilter", u"/CmdFilter,"}})
        if (const CKWStr value = file.Value(key); !value.IsEmpty()) {
            CKWStr line(form);
            line += value.View();
            SendAsHost(u"KWMsgLog", line.c_str());
        }
    if (app.Arguments().messageLog || !file.Value(u"MsgLogFileOut").IsEmpty())
        SendAsHost(u"KWMsgLog", u"/Start");
    return 0;
}

// The start-up libraries, then the enabled plug-ins, each added to the bus anonymously.
void AddComponentLibraries(CMainSock* host) {
    const CKWDBAccess& db = KWDatabase();
    for (const int32_t entry : db.GetKeyIdList(db.GetKeyId(u"\\DB_Startup\\DLLList")))
        SendAnonymous(host, u"KWAddDLLComponent", db.GetStr(entry, u"Name").c_str());
    kwplugins::AddEnabledToBus(); // by the plug-in list's own rules, each path quoted
    SendAsHost(u"KWEndAddDLLComponent", u"");
}

// The menu file and the numbering of its names come before the frame that shows them. A menu file that
// does not load is reported and the studio starts without menus.
int Menus(CKWMainApp& app) {
    CKWStr file = InstallFolder();
    file += u"conf/KWMenu.ini";
    CKWMenuModel& menus = CKWMenuModel::Instance();
    if (const CKWStr problem = menus.LoadMenuFile(file); !problem.IsEmpty())
        app.FrontEnd().ShowMessage(kKWProductName, problem);
    CKWStr images = InstallFolder();
    images += u"Image/ToolBtn";
    menus.LoadButtonImages(images);
    for (const CKWStr& duplicate : menus.Number()) {
        CKWStr line(u"The menu file names ");
        line += duplicate.View();
        line += u" twice; the later node is left out.";
        SendAsHost(u"KWAddCmdLog", line.c_str());
    }
    menus.Update(); // nothing is open yet: items of phases and the File items start disabled
    // The recent-file popups follow the histories; /SaveAll writes the customisation file.
    RefillRecentFileMenus();
    kwhistory::SetObserver(&RefillRecentFileMenus);
    CKWProjectGroup::Instance().SetCustomizationWriter(&kwcustomize::Save);
    kwexttools::RebuildMenu(); // the user's external tools in the Tool menu
    return 0;
}

// "--trust <folder>": trusted and remembered before any project of the command line, the failure
// question or the default group opens one.
int TrustedFolders(CKWMainApp& app) {
    for (const CKWStr& folder : app.Arguments().trustedFolders)
        if (!kwtrust::Trust(folder.View()))
            SendAsHost(u"KWAddCmdLog", kwtrust::NotTrustedMessage(folder.View()).c_str());
    return 0;
}

// The main frame; the component libraries are added while it is created, and the list windows are made
// (hidden) with it.
int MainFrame(CKWMainApp& app) {
    app.FrontEnd().CreateMainFrame(app.Arguments().outOfSight);
    AddComponentLibraries(app.Host());
    app.FrontEnd().InitiateEditor();
    app.CreateListWindows();
    app.CreateCommandWindow();
    return 0;
}

// The perspectives tell the menus, the components and the status bar of each phase change; "/I"
// switches their layouts off.
int Perspectives(CKWMainApp& app) {
    CKWPerspectives& perspectives = CKWPerspectives::Instance();
    perspectives.Clear();
    perspectives.SetSwitchedOff(app.Arguments().outOfSight);
    // "/D", or the customisation's Reset, asks once for the layouts to start afresh.
    const CKWDBAccess& db = KWDatabase();
    const int32_t general = db.GetKeyId(u"\\DB_Customize\\Customize\\General");
    perspectives.SetResetRequest(app.Arguments().resetLayout || IsSwitchOn(db.GetStr(general, u"Reset").View()));
    if (general != 0)
        db.SetValue(general, u"Reset", u"");
    perspectives.SetToolBarShow([](const CKWStr& toolBar, bool shown) { CKWMenuModel::Instance().SetToolBarVisible(toolBar, shown); });
    perspectives.SetPostDelayedToolBarShow([] { Post(KWHostSock(), u"KWWinPerspective", u"/DelayedToolBarShow"); });
    perspectives.SetPostShowPane([](const CKWStr& pane) {
        CKWStr line(u"/ShowView,");
        line += pane.View();
        Post(KWHostSock(), u"KWGui", line.c_str());
    });
    perspectives.SetRecordsChanged(&RefillLayoutMenu);
    perspectives.SetPhaseChanged([](const CKWStr& phase) {
        CKWMenuModel::Instance().RecomputePhases();
        CKWStatusBar::Instance().SetText(u"phase", phase, {});
        SendAsHost(u"KWNotifyChangePhase", phase.c_str());
    });
    return 0;
}

// Each phase's default arrangement, then the start-up phase entered.
int StartupPhase(CKWMainApp& app) {
    // Every window has registered its shortcuts now: they are stored and the windows told.
    SendAsHost(u"KWShortcut", u"/Adjust");
    CKWPerspectives::Instance().MakeDefaults(StartupLines(app));
    CKWPerspectives::Instance().ChangePhase(KWDatabase().GetAppStr(u"StartupPhase"));
    return 0;
}

int MainTitle(CKWMainApp&) {
    CKWMainTitle::Instance().Reset();
    CKWMainTitle::Instance().Show();
    return 0;
}

// The user learns of the earlier failures, and Yes opens again the project that was open unless the
// command line names a file. Out of sight with piped input, the next line is a command, no answer.
int FailureQuestion(CKWMainApp& app) {
    KWStartupArguments& arguments = app.Arguments();
    const bool mayAsk = !arguments.outOfSight || isatty(STDIN_FILENO) != 0;
    const CKWStr project = kwfailure::TellAboutFailures(app.EarlierFailures(), mayAsk);
    app.EarlierFailures().clear();
    if (!project.IsEmpty() && arguments.projectFile.IsEmpty() && arguments.groupFile.IsEmpty())
        arguments.projectFile = project;
    return 0;
}

// A project file named on the command line: its series and folder are known before it opens.
int ProjectFileAttributes(CKWMainApp& app) {
    const CKWStr& file = app.Arguments().projectFile;
    if (file.IsEmpty())
        return 0;
    const CKWDBAccess& db = KWDatabase();
    const auto attributes = kwproject::ReadProjectFileAttributes(file);
    db.SetValue(db.Root(KWRoot::App), u"LastProjSeries", attributes.series.c_str());
    db.SetValue(db.Root(KWRoot::App), u"LastProjDir", attributes.folder.c_str());
    return 0;
}

int ApplicationNotifications(CKWMainApp&) {
    SendAsHost(u"KWNotifyOpenApp", u"");
    SendAsHost(u"KWNotifyInitApp", u"");
    SendAsHost(u"KWNotifyPostInitApp", u"");
    return 0;
}

int ShowMainWindow(CKWMainApp& app) {
    app.FrontEnd().ShowMainFrame(app.Arguments().outOfSight);
    return 0;
}

// The version text and the rights notice in the command window, as KWGetVersion gives them.
int ProductLines(CKWMainApp&) {
    SetAppInt(u"WinInitState", 1);
    SendAsHost(u"KWAddCmdLog", VersionText(ProductInfoOfDatabase()).c_str());
    for (const CKWStr& move : ConfFolderMoves())
        SendAsHost(u"KWAddCmdLog", move.c_str());
    ConfFolderMoves().clear();
    return 0;
}

// Runs a line the user asked for at start-up; a refusal with a message is shown. False when refused.
bool RunStartLine(CKWMainApp& app, const CKWStr& line) {
    CKWStr answer;
    if (SendLineAsHost(line.c_str(), &answer) >= 0)
        return true;
    if (!answer.IsEmpty())
        app.FrontEnd().ShowMessage(kKWProductName, answer);
    return false;
}

// The user's default group, "<MyAppDataDir>Default.kwgrp5", made empty the first time. Nobody asked for
// it: a failure is reported in the log, not in a box that waits.
int DefaultGroup(CKWMainApp&) {
    const CKWStr folder = KWDatabase().GetAppStr(u"MyAppDataDir");
    if (folder.IsEmpty())
        return 0;
    const CKWStr file = kwpath::Join(folder.View(), u"Default.kwgrp5");
    CKWProjectGroup& group = CKWProjectGroup::Instance();
    const KWProjectResult opened = kwproject::FileExists(file) ? group.Open(file) : group.Create(file);
    if (!opened.message.IsEmpty()) {
        CKWStr line = CKWStrDic::Instance().Translate(opened.message.View());
        line += u" ";
        line += file.View();
        SendAsHost(u"KWAddCmdLog", line.c_str());
        std::fprintf(stderr, "kwstudio: the default project group: %s\n", line.ToUtf8().c_str());
    }
    return 0;
}

// What the command line names is opened once the window is up: a group file as a group, a project file
// in its linked group or alone in a group saved beside it. Without a file, a macro text or /I, the start
// dialog decides.
int OpenCommandLineFiles(CKWMainApp& app) {
    const KWStartupArguments& arguments = app.Arguments();
    if (!arguments.projectFile.IsEmpty()) {
        RunStartLine(app, *StartChoiceLine({KWStartChoice::SelectProject, arguments.projectFile}));
        return 0;
    }
    if (!arguments.groupFile.IsEmpty()) {
        CKWStr quoted(u"\"");
        quoted += arguments.groupFile.View();
        quoted += u"\"";
        if (RunStartLine(app, CKWStr(u"KWProjectGroup /LoadSetting,") += quoted.View()))
            RunStartLine(app, CKWStr(u"KWProjectGroup /Reopen,") += quoted.View());
        return 0;
    }
    if (arguments.hasMacroText || arguments.outOfSight)
        return 0;
    const KWStartAnswer answer = app.FrontEnd().AskStartChoice(MakeStartOffer());
    if (const auto line = StartChoiceLine(answer))
        RunStartLine(app, *line);
    if (answer.choice == KWStartChoice::CreateNew)
        Post(app.Host(), u"KWPrjWizardDlg_Show", u"/Start");
    return 0;
}

int RemoteRun(CKWMainApp& app) {
    app.ListenForRemoteRuns();
    return 0;
}

// "/C<text>": the command window runs the text once the start-up has returned, before the console
// reads its first line, and after the start-up macros of a project opened by the command line.
int StartupMacro(CKWMainApp& app) {
    if (!app.Arguments().hasMacroText)
        return 0;
    KWEventLoop().PostTask([text = app.Arguments().macroText] {
        if (CCommandProcessor* window = CCommandProcessor::Instance())
            window->RunWhenMacrosEnd(text);
    });
    return 0;
}

// --- Close request ---

bool ClosingQuietly(CKWMainApp& app) {
    const CKWDBAccess& db = KWDatabase();
    return db.GetInt(db.Root(KWRoot::App), u"KWCloseQuietly", 0) != 0 || app.Arguments().outOfSight;
}

// What a quiet close kept, on the terminal: "<kind> <name> was kept in <copy>", or that it was lost.
void TellKept(const char* kind, std::u16string_view name, std::u16string_view copy) {
    const std::string line = copy.empty()
                                 ? "kwstudio: the modified " + std::string(kind) + " " + CKWStr(name).ToUtf8() + " could not be kept\n"
                                 : "kwstudio: the modified " + std::string(kind) + " " + CKWStr(name).ToUtf8() + " was kept in " +
                                       CKWStr(copy).ToUtf8() + "\n";
    std::fputs(EscapeTerminalControls(line).c_str(), stderr);
}

// Modified documents are asked about first: a save, a loss, or Cancel, which keeps the studio open.
// Closing quietly, nobody is asked and nothing is lost: each document leaves a recovery copy beside its
// file (an untitled one in the user's folder), named on the terminal.
int EditorCloseQuery(CKWMainApp& app) {
    if (!IsCommandServed(u"KWEditor"))
        return 0;
    if (ClosingQuietly(app)) {
        CKWStr arguments(u"/SaveRecoveryCopies,/Folder=");
        arguments += KWDatabase().GetAppStr(u"UserDir").View();
        CKWStr copies;
        if (SendAsHost(u"KWEditor", arguments.c_str(), &copies) < 0)
            return 0;
        for (std::u16string_view rest = copies.View(); !rest.empty();) {
            const std::size_t end = std::min(rest.find(u'\n'), rest.size());
            const std::u16string_view line = rest.substr(0, end);
            const std::size_t tab = line.find(u'\t');
            if (tab != std::u16string_view::npos)
                TellKept("document", line.substr(0, tab), line.substr(tab + 1));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        return 0;
    }
    return SendAsHost(u"KWEditor", u"/CloseQuery") == 1 ? 1 : 0;
}

// The open projects' components may refuse the close.
int ProjectCloseQuery(CKWMainApp& app) {
    if (ClosingQuietly(app))
        return 0;
    return CKWProjects::Instance().ComponentsRefuseClose() ? 1 : 0;
}

// Modified projects are offered a save, then a modified or temporary group; cancelling keeps the studio
// open.
int SaveQuestion(CKWMainApp& app) {
    if (ClosingQuietly(app)) {
        // Nobody can be asked: each modified project is kept beside its file, and the user told where.
        for (const auto& [name, copy] : CKWProjects::Instance().WriteRecoveryCopies())
            TellKept("project", name.View(), copy.View());
        return 0;
    }
    return CKWProjects::Instance().QueryClose(false) && CKWProjectGroup::Instance().QuerySave(true) ? 0 : 1;
}

// The user may be asked whether to leave (a setting of the customisation), unless the studio closes
// quietly or out of sight. Without a message box to ask with, the studio closes rather than staying
// open for good.
int Questions(CKWMainApp& app) {
    const CKWDBAccess& db = KWDatabase();
    if (ClosingQuietly(app))
        return 0;
    const int32_t general = db.GetKeyId(u"\\DB_Customize\\Customize\\General");
    const bool debugPhase = EqualsNoCase(db.GetAppStr(u"CurPhase").c_str(), u"Debug");
    const CKWStr ask = db.GetStr(general, debugPhase ? u"ExitDBG" : u"ExitKW");
    if (ask.IsEmpty() || Equals(ask.c_str(), u"0") || EqualsNoCase(ask.c_str(), u"false"))
        return 0;
    CKWStr question(u"/QUESTION,/YesNo,\"");
    question += CKWStrDic::Instance()
                    .Translate(debugPhase ? u"Do_you_want_to_exit_debug_mode" : u"DLGMSG_EXITKW")
                    .View();
    question += u"\"";
    CKWStr answer;
    const int32_t code = SendAsHost(u"KWMsgBox", question.c_str(), &answer);
    const bool cannotAsk = code < 0 || (code == 2 && answer.IsEmpty());
    return cannotAsk || EqualsNoCase(answer.c_str(), u"Yes") ? 0 : 1;
}

int MainWindowPlacement(CKWMainApp& app) {
    if (!app.Arguments().outOfSight)
        app.FrontEnd().SaveMainFramePlacement();
    return 0;
}

int CloseThreads(CKWMainApp&) {
    SetAppInt(u"InhibitThread", 1);
    SendAsHost(u"KWNotifyCloseAllThread", u"/KWClose");
    return 0;
}

// --- End of the application ---

int DictionaryReporter(CKWMainApp&) {
    CKWStrDic::Instance().SetMissingReporter(nullptr);
    return 0;
}

int BuildThreads(CKWMainApp&) {
    SendAsHost(u"KWBuildFunc", u"/CloseAllThread");
    return 0;
}

int StopRemoteRuns(CKWMainApp& app) {
    app.StopRemoteRuns();
    return 0;
}

int CloseComponents(CKWMainApp& app) {
    SendAnonymous(app.Host(), u"KWCloseAllSock", u"");
    return 0;
}

int ListWindows(CKWMainApp& app) {
    app.DestroyListWindows();
    return 0;
}

int CloseProjects(CKWMainApp&) {
    CKWProjectManager::Instance().Clear();
    return 0;
}

// The programs the user started go with the studio: nothing would read their output any more.
int EndPrograms(CKWMainApp&) {
    CKWProgramRunner::Instance().EndAll();
    return 0;
}

int HostComponentGoes(CKWMainApp& app) {
    app.DestroyHostComponent();
    return 0;
}

// A new start begins with empty tables, filled as the windows register.
int ShortcutAndFontTables(CKWMainApp&) {
    CKWShortcutTable::Instance().Clear();
    CKWFontTable::Instance().Clear();
    CKWAccelKeyCaptions::Instance().ClearFixed();
    return 0;
}

// The choices go into the customisation before it is written.
int StoreShortcutsAndFonts(CKWMainApp& app) {
    CKWShortcutTable::Instance().Store();
    CKWFontTable::Instance().Store();
    return ShortcutAndFontTables(app);
}

// The user's customisation outlives the session; a folder that cannot be written keeps the old file.
int SaveCustomization(CKWMainApp&) {
    if (!kwcustomize::Save())
        std::fprintf(stderr, "kwstudio: the customization file %s could not be written\n", kwcustomize::FilePath().ToUtf8().c_str());
    return 0;
}

int FreeDatabase(CKWMainApp&) {
    CKWDBAccess::Instance().FreeDatabase();
    return 0;
}

constexpr KWAppStage kStartup[] = {
    {"host component", &HostComponent},
    {"database", &Database},
    {"application folders", &ApplicationFolders},
    {"user configuration folder", &UserConfFolder},
    {"failure records", &FailureRecords},
    {"dictionary services", &Always<&CKWStrDic::RegisterCallbacks>},
    {"mnemonic services", &Always<&CKWAccelKeyCaptions::RegisterCallback>},
    {"project services", &Always<&CKWProjectManager::RegisterCallbacks>},
    {"timer services", &Always<&RegisterTimerCallbacks>},
    {"file text services", &Always<&kwfileencode::RegisterCallbacks>},
    {"application flags", &ApplicationFlags},
    {"user identity", &Always<&EstablishUserIdentity>},
    {"command line", &CommandLine},
    {"shortcut and font tables", &ShortcutAndFontTables},
    {"start-up file", &StartupFile},
    {"standard file extensions", &StandardFileExtensions},
    {"default encoding", &DefaultEncoding},
    {"status bar", &StatusBar},
    {"message log", &MessageLog},
    {"window definitions", &Always<&kwguidef::LoadStartupDefinitions>},
    {"menus", &Menus},
    {"trusted folders", &TrustedFolders},
    {"perspectives", &Perspectives},
    {"main frame", &MainFrame},
    {"main title", &MainTitle},
    {"failure question", &FailureQuestion},
    {"project file attributes", &ProjectFileAttributes},
    {"default group", &DefaultGroup},
    {"application notifications", &ApplicationNotifications},
    {"main window shown", &ShowMainWindow},
    {"start-up phase", &StartupPhase},
    {"command line files", &OpenCommandLineFiles},
    {"product lines", &ProductLines},
    {"remote run", &RemoteRun},
    {"start-up macro", &StartupMacro},
};

constexpr KWAppStage kClose[] = {
    {"editor close query", &EditorCloseQuery},
    {"project close query", &ProjectCloseQuery},
    {"questions", &Questions},
    {"save question", &SaveQuestion},
    {"main window placement", &MainWindowPlacement},
    {"threads", &CloseThreads},
};

constexpr KWAppStage kEnd[] = {
    {"dictionary reporter", &DictionaryReporter},
    {"build threads", &BuildThreads},
    {"remote run", &StopRemoteRuns},
    {"programs", &EndPrograms},
    {"components", &CloseComponents},
    {"list windows", &ListWindows},
    {"projects", &CloseProjects},
    {"host component", &HostComponentGoes},
    {"shortcuts and fonts", &StoreShortcutsAndFonts},
    {"customization file", &SaveCustomization},
    {"database", &FreeDatabase},
};

} // namespace

std::span<const KWAppStage> StartupStages() { return kStartup; }
std::span<const KWAppStage> CloseStages() { return kClose; }
std::span<const KWAppStage> EndStages() { return kEnd; }
