#include "ConsoleRunner.h"

#include "cmdwin/CommandProcessor.h"
#include "core/KWTerminalText.h"
#include "frameworks/StaticListControl.h"
#include "host/KWMainApp.h"
#include "services/KWEventLoop.h"
#include "services/KWMessagePump.h"
#include "services/KWTerminalPrompt.h"

#include <QDateTime>
#include <QSocketNotifier>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

int g_interruptPipe[2] = {-1, -1};

void OnInterrupt(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_interruptPipe[1], &byte, 1); // safe in a signal handler
}

// Everything the console shows goes through here, the questions of the prompt included: results and
// messages carry project data, whose control characters must not drive the terminal.
void Show(const std::string& utf8) {
    std::fputs(EscapeTerminalControls(utf8).c_str(), stdout);
    std::fflush(stdout);
}

// Reads what has arrived; answers false at the end of input.
bool ReadMore(QByteArray& pending) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        pending.append(buffer, got);
        return true;
    }
}

} // namespace

CConsoleRunner::CConsoleRunner(CKWMainApp& application) : m_application(application), m_terminal(isatty(STDIN_FILENO) != 0) {
    m_input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_input, &QSocketNotifier::activated, this, [this] { ReadInput(); });
    // An exit typed in answer runs as the next line, once the command that asked has returned.
    const auto handBack = [this](const std::string& line) {
        m_pending.prepend(QByteArray::fromStdString(line + '\n'));
        ScheduleLines();
    };
    SetKWPrompt(std::make_unique<CKWTerminalPrompt>([this] { return NextLine(); }, &Show, handBack));
    if (pipe2(g_interruptPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        m_interrupt = new QSocketNotifier(g_interruptPipe[0], QSocketNotifier::Read, this);
        connect(m_interrupt, &QSocketNotifier::activated, this, [this] { TakeInterrupts(true); });
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
    }
}

CConsoleRunner::~CConsoleRunner() {
    EndOpenLine();
    if (CCommandProcessor* processor = CCommandProcessor::Instance(); processor != nullptr && &processor->Ctrl() == this)
        processor->SetCtrl(nullptr);
    signal(SIGINT, SIG_DFL);
    SetKWPrompt(nullptr);
}

void CConsoleRunner::Attach() {
    CCommandProcessor* processor = CCommandProcessor::Instance();
    if (processor == nullptr)
        return;
    if (m_terminal)
        if (const CStaticListControl* pane = processor->Pane().Pane())
            for (int32_t n = 0; n < pane->LineCount(); ++n)
                AddPaneLine(kCmdWinOutput, pane->TextOf(n));
    processor->SetCtrl(this);
    m_attached = true;
    Ready();
}

void CConsoleRunner::AddPaneLine(const char16_t* type, const CKWStr& text) {
    if (type != kCmdWinOutput && !m_echoToSkip.IsEmpty() && text == m_echoToSkip) {
        m_echoToSkip = CKWStr();
        return;
    }
    EndOpenLine();
    Show(text.ToUtf8());
    m_lineOpen = true;
    ++m_printedLines;
}

void CConsoleRunner::AppendText(const CKWStr& text) {
    Show(text.ToUtf8());
    m_lineOpen = true;
}

void CConsoleRunner::EndOpenLine() {
    if (std::exchange(m_lineOpen, false))
        Show("\n");
}

void CConsoleRunner::Clear() {
    EndOpenLine();
    m_printedLines = 0;
    if (m_terminal && isatty(STDOUT_FILENO) != 0) {
        std::fputs("\033[H\033[2J", stdout); // the terminal's own clear, never text from a command
        std::fflush(stdout);
    }
}

// The prompt waits for the next line at a terminal; piped input gets the answers alone, and there a
// line being written while the window is frozen (progress output) stays open for what follows.
void CConsoleRunner::Ready() {
    if (m_attached)
        ScheduleLines(); // lines that waited for a macro
    if (Frozen() && !m_terminal)
        return;
    EndOpenLine();
    const CCommandProcessor* processor = CCommandProcessor::Instance();
    const bool macroRuns = processor != nullptr && processor->MacroRunning() && !processor->WaitingForInput();
    if (m_terminal && m_attached && !macroRuns) // a macro's output would follow the prompt
        Show(GetPrompt().ToUtf8());
}

void CConsoleRunner::Beep() {
    if (m_terminal && isatty(STDOUT_FILENO) != 0) {
        std::fputs("\a", stdout);
        std::fflush(stdout);
    }
}

