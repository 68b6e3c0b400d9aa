/*
 * Describes the popup menu of the watch and local windows as a flat table of entries and a grouped
 * layout over their ids, and builds each window's menu and toolbar from them. Every id is looked
 * up in the table and dropped when the entry's watchOnly or localOnly flag excludes the window.
 * Sub-menus and groups left empty disappear. Separators go only between groups that keep items,
 * each with an id fixed by the group below it.
 */
#include "WatchPopupTable.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// A menu line: an item of the table, or a sub-menu of such items.
struct Line {
    int32_t id = 0;                    // an item's id
    const char16_t* subMenu = nullptr; // a sub-menu's dictionary name
    std::vector<int32_t> children;
};

// Fields follow KWWatchPopupEntry in order (id, name, shortcut, watchOnly, localOnly, needsStop);
// omitted ones take the defaults. The set1 to set3 names repeat and are told apart only by their
// sub-menu.
const std::vector<KWWatchPopupEntry> kEntries = {
    {POP_AddWatch, u"Add_watch_setting", u"Ctrl+W", true, false, true},
    {POP_EditWatch, u"Edit_watch", nullptr, true, false, true},
    {POP_DeleteWatch, u"Delete_watch_setting", u"Delete", true},
    {POP_DeleteAllWatch, u"Delete_all_wach_settings", u"F3", true},
    {POP_MoveUp, u"WATCH_POPUP_MOVEUP", u"Ctrl+Up", true},
    {POP_MoveDown, u"Move_down", u"Ctrl+Down", true},
    {POP_ChangeData, u"Change_value", u"F9", false, false, true},
    {POP_DispRange, u"Display_range", u"F4", false, false, true},
    {POP_SetWatch, u"Register_to_Watch", u"Shift+Ctrl+W", false, true},
    {POP_WriteToFile, u"Save_settings_into_file", u"Ctrl+S", true},
    {POP_ReadFromFile, u"Acquire_settings_from_file", u"Ctrl+R", true, false, true},
    {POP_SetInterval, u"Interval_setting", nullptr, true},
    {POP_ViewChar, u"Character"},
    {POP_ViewAddress, u"Address"},
    {POP_ViewType, u"Type"},
    {POP_RadixMix, u"INSPECT_POPUP_RADIXMIX"},
    {POP_RadixDec, u"Decimal_display"},
    {POP_RadixHex, u"Hexadecimal_display"},
    {POP_Idx16, u"INSPECT_POPUP_IDX16"},
    {POP_SAVESET1, u"set1", nullptr, true},
    {POP_SAVESET2, u"set2", nullptr, true},
    {POP_SAVESET3, u"set3", nullptr, true},
    {POP_LOADSET1, u"set1", nullptr, true, false, true},
    {POP_LOADSET2, u"set2", nullptr, true, false, true},
    {POP_LOADSET3, u"set3", nullptr, true, false, true},
    {POP_SETCONFIRM, u"Confirm_settings", nullptr, true},
    {POP_ShowCommentWin, u"Comment_List", nullptr, true},
    {POP_ShowCommentEditWin, u"Comment_Edit", nullptr, true},
    {POP_PageCopy, u"Copy_page", u"Ctrl+Insert"},
    {POP_CopyAllVisibleNode, u"Copy_all", u"Shift+Ctrl+C"},
    {POP_FileName, u"Output_file_settings", nullptr, true},
    {POP_Output_None, u"output_nothing", nullptr, true},
    {POP_Output_Disp, u"output_display", nullptr, true},
    {POP_Output_All, u"output_all", nullptr, true},
    {POP_ClearChange, u"RAMMON_PopClearChange"},
    {POP_Refresh, u"Stack_Pop_Refresh", u"Alt+R", false, false, true},
    {POP_Customize, u"Set_window_options", u"Ctrl+Shift+X"},
};

// The groups, a separator between each two.
const std::vector<std::vector<Line>> kGroups = {
    {{POP_AddWatch}, {POP_EditWatch}, {POP_DeleteWatch}, {POP_DeleteAllWatch}, {POP_MoveUp}, {POP_MoveDown}},
    {{POP_ChangeData}, {POP_DispRange}, {POP_SetWatch}},
    {{POP_WriteToFile}, {POP_ReadFromFile}},
    {{POP_SetInterval},
     {0, u"Show", {POP_ViewChar, POP_ViewAddress, POP_ViewType}},
     {0, u"Symbol_radix", {POP_RadixMix, POP_RadixDec, POP_RadixHex, POP_Idx16}}},
    {{0, u"Save_settings", {POP_SAVESET1, POP_SAVESET2, POP_SAVESET3}},
     {0, u"Load_settings", {POP_LOADSET1, POP_LOADSET2, POP_LOADSET3}},
     {POP_SETCONFIRM}},
    {{POP_ShowCommentWin}, {POP_ShowCommentEditWin}},
    {{POP_PageCopy}, {POP_CopyAllVisibleNode}},
    {{POP_FileName},
     {0, u"Consecutive_file_output_Setting", {POP_Output_None, POP_Output_Disp, POP_Output_All}}},
    {{POP_ClearChange}, {POP_Refresh}},
    {{POP_Customize}},
};

