/*
 * Fills the File menu's recent-project and recent-group popups from their histories through
 * RefillPopupItems. RefillRecentFileMenus pauses menu refreshing around both refills. Each inner
 * refill then restores false, and the menu rebuilds once, when the outer flag is restored.
 */
#include "KWRecentFileMenus.h"

#include "KWMenuModel.h"
#include "KWPopupItems.h"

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

// "&<n> <file>", an "&" of the file doubled so that it shows as itself.
CKWStr Caption(int number, const CKWStr& file) {
    CKWStr caption(u"&");
    // Only the last digit is shown, so the tenth file gets "&0" and the eleventh "&1" again.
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
    std::vector<CKWStr> files = kwhistory::Files(recent.history);
    // Reversed because the history lists the oldest file first, and the popup shows the newest
    // first.
    std::reverse(files.begin(), files.end());
    std::vector<KWPopupItem> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        CKWStr command(u"KWMainMenuOpenProject \"");
        command += files[i].View();
        command += u"\"";
        // Numbering starts at 1 for the newest file; a file "a&b" is captioned "&1 a&&b".
        items.push_back({Caption(int(i) + 1, files[i]), command});
    }
    RefillPopupItems(menus, recent.popup, recent.none, items);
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
