#include "KWRecentFileMenus.h"

#include "KWMenuModel.h"

#include "project/KWFileHistory.h"

#include <algorithm>

namespace {

struct RecentPopup {
    const char16_t* popup;
    const char16_t* none;
    const char16_t* history;
};

constexpr RecentPopup kPopups[] = {
    {u"FileRecentProject", u"FileRecentProjectNone", kwhistory::kProjectFiles},
    {u"FileRecentGroup", u"FileRecentGroupNone", kwhistory::kGroupFiles},
};

CKWStr ItemName(const char16_t* popup, int number) {
    CKWStr name(popup);
    name += u"_";
    name.AppendInt(number);
    return name;
}

// "&<n> <file>", an "&" of the file doubled so that it shows as itself.
CKWStr Caption(int number, const CKWStr& file) {
    CKWStr caption(u"&");
    caption.AppendInt(number % 10);
    caption += u" ";
    for (const char16_t c : file.View()) {
        if (c == u'&')
            caption += u'&';
        caption += c;
    }
    return caption;
}

void Refill(CKWMenuModel& menus, const RecentPopup& recent) {
    if (menus.NodeNamed(CKWStr(recent.popup)) == 0)
        return;
    std::vector<CKWStr> files = kwhistory::Files(recent.history);
    std::reverse(files.begin(), files.end());
    // The stand-in first, so that the popup never loses its last item and turns into a command.
    if (menus.NodeNamed(CKWStr(recent.none)) == 0) {
        menus.AddItem(CKWMenuModel::Place::LastChild, CKWStr(recent.popup), {CKWStr(recent.none), CKWStr(u"MainMenu_None"), {}});
        menus.SetEnabled(CKWStr(recent.none), false);
    }
    for (int number = 1; number <= kwhistory::kMaxEntries; ++number)
        menus.Delete(ItemName(recent.popup, number));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int number = int(i) + 1;
        CKWStr command(u"KWMainMenuOpenProject \"");
        command += files[i].View();
        command += u"\"";
        CKWMenuModel::NewItem item{ItemName(recent.popup, number), Caption(number, files[i]), command};
        item.literalCaption = true;
        menus.AddItem(CKWMenuModel::Place::LastChild, CKWStr(recent.popup), item);
    }
    if (!files.empty())
        menus.Delete(CKWStr(recent.none));
}

} // namespace

void RefillRecentFileMenus() {
    CKWMenuModel& menus = CKWMenuModel::Instance();
    const bool refreshing = menus.Refreshing();
    menus.SetRefreshing(false); // one rebuild for the whole refill
    for (const RecentPopup& recent : kPopups)
        Refill(menus, recent);
    menus.SetRefreshing(refreshing);
}