// Input is only read here; the lines run later, at the outermost level, even when it arrives while a
// command pumps messages.
void CConsoleRunner::ReadInput() {
    if (!m_inputEnded && !ReadMore(m_pending))
        m_inputEnded = true;
    if (m_inputEnded)
        m_input->setEnabled(false); // the end stays readable; a question may have met it first
    DeliverInput();
    ScheduleLines();
}

// A line asked for while a command waits for it (an input, a macro's key) is handed over at once, even
// from inside that command's wait.
void CConsoleRunner::DeliverInput() {
    CCommandProcessor* processor = CCommandProcessor::Instance();
    if (processor == nullptr || !processor->WaitingForInput())
        return;
    if (const auto line = TakeLine()) {
        const CKWStr text = CKWStr::FromUtf8(line->trimmed().toStdString());
        m_echoToSkip = GetPrompt(); // on the screen already, when the answer is echoed with its prompt
        m_echoToSkip += text.View();
        processor->TypeText(text);
    } else if (m_inputEnded) {
        // Nothing more will come: a question is cancelled, and a macro waiting for a key stops.
        if (!processor->AbortInteractiveInput({}))
            CKWMessagePump::Instance().EscPressed();
    }
}

void CConsoleRunner::InputWanted() {
    KWEventLoop().PostTask([this] { DeliverInput(); });
}

void CConsoleRunner::ScheduleLines() {
    CKWMessagePump::Instance().PostWhenUnwound([this] { RunWaitingLines(); });
}

std::optional<QByteArray> CConsoleRunner::TakeLine() {
    qsizetype end = m_pending.indexOf('\n');
    if (end < 0) {
        if (!m_inputEnded || m_pending.isEmpty())
            return std::nullopt;
        end = m_pending.size(); // the last line needs no line feed
    }
    const QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 1);
    return line;
}

// Lines read while a macro runs wait for its end (Ready schedules them again).
void CConsoleRunner::RunWaitingLines() {
    if (m_running)
        return;
    const CCommandProcessor* processor = CCommandProcessor::Instance();
    const auto macroRuns = [processor] { return processor != nullptr && processor->MacroRunning(); };
    m_running = true;
    while (!macroRuns())
        if (const auto line = TakeLine())
            RunLine(*line);
        else
            break;
    m_running = false;
    if (m_inputEnded && !m_closeAsked && !macroRuns() && m_pending.isEmpty()) {
        m_closeAsked = true;
        m_application.RequestQuietClose();
    }
}

// Waits for the input and for Ctrl+C at once: a Ctrl+C cancels the question as Esc would, and a second
// one closes the studio as at any other time.
std::optional<std::string> CConsoleRunner::NextLine() {
    for (;;) {
        if (const auto line = TakeLine())
            return line->toStdString();
        if (m_inputEnded)
            return std::nullopt;
        pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {g_interruptPipe[0], POLLIN, 0}};
        if (poll(waiting, g_interruptPipe[0] >= 0 ? 2 : 1, -1) < 0)
            continue; // a signal came in between
        if ((waiting[1].revents & POLLIN) != 0 && TakeInterrupts(false) > 0)
            return std::nullopt;
        if ((waiting[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadMore(m_pending)) {
            m_inputEnded = true;
            ScheduleLines(); // the end of input closes the studio once the question's command returns
        }
    }
}

void CConsoleRunner::RunLine(const QByteArray& raw) {
    CCommandProcessor* processor = CCommandProcessor::Instance();
    if (processor == nullptr)
        return;
    const CKWStr text = CKWStr::FromUtf8(raw.trimmed().toStdString());
    // What was typed is on the screen already (or was piped): its echo is not printed again.
    m_echoToSkip = GetPrompt();
    m_echoToSkip += text.View();
    processor->TypeText(text);
    m_echoToSkip = CKWStr();
}

int CConsoleRunner::TakeInterrupts(bool fireEscEvents) {
    char bytes[16];
    int presses = 0;
    for (ssize_t got; (got = read(g_interruptPipe[0], bytes, sizeof bytes)) > 0;)
        presses += int(got);
    for (int i = 0; i < presses; ++i) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (now - m_lastInterrupt < 1000) {
            m_application.RequestQuietClose();
            continue;
        }
        m_lastInterrupt = now;
        if (fireEscEvents)
            CKWMessagePump::Instance().EscPressed();
    }
    return presses;
}
