// One program of a debugging session (qemu or gdb): a QProcess that leads a process group of its own and
// dies with the studio (a parent-death SIGKILL), so that nothing it starts outlives us. Its standard
// output arrives as complete lines, or as the bytes came for a program that sets onOutput; nothing
// here waits.
#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>

class CTargetProcess : public QObject {
public:
    CTargetProcess(const QString& program, const QStringList& arguments);
    ~CTargetProcess() override;

    std::function<void(const std::string& line)> onLine;
    // When set, the output as it comes, not cut into lines (onLine is not told).
    std::function<void(std::string_view bytes)> onOutput;
    // Told once when the program has ended and been reaped: how it ended, in words.
    std::function<void(const std::string& how)> onEnded;

    // False, with StartError(), when the program could not be started.
    bool Start();
    bool Running() const { return m_running; }
    int Pid() const { return m_pid; }
    const std::string& StartError() const { return m_startError; }
    // What the program wrote to its error output, for a message when it ends early.
    const std::string& Errors() const { return m_errors; }

    void Write(const std::string& line);
    // Writes bytes to the program's standard input as they are.
    void WriteBytes(std::string_view bytes);
    // Sends signal to the program's group while the program has not been reaped (its group is ours).
    void SignalGroup(int signal) const;

private:
    void Read();
    void Ended(int code, QProcess::ExitStatus status);

    QProcess m_process;
    QByteArray m_partial;
    std::string m_errors;
    std::string m_startError;
    int m_pid = 0;
    bool m_running = false;
};
