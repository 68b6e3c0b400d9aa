/*
 * Wraps a QProcess for one session program: the constructor wires its output, error and end
 * signals, Start launches it and records its pid, and Read and Ended turn Qt's notifications into
 * the onLine, onOutput and onEnded callbacks. m_running is set only by a successful Start and
 * cleared by Ended or a start failure. It gates writes, group signals and end reports.
 */
#include "components/target/session/TargetProcess.h"

#include "services/KWProcessGroup.h"

#include <signal.h>
#include <unistd.h>

CTargetProcess::CTargetProcess(const QString& program, const QStringList& arguments) {
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    RunInOwnGroupDyingWithUs(m_process);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { Read(); });
    QObject::connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        // Kept short: only the first words explain an early end.
        if (m_errors.size() < 4096)
            m_errors += m_process.readAllStandardError().toStdString();
        else
            m_process.readAllStandardError();
    });
    QObject::connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) { Ended(code, status); });
    // A program that cannot be executed is told like one that ended at once.
    QObject::connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A FailedToStart that arrives while m_running is false, because Start already returned
        // false, is not reported a second time.
        if (error == QProcess::FailedToStart && m_running) {
            m_startError = m_process.errorString().toStdString();
            m_running = false;
            if (onEnded)
                onEnded("could not be started: " + m_startError);
        }
    });
}

CTargetProcess::~CTargetProcess() {
    if (m_running) {
        // The callbacks are cleared first, so an end reaped during waitForFinished calls into no
        // owner that is being destroyed.
        onLine = nullptr;
        onOutput = nullptr;
        onEnded = nullptr;
        SignalGroup(SIGKILL);
        m_process.waitForFinished(1000); // only here, where the process is being destroyed: it is reaped
    }
}

bool CTargetProcess::Start() {
    m_process.start();
    m_pid = int(m_process.processId());
    // A pid of 0 means the program did not start, and errorString says why.
    if (m_pid <= 0) {
        m_startError = m_process.errorString().toStdString();
        return false;
    }
    m_running = true;
    return true;
}

void CTargetProcess::Write(const std::string& line) {
    if (m_running)
        m_process.write(QByteArray::fromStdString(line + "\n"));
}

void CTargetProcess::WriteBytes(std::string_view bytes) {
    if (m_running)
        m_process.write(bytes.data(), qint64(bytes.size()));
}

void CTargetProcess::SignalGroup(int signal) const {
    if (m_running && m_pid > 0)
        ::kill(pid_t(-m_pid), signal);
}

void CTargetProcess::Read() {
    if (onOutput) {
        const QByteArray bytes = m_process.readAllStandardOutput();
        if (!bytes.isEmpty())
            onOutput(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        return;
    }
    m_partial += m_process.readAllStandardOutput();
    qsizetype end;
    // Lines are cut at LF and a trailing CR is dropped; bytes after the last LF stay in m_partial
    // until the next read.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (onLine)
            onLine(line.toStdString());
        if (!m_running && onLine == nullptr)
            return;
    }
}

void CTargetProcess::Ended(int code, QProcess::ExitStatus status) {
    if (!m_running)
        return;
    // What remains is read before the end is reported, so the last output lines reach onLine
    // before onEnded does.
    Read();
    // Reaped: its number, and so its group's, may already be another's. Nothing is signalled now; the
    // session signals the groups while their leaders live.
    m_running = false;
    // A crash exit gives "ended by a signal"; otherwise the text is the exit code, such as "exit
    // 1".
    const std::string how = status == QProcess::CrashExit ? "ended by a signal" : "exit " + std::to_string(code);
    if (onEnded)
        onEnded(how);
}
