/*
 * The macro window's logic on the bus, working through the socket that the constructor creates and
 * attaches. ExecByIndex finds a file in the project's list, asks KWProject whether macros are
 * trusted, then sends the command window's "<" run-file statement through KWMACROEXEC. Add,
 * AddChosenFiles and Remove change the list and then call RebuildMenu, and ProjectChanged also
 * tells the view. RebuildMenu sends KWMainMenu a fixed sequence: freeze, delete the old children,
 * add the new ones, re-apply the enabled state, unfreeze and refresh the toolbar. ShowWindow
 * depends on the process-wide g_show that SetMacroWindowShow stores.
 */
#include "MacroControl.h"

#include "CommandProcessor.h"
#include "KWCmdTable.h"
#include "MacroList.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWCommandKit.h"
#include "services/KWMainWindow.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

namespace {

constexpr char16_t kMenuNode[] = u"MacroExec";
constexpr char16_t kWindowItem[] = u"MacroExecWindow";
constexpr char16_t kToolBar[] = u"ToolBar_Design";

// There is one per process, null until it is registered; ShowWindow refuses while it is null.
KWMacroWindowShow g_show = nullptr;

// "/addsubmenu,MacroExec,<name>,"<caption>","<command>"[,<image>,ToolBar_Design,-1]"
CKWStr MenuItem(const CKWStr& name, const CKWStr& caption, const CKWStr& command, const CKWStr& image) {
    CKWStr line(u"/addsubmenu,");
    line += kMenuNode;
    line += u",";
    line += name.View();
    line += u",";
    line += KWQuotedArgument(caption.View()).View();
    line += u",";
    line += KWQuotedArgument(command.View()).View();
    if (!image.IsEmpty()) {
        line += u",";
        line += image.View();
        line += u",";
        line += kToolBar;
        line += u",-1";
    }
    return line;
}

// File number 3 becomes item "Macro3" with command "KWMacroExecByIndex 3" and image
// "MacExec3.bmp"; number 0 uses "MacInit.bmp".
CKWStr MacroItem(const KWMacroFile& file) {
    const CKWStr n(file.number);
    CKWStr caption(u"Macro");
    caption += n.View();
    caption += u" (Link:";
    caption += KWMenuCaptionOf(file.name.View()).View();
    caption += u")";
    CKWStr image = file.number == 0 ? CKWStr(u"MacInit") : CKWStr(u"MacExec") + n.View();
    image += u".bmp";
    return MenuItem(CKWStr(u"Macro") + n.View(), caption, CKWStr(u"KWMacroExecByIndex ") + n.View(), image);
}

} // namespace

void SetMacroWindowShow(KWMacroWindowShow show) { g_show = show; }

// The socket is given *this, and the unique_ptr member ties its life to the control's.
CMacroControl::CMacroControl() : m_socket(std::make_unique<CMacroSocket>(*this)) { m_socket->Attach(); }

CMacroControl::~CMacroControl() {
    // The view keeps a pointer to this control, so it is told before that pointer dangles.
    if (m_view != nullptr)
        m_view->ControlGone();
}

int32_t CMacroControl::ExecByIndex(std::u16string_view index, int32_t projectId, CKWStr& result) {
    const CMacroList list(projectId);
    if (!list.HasProject()) {
        result = CKWStrDic::Instance().Translate(u"Macro_No_Project");
        return kCmdNoSuchMacro;
    }
    // Index 0 is the init macro, hence the separate "Macro_No_Init" text when it is not listed.
    const int32_t number = ParseWholeNumber(CKWStr(index).c_str(), 10, -1);
    const std::optional<KWMacroFile> file = list.File(number);
    if (!file) {
        result = CCommandProcessor::WindowText(number == 0 ? u"Macro_No_Init" : u"Macro_Not_Listed", index);
        return kCmdNoSuchMacro;
    }
    // The list comes with the project's settings: its macros run only once the folder is trusted.
    if (const int32_t trusted = SendForResult(m_socket.get(), u"KWProject", u"/Trust,/Check,Macro", &result, projectId); trusted < 0)
        return trusted;
    CKWStr line(u"< ");
    line += KWQuoted(file->path.View()).View();
    return SendForResult(m_socket.get(), u"KWMACROEXEC", line.c_str(), &result);
}

