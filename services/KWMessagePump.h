// The message pump that long work runs to stay responsive, with the flags that stop it and that
// record the Esc key. Everything here runs on the main thread; pumps nest (a command started from a
// pump may pump again), a break stops every running pump, and the outermost pump clears it.
//
// Work that must not happen under a command still on the stack (closing the application, running the
// next console line) is handed to PostWhenUnwound: it runs on a turn of the event loop at which no
// pump, no modal loop and no line from outside is running.
#pragma once

#include <functional>
#include <vector>

class CKWMessagePump {
public:
    static CKWMessagePump& Instance();

    // Dispatches what is waiting, then runs the idle handlers, until done or a break is requested.
    void Pump();
    void RequestBreak() { m_breakRequested = true; }
    bool BreakRequested() const { return m_breakRequested; }
    // Pumps running now.
    int Depth() const { return m_depth; }

    // Clears the Esc flag, pumps, and answers whether Esc was pressed meanwhile.
    bool CheckEscKey();
    // The flag as it is, for a wait that pumps in turns of its own: an Esc that came while it waited
    // between two checks is still seen, where CheckEscKey would clear it first.
    bool EscKeyPressed() const { return m_escPressed; }
    void ClearEscKey() { m_escPressed = false; }
    // Esc was pressed in the main window (or Ctrl+C on the console): sets the flag and tells the Esc
    // handler, which the host sets to fire its Esc-key events.
    void EscPressed();
    void SetEscHandler(std::function<void()> handler) { m_escHandler = std::move(handler); }

    // An idle handler is called with 0, 1, 2, ... while it answers true (it wants more time). Menus and
    // toolbars refresh their state here.
    void AddIdleHandler(std::function<bool(int count)> handler) {
        m_idleHandlers.push_back(std::move(handler));
    }

    // Runs task once nothing is nested (no pump, modal loop or outside line), on a later turn of the
    // event loop.
    void PostWhenUnwound(std::function<void()> task);

    // Counts as nesting while it lives: a dialog's own loop, or a line from outside that is running.
    // Work handed to PostWhenUnwound waits until it has gone.
    class Nested {
    public:
        Nested();
        ~Nested();
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };

private:
    void Enter() { ++m_nesting; }
    void Leave();
    void ScheduleUnwound();
    void RunUnwound();

    bool m_breakRequested = false;
    bool m_escPressed = false;
    int m_depth = 0;
    int m_nesting = 0; // pumps and Nested objects
    std::function<void()> m_escHandler;
    std::vector<std::function<bool(int)>> m_idleHandlers;
    std::vector<std::function<void()>> m_unwound;
};
