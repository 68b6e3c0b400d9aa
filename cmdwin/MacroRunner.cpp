/*
 * Runs macro scripts in time slices posted to the event loop, with a stack of contexts, one per
 * running script and nested macros on top. Start pushes a context; for the first one it locks the
 * input line, starts the 100 ms update timer and posts a slice. Slice runs lines of the top
 * context until it waits, fails, spends its time or a loop asks to yield. Each line goes through
 * the command processor, which calls back into Block, Break and the wait methods with m_current
 * set. Timers, keys and program ends resume waiting contexts, and EndRun closes the run and calls
 * the end listeners with its code.
 */
#include "MacroRunner.h"

#include "CommandProcessor.h"
#include "MacroCalc.h"

#include "core/KWNoCase.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"

#include <string>

namespace kwmacro {
namespace {

// The id of the window's update timer among the command window's timers; wait timers count from 1 below it.
constexpr int32_t kUpdateTimer = 0x10000;

// Argument text for KWTimerEvent; a one-shot timer's command gets its own id so that the handler
// knows which wait fired. For example, TimerLine(7, 500, u"KWSCRIPTWAITTIMER", false) gives
// "7,500,KWSCRIPTWAITTIMER 7".
CKWStr TimerLine(int32_t timer, int32_t milliseconds, const char16_t* command, bool repeat) {
    std::u16string text = repeat ? u"/REPEAT," : u"";
    text += CKWStr::FromUtf8(std::to_string(timer) + "," + std::to_string(milliseconds) + ",").View();
    text += command;
    if (!repeat)
        text += CKWStr::FromUtf8(" " + std::to_string(timer)).View();
    return CKWStr(text);
}

void StopTimer(CCommandProcessor& processor, int32_t timer) {
    processor.SendCommand(u"KWTimerEvent", CKWStr::FromUtf8(std::to_string(timer) + ",/stop").c_str());
}

// REPEAT's item without its outer square brackets.
CKWStr RepeatItem(const CKWStr& item) {
    std::u16string_view text = item.View();
    // Only a pair of outer brackets is taken off and the inside trimmed: "[ a, b ]" gives "a, b",
    // while "[a" stays as written.
    if (text.size() >= 2 && text.front() == u'[' && text.back() == u']')
        text = TrimBlanks(text.substr(1, text.size() - 2));
    return CKWStr(text);
}

} // namespace

CMacroRunner::CMacroRunner(CCommandProcessor& processor) : m_processor(processor) {}

CMacroRunner::~CMacroRunner() { *m_alive = false; }

int32_t CMacroRunner::Start(std::shared_ptr<const Script> script, bool nested, CKWStr& message) {
    if (!m_processor.MacrosEnabled()) {
        message = CCommandProcessor::WindowText(u"CmdWin_MacroDisabled");
        return kCmdBlockCannotRun;
    }
    if (Running()) {
        if (!nested) {
            message = CCommandProcessor::WindowText(u"CmdWin_MacroRunning");
            return kCmdBlockCannotRun;
        }
        // Depth is checked only for a nested start, since a first run has an empty stack.
        if (int(m_contexts.size()) >= kMaxContexts) {
            message = CCommandProcessor::WindowText(u"CmdWin_MacroTooDeep");
            return kCmdNestedTooDeep;
        }
    }
    auto context = std::make_unique<Context>();
    context->shown = script->shown;
    context->script = std::move(script);
    // A nested macro lists and prints as the one that started it did.
    if (const Context* parent = m_current != nullptr ? m_current : (Running() ? m_contexts.back().get() : nullptr)) {
        context->noListing = parent->noListing;
        context->suppress = parent->suppress;
    }
    // Only the first context sets up the run; a nested Start just pushes, and the slice or hook
    // loop going on takes the new top next.
    const bool starting = !m_active;
    m_contexts.push_back(std::move(context));
    if (starting) {
        m_active = true;
        m_abort = false;
        CKWMessagePump::Instance().ClearEscKey(); // an Esc typed before the start does not stop it
        m_processor.Ctrl().SetReadOnly(true);
        m_processor.SendCommand(u"KWTimerEvent", TimerLine(kUpdateTimer, 100, u"KWCMDWINUPDATETIMER", true).c_str());
        PostSlice();
    }
    return kKWDone;
}

void CMacroRunner::FailRun(int32_t code, const CKWStr& text) {
    // The message is printed even when no run is active, with the code's own text when none is
    // given.
    m_processor.Print(text.IsEmpty() ? CCommandProcessor::ErrorTextOf(code) : text);
    if (!m_active)
        return;
    // Inside a line, a slice or a hook the stack is still in use, so the run is only marked to
    // end; m_failed holds the code, and EndRun reports it in place of its own.
    if (m_lineDepth > 0 || m_inSlice || m_nested > 0) {
        m_failed = code;
        m_abort = true; // the line the failure came in ends the run
    } else {
        EndRun(code);
    }
}

void CMacroRunner::Abort() {
    if (!Running())
        return;
    m_abort = true;
    // Outside a line or a slice the run stops at once; otherwise the line or slice going on sees
    // m_abort.
    if (m_lineDepth == 0 && !m_inSlice)
        Stopped();
}

bool CMacroRunner::StopRequested() const {
    return m_abort || CKWMessagePump::Instance().EscKeyPressed() || !m_processor.MacrosEnabled();
}

void CMacroRunner::PostSlice() {
    // At most one slice is queued; Slice clears the flag first, so that it can post its own
    // follow-up.
    if (m_slicePosted)
        return;
    m_slicePosted = true;
    // The task holds only a weak pointer to m_alive, so once the flag has no owner left the queued
    // task calls nothing.
    KWEventLoop().PostTask([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            Slice();
    });
}

void CMacroRunner::Slice() {
    m_slicePosted = false;
    // A line of the run still on the stack (it pumps), or a hook run to its end: the run goes on when
    // they return.
    if (m_inSlice || m_lineDepth > 0 || m_nested > 0)
        return;
    m_inSlice = true;
    // kSlice bounds how long one slice runs lines before it posts the next, so events are handled
    // between slices.
    const auto start = std::chrono::steady_clock::now();
    while (Running()) {
        if (StopRequested()) {
            m_inSlice = false;
            Stopped();
            return;
        }
        Context& context = *m_contexts.back();
        if (context.wait != Context::Wait::None)
            break; // its timer, key or program resumes it
        // A failure stored by ProgramEnded is reported against the line that waited, once its
        // context has resumed.
        if (context.failure < 0) {
            m_inSlice = false;
            Fail(context, context.running, context.failure, context.failureText);
            return;
        }
        // A finished script is popped and the loop goes on with the context below, so a nested
        // macro returns to its caller's next line.
        if (context.next >= int(context.script->lines.size())) {
            m_contexts.pop_back();
            continue;
        }
        // m_yield is cleared as it is read, so the posted slice runs lines again.
        if (std::exchange(m_yield, false) || std::chrono::steady_clock::now() - start >= kSlice) {
            PostSlice();
            break;
        }
        CKWStr result;
        const int32_t code = RunLineOf(context, result);
        // The line may have pumped events that stopped or ended the run, so both are checked
        // before its code.
        if (StopRequested() || !m_active) {
            m_inSlice = false;
            Stopped();
            return;
        }
        if (code < 0) {
            m_inSlice = false;
            Fail(context, context.running, code, result);
            return;
        }
    }
    m_inSlice = false;
    // Leaving the loop with no context left means that every script ran to its end.
    if (!Running())
        EndRun(kKWDone);
    else if (StopRequested())
        Stopped();
}

int32_t CMacroRunner::RunLineOf(Context& context, CKWStr& result) {
    // running keeps the index of the line being run, for error messages and Block, while next
    // already points past it and Block may move it.
    context.running = context.next++;
    const CKWStr& text = context.script->lines[std::size_t(context.running)];
    // The line being run shows in the input line, at most every 30 ms.
    if (const auto now = std::chrono::steady_clock::now(); now - m_lineShown >= std::chrono::milliseconds(30)) {
        m_lineShown = now;
        m_processor.Ctrl().SetInputText(CKWStr(TrimBlanks(text.View())));
    }
    Context* const outer = std::exchange(m_current, &context);
    ++m_lineDepth;
    // While m_lineDepth is above zero, Slice, Abort and FailRun hold off, and the processor's
    // callbacks act on m_current.
    const int32_t code = m_processor.RunMacroLine(text, context, result);
    --m_lineDepth;
    m_current = outer;
    if (context.wait != Context::Wait::None)
        m_processor.Ctrl().SetInputText(CKWStr(TrimBlanks(text.View()))); // what the run waits at
    return code;
}

// A hook runs to its end before its notification returns, so that the hooks of "before" come before;
// its waits wait here. A failure or a stop inside ends the whole run, once the line it came in has
// returned.
void CMacroRunner::RunPushed(std::size_t below) {
    // While m_nested is above zero, a posted slice returns at once, so only this loop runs the
    // pushed contexts.
    ++m_nested;
    while (m_active && m_contexts.size() > below && !StopRequested()) {
        Context& context = *m_contexts.back();
        if (context.wait != Context::Wait::None) {
            // Events are pumped in place until the wait ends, the contexts above below are gone,
            // or a stop is asked for.
            KWEventLoop().WaitUntil([&] {
                return !m_active || m_contexts.size() <= below || m_contexts.back()->wait == Context::Wait::None ||
                       StopRequested();
            });
            if (m_active && m_contexts.size() > below && m_contexts.back()->wait != Context::Wait::None && !StopRequested())
                m_abort = true; // nothing left that could end the wait
            continue;
        }
        int32_t code = context.failure;
        CKWStr result = context.failureText;
        // A failure stored by ProgramEnded becomes this turn's code without a line being run.
        if (code >= 0 && context.next >= int(context.script->lines.size())) {
            m_contexts.pop_back();
            continue;
        }
        if (code >= 0)
            code = RunLineOf(context, result);
        m_yield = false;
        // The error is printed here and kept in m_failed, so that the end reports it and Stopped
        // prints no stop message as well.
        if (code < 0 && m_active && !StopRequested()) {
            m_processor.Print(CCommandProcessor::MacroErrorText(context.script->name, context.running, code, result));
            m_failed = code;
            m_abort = true;
        }
    }
    --m_nested;
    if (!m_active || m_lineDepth > 0 || m_inSlice)
        return; // the line the hook came in ends the run if it must
    if (m_contexts.empty())
        EndRun(m_failed < 0 ? m_failed : kKWDone);
    else if (StopRequested())
        Stopped();
    else
        PostSlice();
}

void CMacroRunner::Fail(Context& context, int line, int32_t code, const CKWStr& text) {
    m_processor.NoteFailure(code);
    m_processor.Print(CCommandProcessor::MacroErrorText(context.script->name, line, code, text));
    EndRun(code);
}

// Esc, KWMACROESC, the project's close or the end of macros: the whole run ends and says so, unless a
// hook's failure already said why.
void CMacroRunner::Stopped() {
    if (!m_active)
        return;
    if (m_failed < 0) {
        EndRun(std::exchange(m_failed, 0));
        return;
    }
    // The Esc that stopped the run is cleared so that it does not stop the next run.
    CKWMessagePump::Instance().ClearEscKey();
    m_processor.Print(CCommandProcessor::WindowText(u"CmdWin_MacroStopped"));
    EndRun(kCmdMacroStopped);
}

void CMacroRunner::EndRun(int32_t code) {
    // Only the first call of a run does anything; m_active turning false also stops the loops that
    // test it.
    if (!std::exchange(m_active, false))
        return;
    // A waiting context's timer is stopped and a program it waited for is killed, since nothing is
    // left to resume them.
    for (const auto& context : m_contexts) {
        if (context->wait == Context::Wait::Timer)
            StopTimer(m_processor, context->waitTimer);
        if (context->wait == Context::Wait::Program)
            m_processor.KillProgram(); // the macro that waited for it is gone
    }
    m_contexts.clear();
    m_current = nullptr;
    StopTimer(m_processor, kUpdateTimer);
    if (m_failed < 0)
        code = std::exchange(m_failed, 0); // reported where it happened
    m_abort = false;
    m_processor.MacroRunEnded();
    // The listeners are moved out before any is called, so a listener that starts a new run or
    // adds a listener does not change the list being walked.
    auto listeners = std::move(m_endListeners);
    m_endListeners.clear();
    for (const auto& listener : listeners)
        listener(code);
}

int32_t CMacroRunner::Evaluate(const CKWStr& expression, bool& yes, CKWStr& message) {
    CalcValue value;
    const int32_t code = m_processor.EvaluateExpression(expression.View(), 16, value, message);
    // Any nonzero bits count as true; yes is set even when the code is negative.
    yes = value.bits != 0;
    return code;
}

// The branch line at (an }ELSEIF{, }ELSE{ or the IF's end) reached because no branch before it ran.
int32_t CMacroRunner::EnterBranch(Context& context, int at, CKWStr& message) {
    const Script& script = *context.script;
    for (;;) {
        // Follows an IF's chain through partners: a }ELSEIF{ tests its own expression, a }ELSE{
        // always enters, and the closing line leaves the IF with no frame.
        const LineKind kind = KindOf(script.lines[std::size_t(at)].View());
        if (kind == LineKind::Close) {
            context.next = at + 1;
            return kKWDone;
        }
        bool yes = true;
        if (kind == LineKind::ElseIf) {
            const std::u16string_view line = TrimBlanks(script.lines[std::size_t(at)].View());
            // The expression starts 8 units into the trimmed line, past "}ELSEIF{"; for example,
            // "}ELSEIF{ x==1" leaves "x==1".
            const CKWStr expression(TrimBlanks(line.substr(std::min(line.size(), std::size_t(8)))));
            const CKWStr expanded = m_processor.Variables().Expand(expression.View());
            if (const int32_t code = Evaluate(expanded, yes, message); code < 0)
                return code;
        }
        if (yes) {
            int end = at;
            // The entered branch's frame ends at the IF's closing line, found through partners,
            // and takes that close's partner as its header.
            while (KindOf(script.lines[std::size_t(end)].View()) != LineKind::Close)
                end = script.partner[std::size_t(end)];
            context.frames.push_back({LineKind::If, script.partner[std::size_t(end)], end, {}, 0});
            context.next = at + 1;
            return kKWDone;
        }
        at = script.partner[std::size_t(at)];
    }
}

bool CMacroRunner::IsSimpleLine(const CKWStr& line) {
    const std::u16string_view text = TrimBlanks(line.View());
    std::size_t end = 0;
    while (end < text.size() && text[end] != u' ' && text[end] != u'\t')
        ++end;
    // Fit for FOR's first or third part: no block line of any kind and not BREAK, compared without
    // case.
    return KindOf(text) == LineKind::Other && !NoCaseEqual{}(text.substr(0, end), u"BREAK");
}

// The loop of the innermost frame tests its condition: false leaves it past its end.
int32_t CMacroRunner::TestLoop(Context& context, const CKWStr& condition, CKWStr& message) {
    bool yes = false;
    if (const int32_t code = Evaluate(condition, yes, message); code < 0)
        return code;
    if (!yes) {
        // Leaving goes past the loop's close, and the frame is popped so that the close is never
        // met.
        context.next = context.frames.back().end + 1;
        context.frames.pop_back();
    }
    return kKWDone;
}

Frame* CMacroRunner::LoopFrame(Context& context, int header) {
    // A frame belongs to this header only when it is the innermost one; otherwise the header
    // starts its loop from the first pass.
    if (!context.frames.empty() && context.frames.back().header == header)
        return &context.frames.back();
    return nullptr;
}

int32_t CMacroRunner::Block(KWCmdLine& line, LineKind kind) {
    Context& context = *m_current;
    const Script& script = *context.script;
    const int at = context.running;
    const int partner = script.partner[std::size_t(at)];
    const auto skipBlock = [&](int end) { context.next = end + 1; };
    // Follows partners from an opener past any }ELSEIF{ or }ELSE{ to the line that ends the block,
    // a close or a while-close.
    const auto endOf = [&](int opener) {
        int end = script.partner[std::size_t(opener)];
        while (KindOf(script.lines[std::size_t(end)].View()) != LineKind::Close &&
               KindOf(script.lines[std::size_t(end)].View()) != LineKind::WhileClose)
            end = script.partner[std::size_t(end)];
        return end;
    };
    bool yes = false;
    switch (kind) {
    case LineKind::If:
        if (const int32_t code = Evaluate(line.arguments, yes, line.result); code < 0)
            return code;
        if (yes) {
            context.frames.push_back({LineKind::If, at, endOf(at), {}, 0});
            return kKWDone;
        }
        // A false IF goes on to the first branch line after it.
        return EnterBranch(context, partner, line.result);
    case LineKind::ElseIf:
    case LineKind::Else: // met in the flow: the branch before it ran
        // Meeting a branch line means the branch before it ran, so the IF's frame is popped and
        // the rest of the IF is skipped.
        if (!context.frames.empty() && context.frames.back().kind == LineKind::If) {
            skipBlock(context.frames.back().end);
            context.frames.pop_back();
            return kKWDone;
        }
        return kCmdUnmatchedElse;
    case LineKind::Plain:
    case LineKind::Do:
        context.frames.push_back({kind, at, endOf(at), {}, 0});
        return kKWDone;
    case LineKind::Close: {
        if (context.frames.empty())
            return kCmdBlockCannotRun;
        const Frame& frame = context.frames.back();
        if (IsLoop(frame.kind)) {
            context.next = frame.header; // the header tests again and keeps the frame
            m_yield = true;              // each pass gives up the rest of its slice
        } else {
            // A block that is no loop simply ends at its close.
            context.frames.pop_back();
        }
        return kKWDone;
    }
    case LineKind::WhileClose:
        if (context.frames.empty() || context.frames.back().kind != LineKind::Do)
            return kCmdBlockCannotRun;
        if (const int32_t code = Evaluate(line.arguments, yes, line.result); code < 0)
            return code;
        if (yes) {
            // A true condition goes back to the line after DO and keeps the frame.
            context.next = context.frames.back().header + 1;
            m_yield = true;
        } else {
            context.frames.pop_back();
        }
        return kKWDone;
    case LineKind::While: {
        // The frame is pushed only on the first pass; later passes come back from the close and
        // find it innermost.
        if (LoopFrame(context, at) == nullptr)
            context.frames.push_back({kind, at, partner, {}, 0});
        return TestLoop(context, line.arguments, line.result);
    }
    case LineKind::For: {
        Frame* frame = LoopFrame(context, at);
        if (frame == nullptr) {
            // The header as written: its parts expand their variables at every pass.
            const std::u16string_view header = TrimBlanks(script.lines[std::size_t(at)].View());
            // Past "FOR " the header splits at commas into three parts: start, condition and step.
            std::vector<CKWStr> parts = SplitArguments(TrimBlanks(header.substr(std::min(header.size(), std::size_t(4)))));
            // The first and third part are single lines: a block or a BREAK there has no block to be in.
            if (parts.size() != 3 || !IsSimpleLine(parts[0]) || !IsSimpleLine(parts[2]))
                return kCmdMissingArgument;
            context.frames.push_back({kind, at, partner, std::move(parts), 0});
            // The first pass runs the start part; every later pass runs the step part before the
            // condition is tested.
            if (const int32_t code = m_processor.RunQuietLine(CKWStr(context.frames.back().parts[0]), line.result); code < 0)
                return code;
        } else if (const int32_t code = m_processor.RunQuietLine(CKWStr(frame->parts[2]), line.result); code < 0) {
            return code;
        }
        // The quiet line may have changed the frames, so the frame is looked up again before its
        // condition is tested.
        if (LoopFrame(context, at) == nullptr)
            return kCmdBlockCannotRun;
        // The condition expands its variables at each pass, so it sees what the body and the step
        // changed.
        return TestLoop(context, m_processor.Variables().Expand(context.frames.back().parts[1].View()), line.result);
    }
    case LineKind::Repeat: {
        Frame* frame = LoopFrame(context, at);
        if (frame == nullptr) {
            // Items are split once, on the first pass; an empty argument gives no items, so the
            // body is skipped.
            context.frames.push_back({kind, at, partner, SplitArguments(line.arguments.View()), 0});
            frame = &context.frames.back();
            if (frame->parts.size() == 1 && frame->parts[0].IsEmpty())
                frame->parts.clear();
        }
        // After the last item the frame goes, an outer REPEAT's item comes back, and the run goes
        // past the close.
        if (frame->nextItem >= frame->parts.size()) {
            context.frames.pop_back();
            RestoreRepeatItem(context);
            skipBlock(partner);
            return kKWDone;
        }
        // Each pass sets $(RepeatItem) to the next item without its outer brackets.
        m_processor.Variables().Set(u"RepeatItem", RepeatItem(frame->parts[frame->nextItem++]));
        return kKWDone;
    }
    case LineKind::Definition: {
        CKWStr name;
        KindOf(line.raw.View(), &name);
        // The body is the lines strictly between the definition and its partner; they are stored,
        // not run, and then skipped.
        std::vector<CKWStr> body(script.lines.begin() + at + 1, script.lines.begin() + partner);
        if (const int32_t code = m_processor.DefineMacro(name, std::move(body), line.result); code < 0)
            return code;
        skipBlock(partner);
        return kKWDone;
    }
    default: return kCmdNoHandler;
    }
}

int32_t CMacroRunner::Break(KWCmdLine& line) {
    Context& context = *m_current;
    // Frames are popped from the innermost out until a loop's frame, so a BREAK inside an IF
    // inside a loop leaves both; with no loop, every frame of the context is gone.
    while (!context.frames.empty()) {
        const Frame frame = context.frames.back();
        context.frames.pop_back();
        if (IsLoop(frame.kind)) {
            if (frame.kind == LineKind::Repeat)
                RestoreRepeatItem(context);
            context.next = frame.end + 1;
            return kKWDone;
        }
    }
    line.result = CCommandProcessor::WindowText(u"CmdWin_BreakOutsideLoop");
    return kCmdBlockCannotRun;
}

// A REPEAT inside another has ended: $(RepeatItem) is the outer one's item again.
void CMacroRunner::RestoreRepeatItem(const Context& context) {
    // The innermost REPEAT that has handed out an item gets it back; nextItem - 1 is the item of
    // its current pass.
    for (auto frame = context.frames.rbegin(); frame != context.frames.rend(); ++frame)
        if (frame->kind == LineKind::Repeat && frame->nextItem > 0) {
            m_processor.Variables().Set(u"RepeatItem", RepeatItem(frame->parts[frame->nextItem - 1]));
            return;
        }
}

int32_t CMacroRunner::WaitTime(int32_t milliseconds) {
    Context& context = *m_current;
    context.wait = Context::Wait::Timer;
    // Ids cycle from 1 to kUpdateTimer - 1 and back, so a wait timer never takes the update
    // timer's id: after 0xFFFF comes 1.
    m_nextTimer = m_nextTimer % (kUpdateTimer - 1) + 1; // below the update timer's id, reused once fired
    context.waitTimer = m_nextTimer;
    m_processor.SendCommand(u"KWTimerEvent", TimerLine(context.waitTimer, milliseconds, u"KWSCRIPTWAITTIMER", false).c_str());
    return kKWDone;
}

int32_t CMacroRunner::WaitKey() {
    m_current->wait = Context::Wait::Key;
    m_processor.Ctrl().SetWaitKey(true);
    return kKWDone;
}

int32_t CMacroRunner::WaitProgram() {
    m_current->wait = Context::Wait::Program;
    return kKWDone;
}

void CMacroRunner::Resume(Context& context) {
    context.wait = Context::Wait::None;
    PostSlice();
}

void CMacroRunner::TimerFired(int32_t timer) {
    // Only a context waiting on this id resumes; a timer that fires for a wait already ended finds
    // none.
    for (const auto& context : m_contexts)
        if (context->wait == Context::Wait::Timer && context->waitTimer == timer)
            Resume(*context);
}

void CMacroRunner::KeyTyped() {
    for (const auto& context : m_contexts)
        if (context->wait == Context::Wait::Key) {
            m_processor.Ctrl().SetWaitKey(false);
            Resume(*context);
        }
}

void CMacroRunner::ProgramEnded(int32_t code, const CKWStr& message) {
    for (const auto& context : m_contexts)
        if (context->wait == Context::Wait::Program) {
            // A non-negative program code is stored as 0, so only a failure stops the context when
            // it runs next.
            context->failure = code < 0 ? code : 0;
            context->failureText = message;
            Resume(*context);
        }
}

void CMacroRunner::UpdateTick() {
    // The update timer's tick lets an Esc or disabled macros stop a run that sits in a wait with
    // no slice running to see it.
    if (Running() && !m_inSlice && m_lineDepth == 0 && StopRequested())
        Stopped();
}

} // namespace kwmacro