int32_t CMacroControl::ShowWindow(CKWStr& result) {
    // The window is refused when the main window is out of sight or no show function is
    // registered.
    if (!KWMainWindowInSight() || g_show == nullptr) {
        result = CKWStrDic::Instance().Translate(u"MacroWin_Needs_Window");
        return kKWRefused;
    }
    return g_show(*this, result) ? kKWDone : kKWRefused;
}

void CMacroControl::ProjectChanged() {
    RebuildMenu();
    if (m_view != nullptr)
        m_view->ListChanged();
}

void CMacroControl::SetExecEnabled(bool enabled) {
    // The flag is kept so that RebuildMenu re-applies it after making the children again.
    m_execEnabled = enabled;
    SendToMenu(CKWStr(enabled ? u"/enable," : u"/disable,") + kMenuNode);
}

std::optional<int32_t> CMacroControl::AddChosenFiles() {
    const CMacroList list;
    IKWPrompt* prompt = KWPrompt();
    // Nothing is listed without a project or without the prompt service.
    if (!list.HasProject() || prompt == nullptr)
        return std::nullopt;
    KWFileRequest request;
    request.multiSelect = true;
    request.filter = CKWStrDic::Instance().Translate(u"File_Filter_macro_mcr");
    request.defaultExtension = u"mcr";
    request.folder = list.ProjectFolder();
    std::optional<int32_t> last;
    // Files that fail to be added are skipped; only the number of the last success is kept.
    for (const CKWStr& file : prompt->AskFiles(request))
        if (const std::optional<int32_t> added = list.Add(file))
            last = added;
    // The menu is rebuilt only when at least one file was added.
    if (last)
        RebuildMenu();
    return last;
}

std::optional<int32_t> CMacroControl::Add(const CKWStr& path) {
    const std::optional<int32_t> added = CMacroList().Add(path);
    // The menu is rebuilt only when the add succeeded.
    if (added)
        RebuildMenu();
    return added;
}

bool CMacroControl::Remove(int32_t number) {
    if (!CMacroList().Remove(number))
        return false;
    RebuildMenu();
    return true;
}

int32_t CMacroControl::SendToMenu(const CKWStr& arguments) {
    return Send(m_socket.get(), u"KWMainMenu", arguments.c_str());
}

// The old children go first; the menu is frozen while it is made again.
void CMacroControl::RebuildMenu() {
    // The menu is frozen first and unfrozen only after the last child; the toolbar is refreshed
    // afterwards so the new buttons show.
    SendToMenu(CKWStr(u"/RefreshOff"));
    CKWStr children;
    SendForResult(m_socket.get(), u"KWMainMenu", (CKWStr(u"/getsubmenulist,") + kMenuNode).c_str(), &children);
    const CKWTokenList names(children.c_str(), 0, u',');
    // The child list is split at commas, and empty names are skipped rather than deleted.
    for (int i = 0; i < names.Count(); ++i)
        if (*names.GetToken(i) != 0)
            SendToMenu(CKWStr(u"/delete,") + names.GetToken(i));
    const std::vector<KWMacroFile> files = CMacroList().Files();
    // The item that opens the window is added only when the list has files.
    if (!files.empty())
        SendToMenu(MenuItem(CKWStr(kWindowItem), CKWStr(u"MainMenu_MacroWindow"), CKWStr(u"KWMacroWin /ShowWin"), {}));
    for (const KWMacroFile& file : files)
        SendToMenu(MacroItem(file));
    // The enabled state is sent again because the children were just made anew.
    SendToMenu(CKWStr(m_execEnabled ? u"/enable," : u"/disable,") + kMenuNode);
    SendToMenu(CKWStr(u"/RefreshOn"));
    SendToMenu(CKWStr(u"/RefreshToolBar,") + kToolBar);
}
