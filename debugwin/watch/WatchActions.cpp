// The popup of the watch and local windows: the shortcuts registered, the items' states, and the
// commands on the list, its files and sets, the view options and the output.
#include "WatchActions.h"

#include "WatchComments.h"
#include "WatchDialogs.h"
#include "WatchFileChoice.h"
#include "WatchPopupTable.h"
#include "WatchText.h"

#include "core/KWText.h"
#include "debugwin/MemDialogs.h"
#include "debugwin/MemMessages.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <filesystem>

namespace {

// The count of numbered watch sets; Snapshot::sets and the SET1 to SET3 ids each have this many
// entries.
constexpr int kSets = 3;

bool Is(const CKWStr& text, std::u16string_view word) { return SameTextNoCase(text.View(), word); }

CKWStr Translated(const char16_t* name) { return CKWStrDic::Instance().Translate(name); }

// A set counts as saved only when the host succeeds and answers "True" in any case. Any failure
// reads as missing.
bool SetExists(int set) {
    CKWStr arguments(u"Watch,");
    arguments.AppendInt(set);
    CKWStr answer;
    return SendAsHost(u"KWGETDEBUGSETTING", arguments.c_str(), &answer) >= 0 && Is(answer, u"True");
}

// Sends; a refusal shows its reason in a box. True when done.
bool SendOrShow(const char16_t* command, const CKWStr& arguments) {
    // result receives the host's reason when the command fails.
    CKWStr result;
    if (SendAsHost(command, arguments.c_str(), &result) >= 0)
        return true;
    kwmemmsg::Show(nullptr, result, kwmemmsg::Kind::Error);
    return false;
}

// The window's caption's dictionary name (the shortcut table shows it).
const char16_t* CaptionName(const CWatchCtrl& window) {
    return Is(window.Name(), u"LocalWin") ? u"LocalWin_Caption" : u"WatchWin_Caption";
}

// The popup's default shortcuts under the window's name, so that the user can change them.
void RegisterShortcuts(const CWatchCtrl& window, bool local) {
    CKWStr lines(u"/AddList,");
    for (const KWWatchPopupEntry& entry : WatchPopupEntries()) {
        if (entry.shortcut == nullptr || (local ? entry.watchOnly : entry.localOnly))
            continue;
        lines += window.Name().View();
        lines += u",";
        lines += CaptionName(window);
        lines += u",";
        lines += entry.name;
        lines += u",";
        lines += entry.name;
        lines += u",";
        lines += entry.shortcut;
        lines += u"\n";
    }
    SendAsHost(u"KWShortcut", lines.c_str());
}

// The shortcut the user has for an item now.
void ApplyShortcuts(std::vector<KWLTMenuItem>& menu, const CKWStr& window) {
    for (KWLTMenuItem& item : menu) {
        ApplyShortcuts(item.children, window);
        if (item.shortcut.IsEmpty())
            continue;
        CKWStr arguments = window;
        arguments += u",";
        arguments += item.name.View();
        CKWStr current;
        if (SendAsHost(u"KWShortcut", (CKWStr(u"/Get,") += arguments.View()).c_str(), &current) >= 0)
            item.shortcut = current;
    }
}

// Maps a command id to its set number, counting from the group's first id: first gives 1, and
// first+2 gives 3.
int SetOf(int32_t id, int32_t first) { return int(id - first) + 1; }

} // namespace

// The shortcuts are registered before the window takes ownership of the actions.
void OfferWatchActions(CWatchCtrl& window) {
    auto actions = std::make_unique<CWatchActions>(window);
    RegisterShortcuts(window, Is(window.Name(), u"LocalWin"));
    window.SetActions(std::move(actions));
}

CWatchActions::CWatchActions(CWatchCtrl& window) : m_window(window) {}

// A failed query counts as not running.
bool CWatchActions::TargetRuns() {
    CKWStr answer;
    return SendAsHost(u"KWGETBIOSSTATUS", u"/RUN", &answer) >= 0 && Is(answer, u"RUN");
}

bool CWatchActions::Local() const { return Is(m_window.Name(), u"LocalWin"); }

KWLTNode* CWatchActions::SelectedNode() const { return m_window.SelectedNode(); }

