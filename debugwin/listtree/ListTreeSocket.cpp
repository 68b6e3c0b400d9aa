/*
 * Keeps the list-tree window controls, registers the KWShowListTreeView and WInfo commands,
 * subscribes to the option notification and to every handed notification, and routes each incoming
 * number through Receive. Show finds a control by name, sets it shown and, when a view hook is set
 * and the main window is in sight, asks the hook to show its view. Handed notifications are
 * numbered kFirstHanded plus their index in HandedNotifications, so Receive turns a number back
 * into its name by subtracting. g_instance points at the live component from construction to
 * destruction.
 */
#include "ListTreeSocket.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListViewControl.h"
#include "services/KWDBAccess.h"
#include "services/KWMainWindow.h"
#include "services/KWStrDic.h"

#include <utility>

namespace {

// Command numbers are unique across the process: the list-tree windows' lie from 0x6400 up, the
// notifications they hear from 0x6480 (list windows use 0x6000, tree windows 0x6800).
enum Command : int32_t {
    // kWInfo follows as 0x6401 and kFirstHanded as 0x6481; with the sixteen handed names, the
    // subscribed numbers run from 0x6481 to 0x6490.
    kShowListTreeView = 0x6400,
    kWInfo,
    kChangeOption = 0x6480,
    kFirstHanded,
};

CListTreeSocket* g_instance = nullptr;

// Toolbar entries of the user's stored settings named the watch and local windows so before the entries
// took the windows' names: window name, former entry name.
constexpr std::pair<const char16_t*, const char16_t*> kFormerToolbarNames[] = {{u"WatchWin", u"Watch"},
                                                                               {u"LocalWin", u"Local"}};

// Gives the former entry name of a window, or an empty view when it has none; for example
// "WatchWin" gives "Watch", and any other window gives empty.
std::u16string_view FormerToolbarName(std::u16string_view window) {
    for (const auto& [name, former] : kFormerToolbarNames)
        if (kwguidef::SameName(window, name))
            return former;
    return {};
}

// The reverse lookup: a stored former entry name becomes its window name, and any other entry is
// returned unchanged, so "Watch" gives "WatchWin" and "LocalWin" stays "LocalWin".
std::u16string_view WindowOfFormerToolbarName(std::u16string_view entry) {
    for (const auto& [name, former] : kFormerToolbarNames)
        if (kwguidef::SameName(entry, former))
            return name;
    return entry;
}

// Shown unless the window's entry, under its name or its former one, hides it.
bool ToolbarShown(const CKWStr& window) {
    // The toolbar shows only when both the current entry and, if the window has one, the former
    // entry leave it shown; either one hiding it hides it.
    const std::u16string_view former = FormerToolbarName(window.View());
    return CListViewControl::ToolBarShown(window) && (former.empty() || CListViewControl::ToolBarShown(CKWStr(former)));
}

} // namespace

// Built once on the first call; a name's position in this list gives its notification number in
// Attach and its name again in Receive.
const std::vector<const char16_t*>& CListTreeSocket::HandedNotifications() {
    static const std::vector<const char16_t*> names = {
        u"KWNotifyChangeMode",     u"KWNotifyChangeWatchList",   u"KWNotifyChangeSoftBp",     u"KWNotifyChangeEvent",
        u"KWNotifyTargetStop",     u"KWNotifyTargetRun",         u"KWNotifyChangeHardBp",     u"KWNotifyLoadObject",
        u"KWNotifyTargetReset",    u"KWNotifyChangeMem",         u"KWNotifyPostLoadObject",   u"KWNotifyLoadDebugSetting",
        u"KWNotifySaveDebugSetting", u"KWNotifyFontAdjusted",    u"KWNotifyShortcutAdjusted", u"KWNotifyChangeBookmarkWnd"};
    return names;
}

CListTreeSocket::CListTreeSocket() : CKWSock(u"ListTreeSock") { g_instance = this; }

// The global is cleared only while it still points here, so destroying an older component leaves a
// newer one registered; each control gets Destroy before the vector frees it.
CListTreeSocket::~CListTreeSocket() {
    if (g_instance == this)
        g_instance = nullptr;
    for (const auto& window : m_windows)
        window->Destroy();
    m_windows.clear();
}

CListTreeSocket* CListTreeSocket::Instance() { return g_instance; }

void CListTreeSocket::Attach() {
    RegisterCommand(this, u"KWShowListTreeView", u"KWShowListTreeView <window>",
                    kKWCommandNumberBase + uint32_t(kShowListTreeView), 2, u"Debug");
    RegisterCommand(this, u"WInfo",
                    u"WInfo {/GetText | /FullExpand | /FullExpandAll | /GetPopStatus,{/radix | /display} | /moveup,<n> | "
                    u"/movedown,<n> | /save,<n> | /Load,<n> | /PageCopy | /CopyAll | /FileOutPut,<file>,{DisplayOnly | All}}",
                    kKWCommandNumberBase + uint32_t(kWInfo), 2, u"WatchInfo");
    // The option notification is subscribed apart from the handed list because Receive handles it
    // itself instead of passing it to the controls.
    SubscribeNotification(this, u"KWNotifyChangeOption", uint32_t(kChangeOption));
    const auto& handed = HandedNotifications();
    for (std::size_t i = 0; i < handed.size(); ++i)
        SubscribeNotification(this, handed[i], uint32_t(kFirstHanded + int32_t(i)));
}

