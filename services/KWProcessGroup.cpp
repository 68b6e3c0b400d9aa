/*
 * Puts started programs at the head of their own process groups and ends those groups, signalling
 * a group number only while IsOurGroup still finds it ours. SignalOurGroup and EndGroups signal
 * only through that test, and EndGroups scans /proc through HasLivingMembers to cut the grace
 * period short.
 */
#include "KWProcessGroup.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

void RunInOwnGroupDyingWithUs(QProcess& process) {
    // In the child, before the program. A parent that died before the request was made is seen by the
    // parent having changed.
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        if (setpgid(0, 0) != 0 || prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
    });
}

bool HasLivingMembers(pid_t group) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(processes)) {
        // Only names starting with 1 to 9 are process ids; after a find, the loop only reads the
        // directory to its end.
        if (found || entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int file = open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char stat[512];
        const ssize_t got = read(file, stat, sizeof stat - 1);
        close(file);
        if (got <= 0)
            continue;
        stat[got] = 0;
        // "<pid> (<name>) <state> <ppid> <pgrp> ...": the name may hold anything, so from its last ')'.
        const char* after = std::strrchr(stat, ')');
        char state = 0;
        int parentId = 0, memberOf = 0;
        if (after != nullptr && std::sscanf(after + 1, " %c %d %d", &state, &parentId, &memberOf) == 3)
            found = memberOf == group && state != 'Z' && state != 'X';
    }
    closedir(processes);
    return found;
}

bool IsOurGroup(pid_t group, bool leaderReaped) {
    if (group <= 1)
        return false; // never 0 (our own group) nor init's
    if (!leaderReaped)
        return getpgid(group) == group;
    // Cleared so the ESRCH test reads this call's failure, not an older one.
    errno = 0;
    return getpgid(group) == -1 && errno == ESRCH;
}

bool SignalOurGroup(pid_t group, bool leaderReaped, int signal) {
    return IsOurGroup(group, leaderReaped) && ::kill(-group, signal) == 0;
}

void EndGroups(const std::vector<KWGroupToEnd>& groups, int graceMs) {
    const auto reaped = [](const KWGroupToEnd& group) {
        return group.leader == nullptr || group.leader->state() == QProcess::NotRunning;
    };
    std::vector<pid_t> told;
    for (const KWGroupToEnd& group : groups)
        if (SignalOurGroup(group.group, reaped(group), SIGTERM))
            told.push_back(group.group);

    const QDeadlineTimer grace(graceMs);
    for (const KWGroupToEnd& group : groups)
        if (group.leader != nullptr)
            group.leader->waitForFinished(int(std::max<qint64>(grace.remainingTime(), 1)));
    const auto living = [&told] { return std::any_of(told.begin(), told.end(), &HasLivingMembers); };
    // Polled every 10 ms, so SIGKILL follows as soon as no signalled group has a living member or
    // the grace is over.
    while (living() && !grace.hasExpired())
        QThread::msleep(10);

    // Only groups that took SIGTERM get SIGKILL; reaped is asked again because a leader may have
    // ended during the grace, which turns IsOurGroup to its ESRCH test.
    for (const KWGroupToEnd& group : groups)
        if (std::find(told.begin(), told.end(), group.group) != told.end())
            SignalOurGroup(group.group, reaped(group), SIGKILL);
    for (const KWGroupToEnd& group : groups) {
        // A leader whose group was not signalled, or that outlived the signal, is killed directly
        // and waited for up to a second.
        if (group.leader != nullptr && group.leader->state() != QProcess::NotRunning) {
            group.leader->kill();
            group.leader->waitForFinished(1000);
        }
    }
}