// Cached until reset; BuildPopup and PopupCommand both reset it. The local window never asks about
// sets, so they stay false there.
const CWatchActions::Snapshot& CWatchActions::State() {
    if (!m_snapshot) {
        Snapshot snapshot;
        snapshot.running = TargetRuns();
        if (!Local())
            for (int set = 1; set <= kSets; ++set)
                snapshot.sets[set - 1] = SetExists(set);
        m_snapshot = snapshot;
    }
    return *m_snapshot;
}

void CWatchActions::BuildPopup(std::vector<KWLTMenuItem>& menu) {
    m_snapshot.reset(); // the states are asked anew for each popup
    menu = WatchPopupMenu(Local());
    ApplyShortcuts(menu, m_window.Name());
}

void CWatchActions::BuildToolbar(std::vector<KWLTToolButton>& buttons) { buttons = WatchToolbar(Local()); }

// An unknown id gets the default state. Entries that need the target stopped start out disabled
// while it runs, and the switch then applies each id's own rule.
KWLTItemState CWatchActions::ItemState(int32_t id) {
    const KWWatchPopupEntry* entry = FindWatchPopupEntry(id);
    KWLTItemState state;
    if (entry == nullptr)
        return state;
    if (entry->needsStop && State().running)
        state.enabled = false;
    const std::optional<int> top = m_window.SelectedTop();
    switch (id) {
    case POP_EditWatch:
    case POP_DeleteWatch:
    case POP_ShowCommentEditWin: state.enabled = state.enabled && top.has_value(); break;
    // The move items ignore the running state and depend only on the selection. With three top
    // items, item 0 cannot move up and item 2 cannot move down.
    case POP_MoveUp: state.enabled = top.has_value() && *top > 0; break;
    case POP_MoveDown:
        state.enabled = top.has_value() && std::size_t(*top) + 1 < m_window.Roots().size();
        break;
    case POP_ChangeData:
    case POP_SetWatch: state.enabled = state.enabled && SelectedNode() != nullptr; break;
    case POP_DispRange: {
        // Only an array has a range: its value reads "[<length>]".
        const KWLTNode* node = SelectedNode();
        state.enabled = state.enabled && node != nullptr && node->childCount > 0 &&
                        m_window.ItemValue(node->key, u"ViewDataValue").View().starts_with(u'[');
        break;
    }
    case POP_LOADSET1:
    case POP_LOADSET2:
    // These read the snapshot's saved flags, so they cost no host query after the first one in a
    // popup.
    case POP_LOADSET3: state.enabled = state.enabled && State().sets[SetOf(id, POP_LOADSET1) - 1]; break;
    case POP_ViewChar: state.checked = Is(m_window.ViewOption(u"ViewChar"), u"true"); break;
    case POP_ViewAddress: state.checked = Is(m_window.ViewOption(u"ViewAddress"), u"true"); break;
    case POP_ViewType: state.checked = Is(m_window.ViewOption(u"ViewType"), u"true"); break;
    case POP_Idx16: state.checked = Is(m_window.ViewOption(u"idx16"), u"true"); break;
    // Mixed is checked for any radix other than DEC and HEX, including an empty setting.
    case POP_RadixMix:
        state.checked =
            !Is(m_window.ViewOption(u"Radix"), u"DEC") && !Is(m_window.ViewOption(u"Radix"), u"HEX");
        break;
    case POP_RadixDec: state.checked = Is(m_window.ViewOption(u"Radix"), u"DEC"); break;
    case POP_RadixHex: state.checked = Is(m_window.ViewOption(u"Radix"), u"HEX"); break;
    case POP_Output_None: state.checked = !KWWatchOutputSettings::Read().On(); break;
    case POP_Output_Disp: state.checked = Is(KWWatchOutputSettings::Read().outputType, u"Disp"); break;
    case POP_Output_All: state.checked = Is(KWWatchOutputSettings::Read().outputType, u"All"); break;
    default: break;
    }
    return state;
}

