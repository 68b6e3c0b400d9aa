// Programs the studio starts (tools, the user's commands) lead a process group of their own, which the
// programs they start join, so that one signal reaches all of them. The leader also dies with the
// studio when the studio cannot end it itself (a crash); its group is ended here when the studio ends.
//
// A group is signalled only while it is still ours. While we have not reaped its leader, the number is
// ours, so the group is ours while that process still leads one. Once the leader is reaped, the group
// is ours while no process bears that number: only such a process could lead another group of it.
#pragma once

#include <sys/types.h>

#include <vector>

class QProcess;

// Sets process up to start in a group of its own that gets SIGKILL when this process dies; a child
// whose parent died before it could ask for that ends at once.
void RunInOwnGroupDyingWithUs(QProcess& process);

// Whether a process of group is left that has not ended (a zombie, reaped or not, does not count).
bool HasLivingMembers(pid_t group);
// Whether group is still the one a program of ours leads (see above); never 0 or 1.
bool IsOurGroup(pid_t group, bool leaderReaped);
// Sends signal to every process of group when it is still ours; answers whether it did.
bool SignalOurGroup(pid_t group, bool leaderReaped, int signal);

// A group to end: its leader's process while it has not been reaped, else none.
struct KWGroupToEnd {
    pid_t group = 0;
    QProcess* leader = nullptr;
};
// Ends groups together: SIGTERM to each, one grace period shared by all, then SIGKILL to what is still
// there. Leaders are reaped before it returns. Blocks for at most the grace period and a second more,
// so it is for the studio's end, not for a running studio.
void EndGroups(const std::vector<KWGroupToEnd>& groups, int graceMs);
