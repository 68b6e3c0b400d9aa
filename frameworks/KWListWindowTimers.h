// The timers of one list window (its TimerTable rows: ID, Interval, Script), on the host's one-shot
// timers. A timer that fires is stopped, its script runs, and it starts again with its interval unless
// the script's result is "false" (in any case). A timer of a window that is gone, or of a row that is
// not there, stays stopped.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <vector>

class CKWListWindowTimers {
public:
    // run answers the result text of a row's script.
    using RunScript = std::function<CKWStr(const CKWStr& script, int32_t rowId)>;

    CKWListWindowTimers(int32_t timerTable, RunScript run);
    ~CKWListWindowTimers();
    CKWListWindowTimers(const CKWListWindowTimers&) = delete;
    CKWListWindowTimers& operator=(const CKWListWindowTimers&) = delete;

    void StartAll();
    void StopAll();
    void SetInterval(int32_t rowId, int32_t interval);
    bool Running(int32_t rowId) const;

private:
    struct Row {
        int32_t id = 0;
        int32_t interval = 0;
        CKWStr script;
        int32_t timerId = 0; // the host's one-shot timer while it runs; 0 when stopped
        int32_t token = 0;   // what the host hands back when it fires
    };
    static void Fired(int32_t token);
    void Start(Row& row);
    void Stop(Row& row);

    std::vector<Row> m_rows;
    RunScript m_run;
    uint64_t m_stops = 0; // how often all timers were stopped: a script that hid its window did so
};
