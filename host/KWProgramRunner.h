// Programs and documents started for the user (KWRunApp, and the external tools through it).
//
// What a target is decides how it starts:
//
// | target                                                            | number | text                 |
// |-------------------------------------------------------------------|--------|----------------------|
// | an address ("<scheme>://...")                                     | -      | opened by the shell  |
// | an executable regular file beginning "\x7FELF" or "#!"            | -      | runs as a program    |
// | any other regular file that may be read (executable or not: on a  | -      | opened by the shell  |
// | FAT, exFAT or NTFS drive every file is)                           |        |                      |
// | empty, a missing file, a bare name not found on PATH              | 2      | file can't be found  |
// | a missing folder on the way, or a folder                          | 3      | path can't be found  |
// | a file or folder on the way that may not be read or searched      | 5      | access was denied    |
// | a special file (a FIFO, a device), a program that fails to start  | 11     | bad .exe file        |
// | a document the desktop has no program for                         | 31     | no application       |
//
// A bare name (no folder) is looked for in the folders of PATH that are absolute, never in the current
// folder ("." or an empty entry of PATH would name it). A program runs in a QProcess without holding up
// the event loop, in the folder the target names (none for a bare name), with its parameters split as
// a shell would (QProcess::splitCommand) and no input. Its output and errors share one pipe, so its
// lines keep the order it wrote them in; each goes to KWAddCmdLog as it comes (a blank line too), and
// at the end "<program>: exit <n>" ("<program>: signal <n>" when a signal ended it); when nothing
// serves KWAddCmdLog, the console shows the lines.
//
// Each program leads a process group of its own, which the programs it starts join. When the studio
// ends (an end stage of the application), every group still there, of programs running or ended, is
// sent SIGTERM at once; whatever is still alive after a grace period gets SIGKILL. Nothing would read
// their output any more, and a process left behind would outlive the user's session unnoticed. Only
// groups that are still ours are signalled: that of a program not yet reaped, whose leader we hold, and
// that of an ended program while no process bears its number (no one else can lead a group of it).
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

// What the file system says of a target file, as the table reads it.
struct KWTargetFacts {
    enum class Type { Regular, Folder, Special };
    int statError = 0;           // errno of stat, 0 when it succeeded
    bool folderExists = false;   // with ENOENT: the folder the file would be in is there
    Type type = Type::Regular;
    bool executable = false;     // access(X_OK)
    bool readable = false;       // access(R_OK)
    bool program = false;        // begins "\x7FELF" or "#!", or may be run but not read
};

// The kind of the target and its failure number (0 unless kind is Failure), by the table above.
KWTarget JudgeTarget(const KWTargetFacts& facts);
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
    // Ends every program still running, and what programs started by ended ones left running, without
    // a word to the log.
    void EndAll();

private:
    struct Running;

    CKWProgramRunner() = default;
    int32_t StartProgram(const KWTarget& target, const CKWStr& application, const CKWStr& parameters);
    void Finished(Running* program);

    std::vector<std::unique_ptr<Running>> m_running;
    // The groups of ended programs in which processes were left.
    std::vector<int> m_leftGroups;
    // Programs that have ended, deleted on the next start or end: not from inside their own signal.
    std::vector<std::unique_ptr<Running>> m_ended;
};
