// Where the watch and local windows' nodes live: the item keys of a window's list
// (\DB_View\<project>\WatchWin\LineInfo, \DB_View\<project>\LocalWin\LineInfo) and the child keys a
// fetch makes below them. A command that names a node by its key id writes there only: any other key
// of the database (a setting, the kept list of the per-user file) is no node, whatever its id.
#pragma once

#include "components/target/watch/WatchValues.h"

#include <cstdint>

namespace kwtarget {

// The window's LineInfo key under the project's view (projectId 0: the current project; without a
// project, under \DB_View); 0 when it does not exist and create is false.
int32_t WindowLineInfo(KWWatchWindow window, int32_t projectId, bool create = false);
// Whether key is an item key of the window's list or a key below one.
bool IsWindowNodeKey(KWWatchWindow window, int32_t key, int32_t projectId);

} // namespace kwtarget
