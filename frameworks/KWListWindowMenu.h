// The pop-up menu of a list window, from its ListGUIMenuTable rows whose PopupMenuID is the window's
// MenuID: items in row order with command ids from 40256 upwards (within MenuComIDStart..MenuComIDEnd
// when the window sets them), sub-menus by PopupID and ParentID, and what each item does.
#pragma once

#include "core/KWStr.h"
#include "core/KWText.h"

#include <cstdint>
#include <vector>

struct KWListMenuItem {
    int32_t id = 0;     // command id; 0 for a sub-menu
    int32_t popupId = 0; // PopupID of a sub-menu's own rows
    int32_t parentId = 0;
    CKWStr caption;     // translated, "..." added for "dot"
    CKWStr type;        // "Check", "Radio", "Copy", "Cut", "Paste", "PASTE_SPECIAL" or empty
    CKWStr shortcut;
    CKWStr enableCondition;
    CKWStr displayCondition;
    CKWStr onClick;
    CKWStr readScript;
    CKWStr writeScript;
    bool isButton = false;

    // Whether the item is of this type (ignoring case).
    bool Is(const char16_t* kind) const { return EqualsNoCase(type.c_str(), kind); }
};

// A button of the window's toolbar from a toolBarTable row: its caption (translated), picture and
// scripts. A row of Type "Edit" is a text field instead: Width characters wide, the caption its grey
// hint, and Enter runs onClick with $param = the text.
struct KWListToolButton {
    CKWStr caption;
    CKWStr icon; // IconID, found by the view
    CKWStr enableCondition;
    CKWStr onClick;
    bool edit = false;
    int32_t width = 0; // in characters; 0: the field's own width
};
// The toolBarTable rows whose ToolBarID is toolBarId (a row without one belongs to every toolbar).
std::vector<KWListToolButton> ReadToolButtons(int32_t toolBarTable, const CKWStr& toolBarId);

class CKWListWindowMenu {
public:
    static constexpr int32_t kFirstCommandId = 40256;
    static constexpr int32_t kHelpCommandId = 40296;

    // menuTable: the window's ListGUIMenuTable; menuId: its MenuID; the id range from the window.
    CKWListWindowMenu(int32_t menuTable, const CKWStr& menuId, int32_t firstId, int32_t lastId);

    const std::vector<KWListMenuItem>& Items() const { return m_items; }
    const KWListMenuItem* ItemOf(int32_t commandId) const;
    // The items of a sub-menu (0: the top level).
    std::vector<const KWListMenuItem*> ChildrenOf(int32_t popupId) const;

private:
    void LeaveOutRepeatedSubMenus();

    std::vector<KWListMenuItem> m_items;
};
