// The list-tree windows the component makes itself: the watch and the local window, each with its
// actions, and WInfo answered by the watch window.
#include "ListTreeSocket.h"

#include "debugwin/watch/LocalWinCtrl.h"
#include "debugwin/watch/WInfoCommand.h"
#include "debugwin/watch/WatchActions.h"
#include "debugwin/watch/WatchCtrl.h"

void CListTreeSocket::CreateWindows() {
    if (Window(u"WatchWin") == nullptr) {
        auto& watch = static_cast<CWatchCtrl&>(Register(CWatchCtrl::WatchWin()));
        OfferWatchActions(watch);
        m_watchInfo = [&watch](const CKWStr& arguments, CKWStr& result) { return WInfoCommand(watch, arguments, result); };
    }
    if (Window(u"LocalWin") == nullptr)
        OfferWatchActions(static_cast<CWatchCtrl&>(Register(std::make_unique<CLocalWinCtrl>())));
}