// Only hides the windows; the controls stay owned until the destructor.
void CListTreeSocket::Detach() {
    for (const auto& window : m_windows)
        window->SetShown(false);
}

// The show hook, toolbar state and fonts are set before Create so the control is created with
// them. The hook captures the name rather than the control and looks it up again in Show. The
// returned reference outlives growth of the vector, since the unique_ptr keeps the control in
// place.
CListTreeCtrl& CListTreeSocket::Register(std::unique_ptr<CListTreeCtrl> control) {
    CListTreeCtrl& window = *m_windows.emplace_back(std::move(control));
    window.SetShowRequest([this, name = window.Name()](bool shown) { Show(name.View(), shown); });
    window.ShowToolbar(ToolbarShown(window.Name()));
    window.RegisterFonts();
    window.ReadFonts();
    window.Create();
    return window;
}

// A linear search in which the first control whose name matches wins.
CListTreeCtrl* CListTreeSocket::Window(std::u16string_view name) const {
    for (const auto& window : m_windows)
        if (kwguidef::SameName(window->Name().View(), name))
            return window.get();
    return nullptr;
}

// An unknown name fills why with the translated message, a space and the name, e.g. "<message>
// FooWin", and returns false.
bool CListTreeSocket::Show(std::u16string_view name, bool shown, CKWStr* why) {
    CListTreeCtrl* window = Window(name);
    if (window == nullptr) {
        if (why != nullptr) {
            *why = CKWStrDic::Instance().Translate(u"ListTree_Unknown_Window");
            *why += u" ";
            *why += name;
        }
        return false;
    }
    window->SetShown(shown);
    // Out of sight the window is live without a view: it refreshes and reacts, and WInfo reads it.
    if (m_showView && KWMainWindowInSight())
        m_showView(*window, shown);
    return true;
}

// For DBViewer, kKWUnknown leaves the command unanswered; the macro edit request is forwarded and
// its result is returned as it comes.
int32_t CListTreeSocket::ShowCommand(std::u16string_view name, CKWStr& result) {
    // The database viewer is not built: the name stays unanswered. The macro edit window is the macro
    // window's own.
    if (kwguidef::SameName(name, u"DBViewer"))
        return kKWUnknown;
    if (kwguidef::SameName(name, u"Edit_execute_macro"))
        return SendForResult(this, u"KWMacroWin", u"/ShowWin", &result);
    return Show(name, true, &result) ? kKWDone : kKWRefused;
}

// Walks each child key under the toolbar setting and maps its stored name to a window through the
// former names; entries naming no control are skipped. Any showtoolbar value other than "false"
// (case ignored), an empty one included, shows the toolbar.
void CListTreeSocket::FollowToolbarSetting() {
    const CKWDBAccess& db = KWDatabase();
    const int32_t windows = db.GetKeyId(u"\\DB_Customize\\WindowToolBar");
    for (const int32_t entry : db.GetKeyIdList(windows))
        if (CListTreeCtrl* window = Window(WindowOfFormerToolbarName(db.GetStr(entry, u"name").View())))
            window->ShowToolbar(!EqualsNoCase(db.GetStr(entry, u"showtoolbar").c_str(), u"false"));
}

// For a font notification each control rereads its fonts before it hears the notification, so it
// already reacts with the new fonts.
void CListTreeSocket::HandOn(const char16_t* notification, const CKWStr& argument) {
    const bool fonts = EqualsNoCase(notification, u"KWNotifyFontAdjusted");
    // By index: a control's reaction may pump events, and the list is read anew each turn.
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        CListTreeCtrl& window = *m_windows[i];
        if (fonts)
            window.ReadFonts();
        window.Receive(CKWStr(notification), argument);
    }
}

int32_t CListTreeSocket::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    // A null argument pointer is treated as empty text.
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    switch (number) {
    case kShowListTreeView: result.Clear(); return ShowCommand(WithoutQuotes(TrimBlanks(text)), result);
    case kWInfo:
        result.Clear();
        // Until CreateWindows has set the watch window's answer, WInfo is refused with the same
        // message Show gives for an unknown window.
        if (!m_watchInfo) {
            result = CKWStrDic::Instance().Translate(u"ListTree_Unknown_Window");
            result += u" WatchWin";
            return kKWRefused;
        }
        return m_watchInfo(CKWStr(text), result);
    case kChangeOption:
        if (EqualsNoCase(CKWStr(TrimBlanks(text)).c_str(), u"CustomizeToolBarSetting"))
            FollowToolbarSetting();
        return kKWDone;
    default: break;
    }
    const auto& handed = HandedNotifications();
    // Maps a number back to its handed name; for example 0x6484 is index 3, "KWNotifyChangeEvent".
    // Numbers outside the range fall through to kKWUnknown.
    if (number >= kFirstHanded && number < kFirstHanded + int32_t(handed.size())) {
        HandOn(handed[std::size_t(number - kFirstHanded)], CKWStr(text));
        return kKWDone;
    }
    return kKWUnknown;
}
