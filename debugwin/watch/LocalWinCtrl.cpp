#include "LocalWinCtrl.h"

#include "core/KWText.h"
#include "services/KWHostSock.h"

CLocalWinCtrl::CLocalWinCtrl() : CWatchCtrl(u"KWSETLOCALWINMODE", u"KWGETLOCALWIN_DB", u"LocalWin") {}

CLocalWinCtrl::~CLocalWinCtrl() = default;

void CLocalWinCtrl::Receive(const CKWStr& notification, const CKWStr& argument) {
    // A reset and the project's close empty the window even while it is hidden; the rest concern it
    // only while it shows.
    static constexpr const char16_t* kAlways[] = {u"KWNotifyTargetReset", u"KWNotifySaveDebugSetting"};
    static constexpr const char16_t* kWhileShown[] = {u"KWNotifyTargetStop", u"KWNotifyChangeMem",
                                                      u"KWNotifyFontAdjusted", u"KWNotifyShortcutAdjusted"};
    const auto named = [&](const auto& names) {
        for (const char16_t* name : names)
            if (SameTextNoCase(notification.View(), name))
                return true;
        return false;
    };
    if (named(kAlways) || (Shown() && named(kWhileShown)))
        CWatchCtrl::Receive(notification, argument);
}

void CLocalWinCtrl::TargetStopped() {
    // Without arguments the component lists the innermost frame's arguments and locals anew.
    SendAsHost(FetchCommand().c_str(), u"");
    Rebuild();
}

void CLocalWinCtrl::TargetReset() { ClearNodes(); }

void CLocalWinCtrl::MemoryChanged() { Rebuild(); }

void CLocalWinCtrl::SaveSetting() { ClearNodes(); }