// Returns false for unknown ids, for entries meant for the other kind of window, and for ids the
// switch does not handle. A disabled item returns true without acting. The snapshot is cleared so
// that the enabling check asks the host again.
bool CWatchActions::PopupCommand(int32_t id) {
    const KWWatchPopupEntry* entry = FindWatchPopupEntry(id);
    if (entry == nullptr || (Local() ? entry->watchOnly : entry->localOnly))
        return false;
    m_snapshot.reset();
    // A shortcut reaches here without the popup: what is disabled stays undone.
    if (!ItemState(id).enabled)
        return true;
    // Any value other than "true" turns into "true".
    const auto toggle = [this](const char16_t* option) {
        m_window.SetViewOption(option, Is(m_window.ViewOption(option), u"true") ? u"false" : u"true");
    };
    switch (id) {
    case POP_AddWatch: AddOrEdit(false); break;
    case POP_EditWatch: AddOrEdit(true); break;
    case POP_DeleteWatch: DeleteSelected(); break;
    case POP_DeleteAllWatch: DeleteAll(); break;
    case POP_MoveUp: Move(-1); break;
    case POP_MoveDown: Move(1); break;
    case POP_ChangeData: ChangeValue(); break;
    case POP_DispRange: DisplayRange(); break;
    case POP_SetWatch: RegisterInWatch(); break;
    case POP_WriteToFile: SaveToFile(); break;
    case POP_ReadFromFile: LoadFromFile(); break;
    case POP_SetInterval: SetInterval(); break;
    case POP_ViewChar: toggle(u"ViewChar"); break;
    case POP_ViewAddress: toggle(u"ViewAddress"); break;
    case POP_ViewType: toggle(u"ViewType"); break;
    case POP_Idx16: toggle(u"idx16"); break;
    case POP_RadixMix: m_window.SetViewOption(u"Radix", u"MIX"); break;
    case POP_RadixDec: m_window.SetViewOption(u"Radix", u"DEC"); break;
    case POP_RadixHex: m_window.SetViewOption(u"Radix", u"HEX"); break;
    case POP_SAVESET1:
    case POP_SAVESET2:
    case POP_SAVESET3:
        // POP_SAVESET2, for example, sends "Watch,2".
        SendOrShow(u"KWSAVEDEBUGSETTING", CKWStr(u"Watch,").AppendInt(SetOf(id, POP_SAVESET1)));
        break;
    case POP_LOADSET1:
    case POP_LOADSET2:
    case POP_LOADSET3:
        SendOrShow(u"KWLOADDEBUGSETTING", CKWStr(u"Watch,").AppendInt(SetOf(id, POP_LOADSET1)));
        break;
    case POP_SETCONFIRM: ConfirmSets(); break;
    // The texts are read again even when no dialog runs, since the list may have changed comments.
    case POP_ShowCommentWin: {
        CKWCommentListWin list;
        list.Read();
        if (const auto& run = WatchDialogRunners().commentList)
            run(list);
        RefreshTexts();
        break;
    }
    case POP_ShowCommentEditWin: EditSelectedComment(); break;
    case POP_PageCopy: Copy(false); break;
    case POP_CopyAllVisibleNode: Copy(true); break;
    case POP_FileName: OutputSettings(); break;
    case POP_Output_None: SetOutputType(u"None"); break;
    case POP_Output_Disp: SetOutputType(u"Disp"); break;
    case POP_Output_All: SetOutputType(u"All"); break;
    // Clears the host's change flags, then every node's own changed mark, so none stays
    // highlighted.
    case POP_ClearChange:
        SendAsHost(u"KWRAMMON", u"/CLRFLG");
        m_window.Walk([](KWLTNode& node) { node.changed = false; });
        m_window.Repaint();
        break;
    case POP_Refresh:
        // The symbol cache is cleared first, so the refresh reads symbols again.
        SendAsHost(u"KWCACHECLEAR", u"/SYM");
        m_window.RefreshAll();
        break;
    case POP_Customize: // the font dialog, open at this window's text types
        SendAsHost(u"KWFont", (CKWStr(u"/ShowDialog,") += m_window.Name().View()).c_str());
        break;
    default: return false;
    }
    return true;
}

// --- The list ---

void CWatchActions::AddOrEdit(bool edit) {
    CKWStr arguments;
    if (edit) {
        const std::optional<int> top = m_window.SelectedTop();
        if (!top)
            return;
        arguments = u"/KEYID";
        arguments.AppendInt(m_window.Roots()[std::size_t(*top)]->key);
    }
    CKWStr result;
    if (SendAsHost(u"KWShowWatchSetWindow", arguments.c_str(), &result) >= 0)
        return;
    // The component answers a cancelled dialog as refused (a script sees that nothing was set), but
    // the user who cancelled needs no box saying so.
    if (result != Translated(u"MemOps_Dialog_Cancelled"))
        kwmemmsg::Show(nullptr, result, kwmemmsg::Kind::Error);
}

