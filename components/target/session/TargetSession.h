// CTargetSession: one debugging session of a program on an emulated board. qemu runs the board with its
// GDB stub on a Unix-domain socket in the user's private folder ("-M <board> -S -chardev
// socket,path=<socket>,... -gdb chardev:...") and its control socket beside it ("-qmp unix:<socket>,..."),
// for reading memory while the board runs; gdb-multiarch talks to the stub and to us over its machine
// interface ("--nx --interpreter=mi3", "mi-async on"). Each is a
// QProcess in a process group of its own that dies with the studio.
//
// Nothing here blocks the event loop: a request that needs GDB pumps the studio's messages
// ("KWProcessMessages") until its answer, Esc or its time limit, and later requests queue behind it.
// qemu or gdb ending, or GDB silent past its limit, end the session cleanly and tell onLost why.
#pragma once

#include "components/target/protocol/MiRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CEmulatorControl;

enum class KWTargetState { Disconnected, Stopped, Running };

// An MI command's answer.
struct KWMiResult {
    bool done = false;   // "^done", "^running" or "^connected"; false: "^error", Esc, the time limit, or no session
    std::string message; // "^error"'s msg, or why there was no answer
    kwmi::Value results; // the result record's results
    bool unanswered = false; // no result record came: no session, Esc, the time limit, GDB ended
};

// Why the target stopped, from "*stopped".
struct KWStopEvent {
    std::string reason; // MI's reason: "breakpoint-hit", "end-stepping-range", "function-finished", "signal-received", ...
    std::string signal; // "signal-received": the signal's name ("SIGINT" when interrupted)
    std::string breakpoint; // "breakpoint-hit": the breakpoint's number
    std::string address;    // the frame's address, where the PC stands ("0x000001a4"); empty when none came
};

// The board and the programs, from install/conf/KWTarget.ini for a series.
struct KWTargetBoard {
    std::string machine;                  // qemu's -M
    std::string qemu = "qemu-system-arm";
    std::string gdb = "gdb-multiarch";
    int answerLimitMs = 10000;            // GDB silent longer than this ends the session
};

class CTargetSession {
public:
    static CTargetSession& Instance();

    KWTargetState State() const;
    bool Connected() const { return State() != KWTargetState::Disconnected; }

    // Starts qemu and gdb on board and attaches GDB to the board (halted, nothing loaded yet; elf's
    // symbols read); answers empty, else the reason it could not (nothing left running then).
    std::string Connect(const std::string& elf, const KWTargetBoard& board);
    enum class Load { All, CodeOnly, SymbolsOnly };
    // Loads elf (code into the board, symbols into GDB, or both); empty, else GDB's reason.
    std::string LoadProgram(const std::string& elf, Load what);
    // "monitor system_reset": SP and PC from the vectors; empty, else GDB's reason.
    std::string Reset();
    // -gdb-exit, SIGTERM to both groups, SIGKILL after 2 s; both reaped when it returns.
    void Disconnect();
    // SIGKILL to both groups, reaped at once: the component is leaving and nothing may talk to GDB any more.
    void KillNow();

    // Sends one MI command (no token, no line end) and waits for its result record. timeoutMs 0: the
    // board's limit.
    KWMiResult Command(std::string_view mi, int timeoutMs = 0);
    // Sends every command before waiting for any answer, so that GDB works through them in one go; the
    // answers in the commands' order. Each waits for its own answer as Command does.
    std::vector<KWMiResult> Commands(const std::vector<std::string>& mi, int timeoutMs = 0);
    // Waits until the target stops (or timeoutMs passes, Esc, the session ends: false); the stop is
    // told to onStopped. Stopped already: at once.
    bool WaitForStop(int timeoutMs);
    // Whether the loaded program has a global function or variable of that name. Read at each load of
    // its symbols, it answers while the program runs, when GDB can tell nothing.
    bool HasGlobalName(const std::string& name) const;
    // The text GDB and the board wrote since the last command was sent ("~" and "@" records), for "monitor" answers.
    const std::string& ConsoleText() const;

    int QemuPid() const;
    int GdbPid() const;
    // qemu's control socket (EmulatorControl.h), which answers while the board runs; none without a session.
    std::shared_ptr<CEmulatorControl> EmulatorControl() const;
    const KWTargetBoard& Board() const;

    std::function<void()> onRunning;                     // "*running"
    std::function<void(const KWStopEvent&)> onStopped;   // "*stopped"
    std::function<void(const std::string& why)> onLost;  // qemu or gdb ended, or GDB went silent
    // The board's first serial port, on qemu's standard input and output (a pipe of ours, reachable by
    // no one else): a new session's output begins with onSerialBegins, then comes as it is written.
    std::function<void()> onSerialBegins;
    std::function<void(std::string_view bytes)> onSerial;
    // Writes bytes to the board's first serial port; false when no board runs.
    bool WriteSerial(std::string_view bytes);

    ~CTargetSession();

private:
    CTargetSession();
    struct Processes;
    void Read(Processes& processes, const std::string& line);
    // Writes one command with the next token; the token.
    uint64_t Send(Processes& processes, std::string_view mi);
    // The answer of the command sent with token (its wait within limit ms).
    KWMiResult AnswerTo(const std::shared_ptr<Processes>& processes, uint64_t token, std::string_view mi, int limit);
    void Ended(const std::string& why);
    std::string Start(const std::string& elf);
    void EndProcesses();
    void ReadGlobalNames();
    int LoadLimitMs() const;

    std::shared_ptr<Processes> m_processes; // a command waiting keeps its processes while it pumps
    KWTargetBoard m_board;
    KWTargetState m_state = KWTargetState::Disconnected;
    std::set<std::string> m_globalNames;
    std::string m_console;
    bool m_ending = false;
};
