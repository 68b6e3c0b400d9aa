// The program behind the macro statements SYSTEM and KILL: an operating-system command run by "sh -c"
// without holding up the event loop, in the interpreter's current folder, with the installation's Bin
// folder first on PATH and no input. Its output and errors share one pipe, so their lines keep the order
// they were written in; each goes to the window as it comes and to the log "SystemCmdLog.txt" between a
// header (local time and command) and an end line.
//
// The command leads a process group of its own, which what it starts joins, and dies with the studio.
// One runs at a time. A time limit or KILL sends the group SIGTERM, and SIGKILL two seconds later to
// whatever is left of it.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <sys/types.h>

class QObject;

namespace kwmacro {

struct SystemRequest {
    CKWStr command;                  // the rest of the line, as written
    bool wait = false;               // /W: the statement waits for the end
    std::optional<int> limitSeconds; // /T (60) or /T=<s>
    bool kill = false;               // /KILL: end the running program (no command then)
    CKWStr folder;                   // where it runs (the interpreter's current folder); empty: ours
};

// "[/W] [/T[=<s>]] [/KILL] <command>": the options first, in any order, case ignored; the first word
// that is none of them begins the command, so "/usr/bin/make" is a command. Nothing, with the message,
// for a /T value outside 1..86400, a missing command, or a command after /KILL.
std::optional<SystemRequest> ParseSystemArguments(std::u16string_view arguments, CKWStr& message);

class CMacroSystem {
public:
    using LineSink = std::function<void(const CKWStr& line)>;
    using Finished = std::function<void(int32_t code, const CKWStr& message)>;

    // Output lines go to output as they come; logFile is <UserDir>Conf/SystemCmdLog.txt (its folder
    // is made when missing); binFolder is the installation's Bin folder, put first on PATH.
    CMacroSystem(LineSink output, CKWStr logFile, CKWStr binFolder);
    // Ends the program still running, and what ended ones left running, before it goes.
    ~CMacroSystem();
    CMacroSystem(const CMacroSystem&) = delete;
    CMacroSystem& operator=(const CMacroSystem&) = delete;

    // Starts the command and answers 0. finished(code, message) is called once, from the event loop,
    // when it has ended: 0 for exit status 0, else kKWRefused; the message names the exit status, the
    // signal, the time limit or KILL ("<command>: exit 3"). Without request.wait that message is also
    // printed through output. Refused (kKWRefused, *refusal) when one runs already, the folder is
    // missing or it cannot start; finished is not called then.
    int32_t Start(const SystemRequest& request, Finished finished, CKWStr* refusal = nullptr);
    bool Running() const { return m_run != nullptr; }
    // Ends the running program and its process group as a time limit would; false when none runs.
    bool Kill();

private:
    struct Run;
    enum class Ending { None, TimeLimit, Killed };

    void End(Ending reason);
    void ForceEnd();
    void Ended(const CKWStr& message, bool exitedWithZero);
    void WriteLog(const CKWStr& line);

    LineSink m_output;
    CKWStr m_logFile;
    CKWStr m_binFolder;
    std::unique_ptr<Run> m_run;
    // Runs that have ended, kept until a start made outside their ends: a run may still be inside its
    // own signal, and what finished does may pump the loop so that the next one ends too.
    std::vector<std::unique_ptr<Run>> m_ended;
    int m_finishing = 0; // how many finished calls are on the stack
    // Groups of ended programs in which processes were left, and what their late SIGKILLs hang on.
    std::vector<pid_t> m_leftGroups;
    std::unique_ptr<QObject> m_timers;
};

} // namespace kwmacro
