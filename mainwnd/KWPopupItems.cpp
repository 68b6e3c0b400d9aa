/*
 * Rebuilds main-menu popups whose items are made at run time, each named "<popup>_<n>" from 1.
 * RefillPopupItems swaps a popup's numbered items for new ones during a single pause of menu
 * refreshing. RefillLayoutMenu builds those items from the perspectives' named layouts.
 */
#include "KWPopupItems.h"

#include "KWPerspectives.h"

namespace {

CKWStr ItemName(const char16_t* popup, std::size_t number) {
    CKWStr name(popup);
    name += u"_";
    name.AppendInt(int32_t(number));
    return name;
}

} // namespace

void RefillPopupItems(CKWMenuModel& menus, const char16_t* popup, const char16_t* standIn, const std::vector<KWPopupItem>& items) {
    if (menus.NodeNamed(CKWStr(popup)) == 0)
        return;
    const bool refreshing = menus.Refreshing();
    menus.SetRefreshing(false); // one rebuild for the whole refill
    // The stand-in first, so that the popup never loses its last item and turns into a command.
    if (menus.NodeNamed(CKWStr(standIn)) == 0) {
        menus.AddItem(CKWMenuModel::Place::LastChild, CKWStr(popup), {CKWStr(standIn), CKWStr(u"MainMenu_None"), {}});
        menus.SetEnabled(CKWStr(standIn), false);
    }
    // Deletion stops at the first missing number. With _1 to _3 present, it deletes three items
    // and stops at _4.
    for (std::size_t number = 1; menus.NodeNamed(ItemName(popup, number)) != 0; ++number)
        menus.Delete(ItemName(popup, number));
    for (std::size_t i = 0; i < items.size(); ++i) {
        CKWMenuModel::NewItem item{ItemName(popup, i + 1), items[i].caption, items[i].command};
        item.literalCaption = true;
        menus.AddItem(CKWMenuModel::Place::LastChild, CKWStr(popup), item);
    }
    if (!items.empty())
        menus.Delete(CKWStr(standIn));
    menus.SetRefreshing(refreshing);
}

void RefillLayoutMenu() {
    std::vector<KWPopupItem> items;
    for (const CKWStr& name : CKWPerspectives::Instance().NamedLayouts()) {
        CKWStr command(u"KWWinPerspective /Load,\"");
        command += name.View();
        command += u"\"";
        CKWStr caption;
        // Each "&" in a layout name is doubled, so "A&B" is captioned "A&&B".
        for (const char16_t c : name.View()) {
            if (c == u'&')
                caption += u'&';
            caption += c;
        }
        items.push_back({caption, command});
    }
    RefillPopupItems(CKWMenuModel::Instance(), u"ViewLayouts", u"ViewLayoutsNone", items);
}
