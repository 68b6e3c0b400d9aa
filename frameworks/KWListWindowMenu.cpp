/*
 * Turns a window's menu table rows into a flat list of menu items and answers lookups on it. The
 * constructor takes the rows in order, gives each command row the next command id and keeps
 * sub-menu rows with id 0. It then drops any sub-menu row whose PopupID was already opened on the
 * walk from the top level. ItemOf and ChildrenOf only read the finished list and hand out pointers
 * into it. ReadToolButtons filters toolbar rows the same way.
 */
#include "KWListWindowMenu.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"

#include <algorithm>
#include <unordered_set>
#include "services/KWStrDic.h"

CKWListWindowMenu::CKWListWindowMenu(int32_t menuTable, const CKWStr& menuId, int32_t firstId, int32_t lastId) {
    // Ids never start below 40256, whatever firstId is: firstId 0 gives 40256.
    int32_t next = std::max(firstId, kFirstCommandId);
    for (const int32_t row : kwguidef::Rows(menuTable)) {
        using kwguidef::Value;
        if (!menuId.IsEmpty() && !EqualsNoCase(Value(row, u"PopupMenuID").c_str(), menuId.c_str()))
            continue;
        KWListMenuItem item;
        item.popupId = ParseWholeNumber(Value(row, u"PopupID").c_str(), 10, 0);
        item.parentId = ParseWholeNumber(Value(row, u"ParentID").c_str(), 10, 0);
        item.caption = CKWStrDic::Instance().Translate(Value(row, u"CaptionID").View());
        if (!Value(row, u"dot").IsEmpty())
            item.caption += u"...";
        item.type = Value(row, u"Type");
        item.shortcut = Value(row, u"short");
        item.enableCondition = Value(row, u"EnableCond");
        item.displayCondition = Value(row, u"dispcond");
        item.onClick = Value(row, u"OnClickScript");
        item.readScript = Value(row, u"ReadScript");
        item.writeScript = Value(row, u"WriteScript");
        item.isButton = kwguidef::IsOn(Value(row, u"IsButton"));
        // A row that opens a sub-menu (its own PopupID, not its parent's) has no command of its own.
        const bool subMenu = item.popupId != 0 && item.popupId != item.parentId && item.onClick.IsEmpty() && item.type.IsEmpty();
        if (!subMenu) {
            // Ids follow row order and skip 40296. With firstId 40290 and lastId 40300, command
            // rows get 40290 to 40295 and then 40297 to 40300, ten in all.
            if (next == kHelpCommandId)
                ++next; // the help entry's id is the window's own
            // Once next passes lastId, every further command row is dropped, but later sub-menu
            // rows are still kept; a lastId of 0 or less sets no end.
            if (lastId > 0 && next > lastId)
                continue; // past the window's range: left out
            item.id = next++;
        }
        m_items.push_back(std::move(item));
    }
    LeaveOutRepeatedSubMenus();
}

// Walks the menu from its top: a sub-menu whose PopupID was opened already on the way (itself, an
// ancestor, or a second row with the same PopupID) would open without end or twice, so it is left out.
void CKWListWindowMenu::LeaveOutRepeatedSubMenus() {
    // 0 counts as opened from the start, since it is the walk's root; a sub-menu's PopupID is
    // never 0.
    std::unordered_set<int32_t> opened{0};
    std::vector<int32_t> waiting{0};
    std::unordered_set<const KWListMenuItem*> repeated;
    while (!waiting.empty()) {
        const int32_t popup = waiting.back();
        waiting.pop_back();
        for (const KWListMenuItem* item : ChildrenOf(popup)) {
            // Command items always have an id of at least 40256 and are leaves; only sub-menus,
            // with id 0, are followed.
            if (item->id != 0)
                continue;
            // The first sub-menu row reached for a PopupID opens it; a later one is marked, so its
            // children show once, under the first.
            if (opened.insert(item->popupId).second)
                waiting.push_back(item->popupId);
            else
                repeated.insert(item);
        }
    }
    // Sub-menus not reachable from the top level are never walked and stay in the list.
    std::erase_if(m_items, [&](const KWListMenuItem& item) { return repeated.contains(&item); });
}

// Answers the first item with that id, or null when there is none.
const KWListMenuItem* CKWListWindowMenu::ItemOf(int32_t commandId) const {
    for (const KWListMenuItem& item : m_items)
        if (item.id == commandId)
            return &item;
    return nullptr;
}

std::vector<const KWListMenuItem*> CKWListWindowMenu::ChildrenOf(int32_t popupId) const {
    std::vector<const KWListMenuItem*> children;
    for (const KWListMenuItem& item : m_items)
        if (item.parentId == popupId && (item.id != 0 || item.popupId != popupId))
            children.push_back(&item);
    return children;
}

std::vector<KWListToolButton> ReadToolButtons(int32_t toolBarTable, const CKWStr& toolBarId) {
    std::vector<KWListToolButton> buttons;
    for (const int32_t row : kwguidef::Rows(toolBarTable)) {
        using kwguidef::Value;
        const CKWStr owner = Value(row, u"ToolBarID");
        // An empty ToolBarID matches any toolBarId; a non-empty one must equal it, ignoring case.
        // A negative or unparsed Width becomes 0.
        if (!owner.IsEmpty() && !EqualsNoCase(owner.c_str(), toolBarId.c_str()))
            continue;
        buttons.push_back({CKWStrDic::Instance().Translate(Value(row, u"CaptionID").View()), Value(row, u"IconID"),
                           Value(row, u"EnableCond"), Value(row, u"OnClickScript"), EqualsNoCase(Value(row, u"Type").c_str(), u"Edit"),
                           std::max(ParseWholeNumber(Value(row, u"Width").c_str(), 10, 0), 0)});
    }
    return buttons;
}
