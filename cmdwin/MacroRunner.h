// The run loop of macros: a stack of contexts, one per macro running, each with its lines, the next
// line and its open blocks. The loop runs lines for a slice of the event loop's time and goes on at the
// next turn, so the studio stays responsive; a wait, a key or a program suspends the context that asked
// until its timer, key or end. Esc, KWMACROESC, closing the project or a failing line end the whole run.
#pragma once

#include "MacroScript.h"

#include "core/KWStr.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCommandProcessor;
struct KWCmdLine;

namespace kwmacro {

// An open block of a context.
struct Frame {
    LineKind kind = LineKind::Plain;
    int header = 0; // the opener's line
    int end = 0;    // the line that closes the block
    std::vector<CKWStr> parts; // FOR: init, condition, step; REPEAT: the items
    std::size_t nextItem = 0;
};

struct Context {
    enum class Wait { None, Timer, Key, Program };

    std::shared_ptr<const Script> script;
    int next = 0; // index of the next line
    int running = -1; // index of the line running now
    std::vector<Frame> frames;
    bool shown = false;     // a typed block: its lines were echoed as they were typed
    bool noListing = false; // NLIST: lines run are not echoed
    bool suppress = false;  // SALL: nothing of the macro is printed
    Wait wait = Wait::None;
    int32_t waitTimer = 0;
    // A program waited for that failed: the run ends with this code and message once it resumes.
    int32_t failure = 0;
    CKWStr failureText;
};

class CMacroRunner {
public:
    static constexpr int kMaxContexts = 256;
    static constexpr std::chrono::milliseconds kSlice{20};

    explicit CMacroRunner(CCommandProcessor& processor);
    ~CMacroRunner();

    bool Running() const { return !m_contexts.empty(); }
    // The run was asked to end (KWMACROESC, the project's close) and will once its line returns.
    bool Ending() const { return m_abort; }
    // The context whose line runs now, null when none does.
    Context* Current() const { return m_current; }
    // Pushes the script as a context. Without a run it starts one. During a run it is nested when asked
    // (a start made by a line of the run, or a hook); a start from outside answers -1980. More than
    // kMaxContexts answer -1985.
    int32_t Start(std::shared_ptr<const Script> script, bool nested, CKWStr& message);
    // Ends the run: at once when no line runs, else when the running line returns.
    void Abort();
    // Runs the contexts above the first below ones (a hook just pushed) to their end before it returns.
    void RunPushed(std::size_t below);
    // A failure outside the run's own lines (a hook that could not start): printed, and the run ends
    // once the line it came in returns.
    void FailRun(int32_t code, const CKWStr& text);
    std::size_t Depth() const { return m_contexts.size(); }
    // Called once when the current run ends, with 0 when all its lines ran.
    void WhenEnded(std::function<void(int32_t code)> listener) { m_endListeners.push_back(std::move(listener)); }

    // Block statements of the running context (line is its line, kind its kind).
    int32_t Block(KWCmdLine& line, LineKind kind);
    int32_t Break(KWCmdLine& line);
    // Suspends the running context until its timer fires (WAIT), a key is typed (KEYIN), or the program
    // ends (SYSTEM /W).
    int32_t WaitTime(int32_t milliseconds);
    int32_t WaitKey();
    int32_t WaitProgram();
    void TimerFired(int32_t timer);
    void KeyTyped();
    void ProgramEnded(int32_t code, const CKWStr& message);
    // The update timer's tick: a run suspended in a wait still stops on Esc.
    void UpdateTick();

private:
    void PostSlice();
    void Slice();
    int32_t RunLineOf(Context& context, CKWStr& result);
    void EndRun(int32_t code);
    void Stopped();
    void Fail(Context& context, int line, int32_t code, const CKWStr& text);
    bool StopRequested() const;
    int32_t Evaluate(const CKWStr& expression, bool& yes, CKWStr& message);
    int32_t EnterBranch(Context& context, int at, CKWStr& message);
    Frame* LoopFrame(Context& context, int header);
    int32_t TestLoop(Context& context, const CKWStr& condition, CKWStr& message);
    static bool IsSimpleLine(const CKWStr& line);
    void RestoreRepeatItem(const Context& context);
    void Resume(Context& context);

    CCommandProcessor& m_processor;
    std::vector<std::unique_ptr<Context>> m_contexts;
    std::vector<std::function<void(int32_t)>> m_endListeners;
    Context* m_current = nullptr;
    int m_lineDepth = 0;
    bool m_inSlice = false;
    bool m_slicePosted = false;
    bool m_active = false; // a run started and has not ended yet (its last context may be gone)
    bool m_abort = false;
    int32_t m_failed = 0; // a hook's line failed and said so: the run ends with its code
    int m_nested = 0;     // hooks being run to their end
    bool m_yield = false;
    int32_t m_nextTimer = 0;
    std::chrono::steady_clock::time_point m_lineShown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kwmacro
