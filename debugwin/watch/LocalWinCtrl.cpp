#include "LocalWinCtrl.h"

#include "core/KWText.h"
#include "services/KWHostSock.h"

CLocalWinCtrl::CLocalWinCtrl() : CWatchCtrl(u"KWSETLOCALWINMODE", u"KWGETLOCALWIN_DB", u"LocalWin") {}

CLocalWinCtrl::~CLocalWinCtrl() = default;

void CLocalWinCtrl::Receive(const CKWStr& notification, const CKWStr& argument) {
    // A reset, a disconnect and the project's close empty the window even while it is hidden (and a
    // change of mode keeps the column widths and the view options); the rest concern it only while it
    // shows.
    static constexpr const char16_t* kAlways[] = {u"KWNotifyTargetReset", u"KWNotifySaveDebugSetting",
                                                  u"KWNotifyChangeMode"};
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
    // The frame listed belongs to a session that ended.
    const std::u16string_view mode = argument.View().substr(0, argument.View().find(u','));
    if (SameTextNoCase(notification.View(), u"KWNotifyChangeMode") && !SameTextNoCase(TrimBlanks(mode), u"debug"))
        ClearNodes();
}

void CLocalWinCtrl::TargetStopped() {
    // Without arguments the component lists the innermost frame's arguments and locals anew.
    SendAsHost(FetchCommand().c_str(), u"");
    Rebuild();
}

void CLocalWinCtrl::TargetReset() { ClearNodes(); }

// Stops while hidden were let pass: the frame shown now is the one the target stands in.
void CLocalWinCtrl::ShownChanged(bool shown) {
    if (shown && SameTextNoCase(TargetStatus().View(), u"STOP"))
        TargetStopped();
}

void CLocalWinCtrl::MemoryChanged() { Rebuild(); }

void CLocalWinCtrl::SaveSetting() { ClearNodes(); }