// The item is named by its position among the top items, as "/DEL,<index>".
void CWatchActions::DeleteSelected() {
    if (const std::optional<int> top = m_window.SelectedTop())
        SendOrShow(u"KWMOVEWATCHLIST", CKWStr(u"/DEL,").AppendInt(*top));
}

// Without a prompt service nothing is deleted. Only OK, which is button 0, sends "/DEL,*".
void CWatchActions::DeleteAll() {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest box; // captioned with the product's name
    box.message = Translated(u"Are_you_sure_to_delete_all");
    box.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
    box.icon = KWMessageBoxRequest::Icon::Question;
    box.modal = true;
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(box);
    if (answer && answer->button == 0)
        SendOrShow(u"KWMOVEWATCHLIST", CKWStr(u"/DEL,*"));
}

void CWatchActions::Move(int delta) {
    if (const std::optional<int> top = m_window.SelectedTop())
        m_window.MoveTop(*top, delta);
}

// An empty name means the file dialog was cancelled. An existing file needs OK before it is
// overwritten, and with no prompt service nothing is saved. If exists fails, error is set, and the
// file counts as absent.
void CWatchActions::SaveToFile() {
    const CKWStr file = AskWatchFile(true, Translated(u"File_Filter_wat"), u"wat");
    if (file.IsEmpty())
        return;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(file.Text()), error)) {
        IKWPrompt* prompt = KWPrompt();
        KWMessageBoxRequest box;
        box.caption = Translated(u"SaveWatch");
        box.message = Translated(u"Specified_file_already_exists_overwrite");
        box.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
        box.icon = KWMessageBoxRequest::Icon::Question;
        box.modal = true;
        const std::optional<KWMessageBoxAnswer> answer =
            prompt != nullptr ? prompt->AskMessageBox(box) : std::nullopt;
        if (!answer || answer->button != 0)
            return;
    }
    SendOrShow(u"KWSAVEDEBUGSETTING", CKWStr(u"Watch,/F") += file.View());
}

// Only a regular file is sent; a directory or a missing path shows File_does_not_exist.
void CWatchActions::LoadFromFile() {
    const CKWStr file = AskWatchFile(false, Translated(u"File_Filter_wat"), u"wat");
    if (file.IsEmpty())
        return;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(file.Text()), error)) {
        kwmemmsg::ShowNamed(u"LoadWatch", u"File_does_not_exist", kwmemmsg::Kind::Error);
        return;
    }
    SendOrShow(u"KWLOADDEBUGSETTING", CKWStr(u"Watch,/F") += file.View());
}

// Which sets are saved, and how many of them hold items, in one box.
void CWatchActions::ConfirmSets() {
    CKWStr message;
    for (int set = 1; set <= kSets; ++set) {
        CKWStr name(u"set");
        name.AppendInt(set);
        if (!message.IsEmpty())
            message += u"\n";
        message += Translated(name.c_str()).View();
        message += u": ";
        CKWStr withItems(u"Watch,");
        withItems.AppendInt(set);
        withItems += u",/CHECK";
        CKWStr answer;
        const bool saved = SetExists(set);
        const bool filled =
            saved && SendAsHost(u"KWGETDEBUGSETTING", withItems.c_str(), &answer) >= 0 && Is(answer, u"True");
        message += Translated(!saved   ? u"WatchActs_Set_Missing"
                              : filled ? u"WatchActs_Set_Saved"
                                       : u"WatchActs_Set_Empty")
                       .View();
    }
    kwmemmsg::Show(u"Confirm_settings", message, kwmemmsg::Kind::Information);
}

// The local window's selected node goes into the watch list by its expression.
void CWatchActions::RegisterInWatch() {
    const KWLTNode* node = SelectedNode();
    if (node == nullptr)
        return;
    const CKWStr expression = NodeExpression(*node);
    SendOrShow(u"W?", expression);
}

// The dialog starts at the current interval, and no answer leaves the interval unchanged.
void CWatchActions::SetInterval() {
    const auto& run = MemDialogRunners().interval;
    if (!run)
        return;
    if (const std::optional<int32_t> chosen = run(m_window.Interval()))
        m_window.SetInterval(*chosen);
}

// Copies all nodes, or only the shown ones, and does nothing when no clipboard runner is set.
void CWatchActions::Copy(bool all) {
    if (const auto& clipboard = MemDialogRunners().clipboard)
        clipboard(WatchTreeText(m_window, all ? KWWatchNodes::All : KWWatchNodes::Shown));
}