// The toolbar's buttons, in order, and the window they are on.
constexpr struct {
    int32_t id;
    const char16_t* icon;
    // Whether the button appears on the watch window; local says the same for the local window.
    bool watch;
    bool local;
} kButtons[] = {
    {POP_AddWatch, u"ToolBtn/EditPaste", true, false}, {POP_DeleteWatch, u"ToolBtn/EditCut", true, false},
    {POP_Refresh, u"ToolBtn/DbgReset", true, true},    {POP_ChangeData, u"ToolBtn/DbgLoad", true, false},
    {POP_SetWatch, u"ToolBtn/EditCopy", false, true},
};

// The local window drops watchOnly items and the watch window drops localOnly ones. POP_SetWatch
// shows only in the local window, POP_DeleteWatch only in the watch window.
bool Shows(const KWWatchPopupEntry& entry, bool local) { return local ? !entry.watchOnly : !entry.localOnly; }

// Null for an id missing from the table or excluded from this window. The shortcut stays unset
// where the entry has none.
std::optional<KWLTMenuItem> Item(int32_t id, bool local) {
    const KWWatchPopupEntry* entry = FindWatchPopupEntry(id);
    if (entry == nullptr || !Shows(*entry, local))
        return std::nullopt;
    KWLTMenuItem item;
    item.id = id;
    item.name = entry->name;
    if (entry->shortcut != nullptr)
        item.shortcut = entry->shortcut;
    return item;
}

} // namespace

const std::vector<KWWatchPopupEntry>& WatchPopupEntries() { return kEntries; }

// Linear search; the first entry with the id wins.
const KWWatchPopupEntry* FindWatchPopupEntry(int32_t id) {
    const auto found =
        std::find_if(kEntries.begin(), kEntries.end(), [id](const auto& entry) { return entry.id == id; });
    return found != kEntries.end() ? &*found : nullptr;
}

std::vector<KWLTMenuItem> WatchPopupMenu(bool local) {
    std::vector<KWLTMenuItem> menu;
    for (std::size_t g = 0; g < kGroups.size(); ++g) {
        const std::vector<Line>& group = kGroups[g];
        std::vector<KWLTMenuItem> items;
        for (const Line& line : group) {
            if (line.subMenu == nullptr) {
                if (std::optional<KWLTMenuItem> item = Item(line.id, local))
                    items.push_back(std::move(*item));
                continue;
            }
            KWLTMenuItem sub;
            sub.name = line.subMenu;
            for (const int32_t id : line.children)
                if (std::optional<KWLTMenuItem> item = Item(id, local))
                    sub.children.push_back(std::move(*item));
            if (!sub.children.empty())
                items.push_back(std::move(sub));
        }
        // A group with nothing shown in this window adds neither items nor a separator.
        if (items.empty())
            continue;
        // No separator goes before the first non-empty group.
        if (!menu.empty()) {
            KWLTMenuItem line;
            // In the local window groups 0 and 2 are empty, so group 1 comes first without a
            // separator. Group 3 gets POP_Separator1 + 2, the same id as in the watch window.
            line.id =
                POP_Separator1 + int32_t(g) - 1; // the separator above group g keeps its id in both windows
            line.separator = true;
            menu.push_back(std::move(line));
        }
        std::move(items.begin(), items.end(), std::back_inserter(menu));
    }
    return menu;
}

std::vector<KWLTToolButton> WatchToolbar(bool local) {
    std::vector<KWLTToolButton> buttons;
    // Buttons keep kButtons order, and their tips are the entries' dictionary names. A button
    // whose id is not in the table is left out.
    for (const auto& button : kButtons)
        if (const KWWatchPopupEntry* entry = FindWatchPopupEntry(button.id); entry != nullptr && (local ? button.local : button.watch))
            buttons.push_back({button.id, button.icon, entry->name});
    return buttons;
}
