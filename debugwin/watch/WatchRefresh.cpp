/*
 * Drives a watch window's refresh walk and its one-shot host timers. Walk fetches nodes depth
 * first from a queue of serials and compares the tree's rebuild count after every fetch and every
 * pump. A changed count means the tree was made anew, so the walk ends there. Each CWatchTimer
 * registers itself in a static map under a fresh token and hands only that token to the host. When
 * the host calls the static Fired with the token, the timer is found only while it still exists.
 */
#include "WatchRefresh.h"

#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"

#include <deque>
#include <unordered_map>

namespace kwwatchrefresh {

namespace {

void PumpMessages() {
    if (auto pump = KWDatabase().Callback<KWProcessMessagesProc>(u"KWProcessMessages"))
        pump();
}

} // namespace

bool Walk(CListTreeCtrl& tree, const std::vector<uint32_t>& start, const std::function<void(KWLTNode&)>& fetch,
          const std::function<uint64_t()>& rebuilds) {
    // This is the rebuild count the walk started under. Any later difference makes Walk answer
    // false at once.
    const uint64_t made = rebuilds();
    // Expanded children are pushed to the front in reverse order, so the first child is fetched
    // next and the order stays depth first.
    std::deque<uint32_t> pending(start.begin(), start.end());
    int walked = 0;
    while (!pending.empty()) {
        const uint32_t serial = pending.front();
        pending.pop_front();
        if (KWLTNode* node = tree.FindBySerial(serial))
            fetch(*node);
        if (rebuilds() != made)
            return false;
        // Found again: the fetch may have pumped, and a node removed meanwhile has no children to walk.
        if (const KWLTNode* node = tree.FindBySerial(serial); node != nullptr && node->expanded)
            for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
                if ((*child)->expanded)
                    pending.push_front((*child)->serial);
        if (++walked % kPumpEvery == 0) {
            PumpMessages();
            if (rebuilds() != made)
                return false;
        }
    }
    return true;
}

} // namespace kwwatchrefresh

namespace {

// What each token stands for: the host hands back only a number, and the timer may be gone by then.
std::unordered_map<int32_t, CWatchTimer*>& Timers() {
    static std::unordered_map<int32_t, CWatchTimer*> timers;
    return timers;
}

int32_t NextToken() {
    static int32_t last = 0;
    // Tokens count up from 1, one per timer made, so each live timer has its own key in Timers().
    return ++last;
}

} // namespace

CWatchTimer::CWatchTimer(std::function<void()> fired) : m_fired(std::move(fired)), m_token(NextToken()) {
    Timers()[m_token] = this;
}

CWatchTimer::~CWatchTimer() {
    Stop();
    // Stop runs first so the host timer is deleted. After the erase, a late Fired with this token
    // finds nothing and returns.
    Timers().erase(m_token);
}

void CWatchTimer::Start(int32_t milliseconds) {
    Stop();
    if (auto add = KWDatabase().Callback<KWAddTimerEventProc>(u"KWAddTimerEvent"))
        m_timerId = add(&CWatchTimer::Fired, milliseconds, m_token);
}

void CWatchTimer::Stop() {
    if (m_timerId == 0)
        return;
    if (auto remove = KWDatabase().Callback<KWDeleteTimerEventProc>(u"KWDeleteTimerEvent"))
        remove(m_timerId);
    m_timerId = 0;
}

void CWatchTimer::Fired(int32_t token) {
    const auto found = Timers().find(token);
    if (found == Timers().end())
        return;
    // It is cleared before m_fired runs, so a Start or Stop made inside the callback does not try
    // to delete the host timer that has just gone off.
    found->second->m_timerId = 0; // one-shot: it has stopped
    found->second->m_fired();
}
