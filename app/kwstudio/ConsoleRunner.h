// Console mode's command window: each line of standard input is a line typed into the command window,
// and the window's lines are printed as they are added, except the echo of the line just read. The
// prompt, and the lines the window held before the first line was read (the start-up's), show only when
// standard input is a terminal, so piped input gets exactly the answers. Lines run one at a time, each
// when no command is left on the stack, so answers come in input order whatever the commands do (a
// command that pumps messages included).
// Questions (KWMsgBox, the start-up pause) are asked on the terminal and answered from the same input.
// Lines read while a macro runs wait for its end, except the one it waits for (KEYIN, an input). The end
// of input closes the studio quietly once the macro has ended; Ctrl+C counts as Esc (at a question it
// cancels it, and it stops a macro), and a
// second one within a second closes the studio too, also at a question.
#pragma once

#include "cmdwin/CmdWinCtrl.h"

#include <QByteArray>
#include <QObject>

#include <optional>
#include <string>

class CKWMainApp;
class QSocketNotifier;

class CConsoleRunner : public QObject, public CCmdWinCtrlState {
public:
    // Made before the application starts, so that its questions are asked on the terminal.
    explicit CConsoleRunner(CKWMainApp& application);
    ~CConsoleRunner() override;
    // Once the studio is up: the command window prints here from now on.
    void Attach();

    void AppendText(const CKWStr& text) override;
    void Clear() override;
    int32_t GetDisplayLineCount() const override { return m_printedLines; }
    void Ready() override;
    void Beep() override;
    bool EditsInput() const override { return false; }
    void InputWanted() override;

protected:
    void AddPaneLine(const char16_t* type, const CKWStr& text) override;

private:
    void ReadInput();
    // Runs the waiting lines once no command is on the stack.
    void ScheduleLines();
    void RunWaitingLines();
    std::optional<QByteArray> TakeLine();
    void DeliverInput();
    // The next line for a question asked while a command runs; nothing at the end of input.
    std::optional<std::string> NextLine();
    void RunLine(const QByteArray& line);
    // Reads the Ctrl+C presses that came: the first is Esc (firing the Esc-key events when asked), one
    // within a second of the one before closes the studio. Answers how many there were.
    int TakeInterrupts(bool fireEscEvents);

    // Ends the line being printed, if one is open.
    void EndOpenLine();

    CKWMainApp& m_application;
    const bool m_terminal;
    bool m_attached = false;
    bool m_lineOpen = false;
    CKWStr m_echoToSkip; // the echo of the line just read
    int32_t m_printedLines = 0;
    QSocketNotifier* m_input = nullptr;
    QSocketNotifier* m_interrupt = nullptr;
    QByteArray m_pending;
    bool m_inputEnded = false;
    bool m_closeAsked = false;
    bool m_running = false;
    qint64 m_lastInterrupt = 0;
};
