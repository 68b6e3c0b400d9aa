// The last resort for the failures nothing else handles: SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL.
// The handler runs on an alternate stack (a stack overflow leaves no room on the thread's own), writes
// a failure record (KWFailureRecordWriter.h) for the next start to report, lets the editor write
// recovery copies of its modified documents, and ends the process by the same signal, so that whoever
// started the studio sees the failure and not a success.
//
// A second thread that fails meanwhile, while the editor saves too, waits; the first ends the process. A
// failure of the first thread while it writes or saves simply ends the process; should the record or
// the copies hang, an alarm ends it by the same signal ten seconds after the failure (the handlers take
// SIGALRM too, and pass on an alarm that is not theirs).
//
// Only threads that hold a CThreadStack have the alternate stack: a thread the studio does not start
// (a library's own) whose stack overflows ends the process with no record.
#pragma once

#include <signal.h>

#include <cstddef>

namespace kwfailure {

// Called by the editor for each recovery copy it wrote, with the copy's path.
using CopyWritten = void (*)(const char* copy, void* context);
// The editor's saver: recovery copies beside modified documents; untitled ones, and those whose folder
// cannot take a copy, in fallbackFolder (nullptr: none) with the failure's stamp in their names.
using DocumentSaver = void (*)(const char* fallbackFolder, const char* stamp, CopyWritten written, void* context);

// Installs the handlers and gives the calling thread its alternate stack. Calls nest: the handlers
// stay until as many RemoveHandlers, which restore what was there before.
void InstallHandlers();
void RemoveHandlers();

// The editor sets its saver while it is on the bus and takes it away (nullptr) when it leaves.
void SetDocumentSaver(DocumentSaver saver);

// An alternate stack for the failure handler on the calling thread, for the life of the object: every
// thread the host starts holds one.
class CThreadStack {
public:
    CThreadStack();
    ~CThreadStack();
    CThreadStack(const CThreadStack&) = delete;
    CThreadStack& operator=(const CThreadStack&) = delete;

    // The handler's needs with the editor's saver on top: well above the 64 KiB asked of it.
    static constexpr std::size_t kSize = std::size_t(256) << 10;

private:
    void* m_stack = nullptr;
    stack_t m_previous{};
};

} // namespace kwfailure
