// The watch list over a project's life: the list the user keeps (the project's default branch,
// DebugSetting\WatchList, with the sets and comments) is copied to the windows' view list when the
// project opens and back before it closes.
#pragma once

#include <cstdint>

class CTargetSock;

namespace kwtarget {

// arguments and projectId: the notification's (the project's triple; the project it names).
void ProjectOpened(CTargetSock& target, const char16_t* arguments, int32_t projectId);
void ProjectClosing(CTargetSock& target, const char16_t* arguments, int32_t projectId);

} // namespace kwtarget
