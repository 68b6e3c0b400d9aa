// Programs and documents started for the user (KWRunApp, and the external tools through it).
//
// What a target is decides how it starts:
//
// | target                                                        | number | text                   |
// |---------------------------------------------------------------|--------|------------------------|
// | an address ("<scheme>://...")                                  | -      | opened by the shell    |
// | an executable regular file beginning "\x7FELF" or "#!"         | -      | runs as a program      |
// | a regular file that is not executable                          | -      | opened by the shell    |
// | empty, a missing file, a bare name not found on PATH           | 2      | file can't be found    |
// | a missing folder on the way, or a folder                       | 3      | path can't be found    |
// | a file or folder on the way that may not be read or searched   | 5      | access was denied      |
// | an executable that is no program, a special file, a failed start | 11   | bad .exe file          |
// | a document the desktop has no program for                      | 31     | no application         |
//
// A bare name (no folder) is looked for on PATH only, never in the current folder. A program runs in
// a QProcess without holding up the event loop, in the folder the target names (none for a bare name),
// with its parameters split as a shell would (QProcess::splitCommand) and no input. Each line it
// writes, output or error, goes to KWAddCmdLog as it comes, and at the end "<program>: exit <n>"
// ("<program>: signal <n>" when a signal ended it); when nothing serves KWAddCmdLog, the console shows
// the lines.
//
// Programs still running when the studio ends are ended with it (an end stage of the application) (terminated, then killed after a
// second): nothing would read their output any more, so they would die of a broken pipe at their next
// line anyway, and a process left behind would outlive the user's session unnoticed.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <memory>
#include <vector>


enum class KWTargetKind { Program, Document, Failure };

struct KWTarget {
    KWTargetKind kind = KWTargetKind::Failure;
    CKWStr path;         // the program or document as it will be started
    int32_t failure = 0; // the failure number when kind is Failure
};

// What application (a path, a bare name or an address) is, by the table above.
KWTarget ClassifyTarget(const CKWStr& application);
// The text of a failure number; empty for numbers without one.
CKWStr RunFailureText(int32_t number);

class CKWProgramRunner {
public:
    static CKWProgramRunner& Instance();
    ~CKWProgramRunner();

    // Starts application with parameters; answers 0, or the failure number (result: its text).
    int32_t Start(const CKWStr& application, const CKWStr& parameters, CKWStr& result);
    int RunningCount() const { return int(m_running.size()); }
    // Ends every program still running, without a word to the log.
    void EndAll();

private:
    struct Running;

    CKWProgramRunner() = default;
    int32_t StartProgram(const KWTarget& target, const CKWStr& application, const CKWStr& parameters);
    void Finished(Running* program);

    std::vector<std::unique_ptr<Running>> m_running;
    // Programs that have ended, deleted on the next start or end: not from inside their own signal.
    std::vector<std::unique_ptr<Running>> m_ended;
};
