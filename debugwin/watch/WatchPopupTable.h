// The popup menu of the watch and local windows: the command ids, the items in their groups with the
// dictionary names and default shortcuts, and which items each window has and which need a stopped
// target.
#pragma once

#include "debugwin/listtree/ListTreeCallBack.h"

#include <cstdint>
#include <vector>

enum KWWatchPopupId : int32_t {
    POP_AddWatch = 41000,
    POP_EditWatch,
    POP_DeleteWatch,
    POP_DeleteAllWatch,
    POP_MoveUp,
    POP_MoveDown,
    POP_ChangeData,
    POP_DispRange,
    POP_SetWatch,
    POP_WriteToFile,
    POP_ReadFromFile,
    POP_SetInterval,
    POP_ViewChar,
    POP_ViewAddress,
    POP_ViewType,
    POP_RadixMix,
    POP_RadixDec,
    POP_RadixHex,
    POP_Idx16,
    POP_SAVESET1,
    POP_SAVESET2,
    POP_SAVESET3,
    POP_LOADSET1,
    POP_LOADSET2,
    POP_LOADSET3,
    POP_SETCONFIRM,
    POP_ShowCommentWin,
    POP_ShowCommentEditWin,
    POP_PageCopy,
    POP_CopyAllVisibleNode,
    POP_FileName,
    POP_Output_None,
    POP_Output_Disp,
    POP_Output_All,
    POP_ClearChange,
    POP_Refresh,
    POP_Customize,
    POP_Separator1 = 41100, // POP_Separator1 .. POP_Separator9 between the groups
};

// An item of the table: where it shows and what it needs.
struct KWWatchPopupEntry {
    int32_t id = 0;
    const char16_t* name = nullptr;     // dictionary name, also the shortcut table's menu name
    const char16_t* shortcut = nullptr; // the default, or null
    bool watchOnly = false;             // the local window has no list to change
    bool localOnly = false;             // registering in the watch list makes sense in the local window only
    bool needsStop = false;             // disabled while the target runs
};

// Every item, in menu order (sub-menu items included, without separators).
const std::vector<KWWatchPopupEntry>& WatchPopupEntries();
const KWWatchPopupEntry* FindWatchPopupEntry(int32_t id);
// The menu of the watch window (local false) or the local window, shortcuts as the defaults give them.
std::vector<KWLTMenuItem> WatchPopupMenu(bool local);
// The toolbar of the watch window (local false) or the local window: popup items with pictures of the
// installation's Image folder, their tips the items' names.
std::vector<KWLTToolButton> WatchToolbar(bool local);
