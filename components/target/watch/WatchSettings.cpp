/*
 * Ties a project's watch list to its open and close notifications and stores numbered sets under
 * the list's settings key. On opening, the list is restored before the window is told to load its
 * settings. On closing, the window is sent the save request first, and only then is the list kept.
 * Each set n lives in a database key named WatchList followed by n, under SettingsKey.
 */
#include "components/target/watch/WatchSettings.h"

#include "components/target/TargetSock.h"

#include "core/KWBusClient.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"

namespace kwtarget {

namespace {

// SetName(2) gives "WatchList2".
CKWStr SetName(int n) {
    CKWStr name(u"WatchList");
    name.AppendInt(n);
    return name;
}

// The project's name, the first field of the notification's "<name>,<id>,<key>".
CKWStr ProjectName(const char16_t* arguments) { return CKWStr(CKWTokenList(arguments, 0, u',').GetToken(0)); }

} // namespace

void ProjectOpened(CTargetSock& target, const char16_t* arguments, int32_t projectId) {
    CWatchList::Of(projectId).Restore();
    Post(&target, u"KWNotifyLoadDebugSetting", ProjectName(arguments).c_str(), projectId);
}

// Sent, not posted: the window saves its expand state while the item keys still live.
void ProjectClosing(CTargetSock& target, const char16_t* arguments, int32_t projectId) {
    Send(&target, u"KWNotifySaveDebugSetting", ProjectName(arguments).c_str(), projectId);
    CWatchList::Of(projectId).Keep();
}

bool SetExists(const CWatchList& list, int n) {
    // A key id of 0 means no key by that name exists.
    return KWDatabase().GetKeyIdByName(list.SettingsKey(), SetName(n).c_str()) != 0;
}

std::optional<std::vector<KWKeptItem>> SetItems(const CWatchList& list, int n) {
    const int32_t key = KWDatabase().GetKeyIdByName(list.SettingsKey(), SetName(n).c_str());
    // A set never saved gives nothing; an existing set gives its items, which may be none.
    return key != 0 ? std::optional(ReadItems(key)) : std::nullopt;
}

void SaveSet(const CWatchList& list, int n) {
    WriteItems(KWDatabase().GetKeyIdByName(list.SettingsKey(), SetName(n).c_str(), true), list.Items());
}

} // namespace kwtarget
