// Waiting for GDB without holding up the studio: the event loop keeps running (timers, posted
// requests, the Esc key) until the awaited thing happens, Esc is pressed or the time limit passes.
#pragma once

#include <functional>

enum class KWWaitEnd { Done, Esc, TimedOut };

// escEnds false: Esc is left for the waits around this one (ending the programs must finish).
KWWaitEnd PumpUntil(const std::function<bool()>& done, int timeoutMs, bool escEnds = true);
