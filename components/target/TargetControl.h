// Run control of the debugging session as the studio sees it: the notifications around connecting,
// loading, running, stopping, resetting and disconnecting, in their order; the phase (Debug while
// connected); the status bar's target pane; and what a lost target leaves behind (a clean Design half,
// the reason in the command log and the status bar).
//
// GDB's events arrive inside the reading of its output, where nothing may talk to GDB again; they are
// queued and told on the next turn of the loop, or by the form that waited for them before it answers.
//
// While a form waits on GDB's answer the loop runs nested (menus, timers, posted requests, notification
// handlers): a request that would change the session meanwhile (connect, disconnect, load, reset, run,
// step, stop) is refused as busy, so that no form finds its session replaced under it. Reads (memory,
// registers, expressions, /Wait, /Status) go on: each GDB command waits for its own answer. Waiting for
// a stop (/Wait, a step, a stop) holds nothing: a stop asked meanwhile interrupts, and both forms answer
// with the same stop; a disconnect ends the session, and the waiting form answers that it was lost.
// Closing the target (KWCloseTarget, the end of threads) is never refused: it ends the session, and the
// waiting form sees it gone and gives up.
#pragma once

#include "components/target/session/TargetSession.h"

#include "core/KWStr.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class CKWSock;
class QObject;

class CTargetControl {
public:
    enum class Step { In, Over, Out };

    explicit CTargetControl(CKWSock* sock);
    ~CTargetControl();

    // Each answers 0 (result: what the form promises) or -10 with a translated message.
    int32_t Connect(const std::string& elf, int32_t projectId, CKWStr& result);
    int32_t Disconnect(CKWStr& result);
    int32_t Go(std::u16string_view where, CKWStr& result);
    int32_t StepOnce(Step step, CKWStr& result);
    int32_t Stop(CKWStr& result);
    int32_t Reset(CKWStr& result);
    int32_t Load(CTargetSession::Load what, const std::string& elf, int32_t projectId, CKWStr& result);
    int32_t Wait(int timeoutMs, CKWStr& result);
    CKWStr Status() const;
    // Ends the session even while a form waits on GDB (that form then gives up); both programs are
    // ended and reaped when it returns.
    void EndSession();
    // Ends the session; the phase is Design when it returns, connected or not.
    void CloseTarget();
    // The component leaves: both programs killed and reaped, nothing told.
    void Detach();
    // The program of the session (its symbols are the line assembler's); empty before the first connect.
    const std::string& Program() const { return m_program; }
    bool AssemblySteps() const { return m_assemblySteps; }
    void SetAssemblySteps(bool assembly) { m_assemblySteps = assembly; }
    // The translated reason of a stop, as KWNotifyTargetStop carries it.
    CKWStr ReasonOf(const KWStopEvent& stop) const;

private:
    struct Event {
        enum class Kind { Running, Stopped, Lost } kind;
        CKWStr reason; // Stopped: translated when it came, as the flags were then
        std::string why;
        std::string armed; // Stopped: the /Go place's breakpoint armed when it came, the one it ends
    };
    // Held by a form while it waits on GDB and tells what it is about to do; what it did is told free.
    class Holding {
    public:
        explicit Holding(CTargetControl& control) : m_control(control) { ++m_control.m_holding; }
        ~Holding() { --m_control.m_holding; }
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;

    private:
        CTargetControl& m_control;
    };
    bool Busy(CKWStr& result) const;
    void Queue(Event event);
    void Flush();
    void Notify(const char16_t* name, std::u16string_view arguments = {}) const;
    // The status bar's target pane: the state, or after a stop its reason.
    void ShowState(std::u16string_view reason = {}) const { ShowState(CTargetSession::Instance().State(), reason); }
    // The state as an event told it: a run told late, once the target has stopped again, still shows
    // that it ran, and the stop's telling follows.
    void ShowState(KWTargetState state, std::u16string_view reason) const;
    // The Design half: PreChangeMode, the processes ended, the phase, ChangeMode.
    void LeaveDebug();
    int32_t Refused(const char16_t* message, std::string_view detail, CKWStr& result) const;
    int32_t NeedStopped(CKWStr& result) const;
    std::string ProgramFor(const std::string& elf, int32_t projectId) const;
    // The stop that a connect, a reset or a load leaves: no event told it.
    void SettledWithoutEvent();
    // A /Go place's breakpoint is GDB's to delete when it is hit; any other stop, or a failed run,
    // deletes it here, so that a later run does not end there. Only the one armed is deleted: a stop told
    // late must not forget a breakpoint armed after it came.
    void DropTemporaryBreak(const std::string& armed);
    int32_t StartStep(Step step, CKWStr& result);
    int32_t GoSteps(std::u16string_view where, CKWStr& result);
    // PreLoadObject, the load, the reset and the search path: held by the caller.
    int32_t LoadProgram(CTargetSession::Load what, const std::string& elf, int32_t projectId, CKWStr& result);
    // LoadObject and PostLoadObject, told with nothing held: their handlers may run the target.
    int32_t TellLoaded(const std::string& elf, int32_t projectId, CKWStr& result);

    CKWSock* m_sock;
    // The telling posted for the next turn of the loop is addressed to this object: when the control
    // goes (the component removed, its library unloaded) the object takes its posted work with it.
    std::unique_ptr<QObject> m_postbox;
    std::deque<Event> m_events;
    std::string m_program;
    CKWStr m_lastReason;
    std::string m_temporaryBreak; // GDB's number of a /Go place's breakpoint still armed
    bool m_flushPosted = false;
    bool m_flushing = false;
    bool m_interrupting = false; // a stop asked by the user: "Break_by_user"
    bool m_assemblySteps = false;
    bool m_inDebug = false;      // "DEBUG" was told and the Design half is owed
    int m_holding = 0;           // forms waiting on GDB, one inside another
    int m_loads = 0;             // programs loaded since the component came
};
