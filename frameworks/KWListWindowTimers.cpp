#include "KWListWindowTimers.h"

#include "KWGuiDefinitions.h"

#include "core/KWText.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <unordered_map>

namespace {

struct Owner {
    CKWListWindowTimers* timers;
    int32_t rowId;
};

// What each token stands for: a timer handed to the host carries only a number, and its window may be
// gone by the time it fires.
std::unordered_map<int32_t, Owner>& Tokens() {
    static std::unordered_map<int32_t, Owner> tokens;
    return tokens;
}

int32_t NextToken() {
    static int32_t last = 0;
    return ++last;
}

} // namespace

CKWListWindowTimers::CKWListWindowTimers(int32_t timerTable, RunScript run) : m_run(std::move(run)) {
    for (const int32_t row : kwguidef::Rows(timerTable)) {
        Row timer;
        timer.id = ParseWholeNumber(kwguidef::Value(row, u"ID").c_str(), 10, 0);
        // Without an interval the timer stays off until one is set (the RAM monitor's comes from its menu).
        timer.interval = std::max(ParseWholeNumber(kwguidef::Value(row, u"Interval").c_str(), 10, 0), 0);
        timer.script = kwguidef::Value(row, u"Script");
        timer.token = NextToken();
        Tokens()[timer.token] = {this, timer.id};
        m_rows.push_back(std::move(timer));
    }
}

CKWListWindowTimers::~CKWListWindowTimers() {
    StopAll();
    for (const Row& row : m_rows)
        Tokens().erase(row.token);
}

void CKWListWindowTimers::Start(Row& row) {
    Stop(row);
    if (row.interval <= 0)
        return;
    if (auto add = KWDatabase().Callback<KWAddTimerEventProc>(u"KWAddTimerEvent"))
        row.timerId = add(&CKWListWindowTimers::Fired, row.interval, row.token);
}

void CKWListWindowTimers::Stop(Row& row) {
    if (row.timerId == 0)
        return;
    if (auto remove = KWDatabase().Callback<KWDeleteTimerEventProc>(u"KWDeleteTimerEvent"))
        remove(row.timerId);
    row.timerId = 0;
}

void CKWListWindowTimers::StartAll() {
    for (Row& row : m_rows)
        Start(row);
}

void CKWListWindowTimers::StopAll() {
    ++m_stops;
    for (Row& row : m_rows)
        Stop(row);
}

void CKWListWindowTimers::SetInterval(int32_t rowId, int32_t interval) {
    for (Row& row : m_rows)
        if (row.id == rowId)
            row.interval = std::max(interval, 1);
}

bool CKWListWindowTimers::Running(int32_t rowId) const {
    return std::any_of(m_rows.begin(), m_rows.end(), [&](const Row& row) { return row.id == rowId && row.timerId != 0; });
}

void CKWListWindowTimers::Fired(int32_t token) {
    const auto owner = Tokens().find(token);
    if (owner == Tokens().end())
        return; // its window is gone
    CKWListWindowTimers& timers = *owner->second.timers;
    const auto row = std::find_if(timers.m_rows.begin(), timers.m_rows.end(),
                                  [&](const Row& r) { return r.token == token; });
    if (row == timers.m_rows.end())
        return;
    row->timerId = 0; // a one-shot timer: it has stopped
    const int32_t id = row->id;
    const uint64_t stops = timers.m_stops;
    const CKWStr result = timers.m_run(row->script, id);
    // The script may have closed the window (the token says whether it is still there) or hidden it,
    // which stopped its timers for good.
    if (Tokens().find(token) == Tokens().end() || timers.m_stops != stops || EqualsNoCase(result.c_str(), u"false"))
        return;
    for (Row& again : timers.m_rows)
        if (again.token == token)
            timers.Start(again);
}
