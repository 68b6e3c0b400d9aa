// Popups of the main menu whose items the host makes: items named "<popup>_<n>" from 1, and the
// disabled stand-in of the menu file while there are none.
#pragma once

#include "KWMenuModel.h"

#include <vector>

struct KWPopupItem {
    CKWStr caption; // shown as written ("&" doubled by the caller where it must show)
    CKWStr command;
};

// The popup's made items replaced by these; nothing happens when the menu has no such popup.
void RefillPopupItems(CKWMenuModel& menus, const char16_t* popup, const char16_t* standIn, const std::vector<KWPopupItem>& items);

// The View menu's Layouts popup: the current phase's named layouts, picking one loads it.
void RefillLayoutMenu();
