// Console mode's line runner: each line of standard input is a command line, sent on the bus as the host
// component; its result text is printed, and a failure prints its return code (an unknown command says
// how to list the commands). Lines run one at a time, each when no command is left on the stack, so
// answers come in input order whatever the commands do (a command that pumps messages included).
// Questions (KWMsgBox, the start-up pause) are asked on the terminal and answered from the same input.
// The end of input closes the studio quietly; Ctrl+C counts as Esc (at a question it cancels it), and a
// second one within a second closes the studio too, also at a question.
#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>
#include <string>

class CKWMainApp;
class QSocketNotifier;

class CConsoleRunner : public QObject {
public:
    // Made before the application starts, so that its questions are asked on the terminal.
    explicit CConsoleRunner(CKWMainApp& application);
    ~CConsoleRunner() override;

private:
    void ReadInput();
    // Runs the waiting lines once no command is on the stack.
    void ScheduleLines();
    void RunWaitingLines();
    std::optional<QByteArray> TakeLine();
    // The next line for a question asked while a command runs; nothing at the end of input.
    std::optional<std::string> NextLine();
    void RunLine(const QByteArray& line);
    // Reads the Ctrl+C presses that came: the first is Esc (firing the Esc-key events when asked), one
    // within a second of the one before closes the studio. Answers how many there were.
    int TakeInterrupts(bool fireEscEvents);

    CKWMainApp& m_application;
    QSocketNotifier* m_input = nullptr;
    QSocketNotifier* m_interrupt = nullptr;
    QByteArray m_pending;
    bool m_inputEnded = false;
    bool m_closeAsked = false;
    bool m_running = false;
    qint64 m_lastInterrupt = 0;
};
