// The watch list over a project's life: the list the user keeps (the project's default branch,
// DebugSetting\WatchList, with the sets and comments) is copied to the windows' view list when the
// project opens and back before it closes; and the three sets of the list (DebugSetting\WatchList1..3).
#pragma once

#include "components/target/watch/WatchList.h"

#include <cstdint>

class CTargetSock;

namespace kwtarget {

// arguments and projectId: the notification's (the project's triple; the project it names).
void ProjectOpened(CTargetSock& target, const char16_t* arguments, int32_t projectId);
void ProjectClosing(CTargetSock& target, const char16_t* arguments, int32_t projectId);

inline constexpr int kWatchSets = 3;

// Set n (1..3) of the list's project: whether it was saved, whether it holds an item, its items.
bool SetExists(const CWatchList& list, int n);
std::optional<std::vector<KWKeptItem>> SetItems(const CWatchList& list, int n);
// The list's items saved as set n, replacing what it held.
void SaveSet(const CWatchList& list, int n);

} // namespace kwtarget
