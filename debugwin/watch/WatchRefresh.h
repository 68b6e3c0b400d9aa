// How a watch window refreshes: the walk over its nodes that keeps the studio responsive, the batch
// that lets the target component answer a whole refresh with one update, and the one-shot timer of the
// real-time refresh.
#pragma once

#include "debugwin/listtree/ListTreeCtrl.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kwwatchrefresh {

// The message pump runs after every this many nodes.
constexpr int kPumpEvery = 100;

// Fetches the nodes named by start, in order, each followed by its open descendants, depth first. Messages are pumped (the callback "KWProcessMessages") after every kPumpEvery nodes, and the
// target component may pump while it answers: nodes are named by serial and found again after each
// fetch, one gone meanwhile is passed over, and the walk stops when rebuilds() has changed (the tree was
// made anew). Answers whether the walk went to the end.
bool Walk(CListTreeCtrl& tree, const std::vector<uint32_t>& start, const std::function<void(KWLTNode&)>& fetch,
          const std::function<uint64_t()>& rebuilds);

} // namespace kwwatchrefresh

// A batch of node updates: KWRAMMON /CACHEON when it begins and /CACHEOFF when it ends, through the
// window's CacheBracket slot (which sends only the outermost pair).
class CWatchBatch {
public:
    explicit CWatchBatch(ILTCallBack& window) : m_window(window) { m_window.CacheBracket(true); }
    ~CWatchBatch() { m_window.CacheBracket(false); }
    CWatchBatch(const CWatchBatch&) = delete;
    CWatchBatch& operator=(const CWatchBatch&) = delete;

private:
    ILTCallBack& m_window;
};

// A one-shot timer on the host's timers ("KWAddTimerEvent"): fired runs once when it goes off, and
// never after the timer is gone.
class CWatchTimer {
public:
    explicit CWatchTimer(std::function<void()> fired);
    ~CWatchTimer();
    CWatchTimer(const CWatchTimer&) = delete;
    CWatchTimer& operator=(const CWatchTimer&) = delete;

    // Starts it anew (a running timer is stopped first).
    void Start(int32_t milliseconds);
    void Stop();
    bool Running() const { return m_timerId != 0; }

private:
    static void Fired(int32_t token);

    std::function<void()> m_fired;
    int32_t m_token;
    int32_t m_timerId = 0;
};
