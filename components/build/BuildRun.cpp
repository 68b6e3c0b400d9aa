/*
 * Runs make on one makefile in the project folder and turns its output into lines, build messages
 * and error and warning counts. The constructor only sets things up. Start must then run the
 * process, after the owner has set onLines and onEnd. Read gathers raw output, emits only complete
 * lines and keeps the unfinished rest in m_partial. Finished flushes that rest, works out the End,
 * kills whatever is left of the process group and calls onEnd once. Cancel sends SIGTERM to the
 * group, and m_kill follows with SIGKILL if make has not ended by then.
 */
#include "BuildRun.h"

#include "services/KWProcessGroup.h"

#include <QThread>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace {

// Time Cancel waits after SIGTERM before m_kill sends SIGKILL: 2000 ms.
constexpr int kGraceMs = 2000;

} // namespace

CBuildRun::CBuildRun(const QString& folder, const QString& makefile, const QStringList& arguments) : m_folder(folder) {
    m_process.setWorkingDirectory(folder);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The C locale keeps tool messages in their untranslated form, and UTF-8 matches the fromUtf8
    // decoding in Read.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral("make"));
    // -j gets the thread count but never less than 1, so 8 hardware threads give "-j8".
    // --output-sync=line keeps parallel jobs from interleaving inside a line. The caller's
    // arguments (targets, variables) come last.
    m_process.setArguments(QStringList{QStringLiteral("-f"), makefile, QStringLiteral("-j%1").arg(std::max(1, QThread::idealThreadCount())),
                                       QStringLiteral("--output-sync=line")} +
                           arguments);
    // Its own process group, so that a cancel reaches the compilers too; it dies with the studio.
    RunInOwnGroupDyingWithUs(m_process);
    m_kill.setSingleShot(true);
    // Runs only if Cancel started the timer and Finished has not stopped it yet.
    QObject::connect(&m_kill, &QTimer::timeout, this, [this] { Signal(SIGKILL); });
    QObject::connect(&m_process, &QProcess::readyRead, this, [this] { Read(); });
    QObject::connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) { Finished(code, status); });
    // A process that never started emits no finished signal. It is therefore ended here as exit
    // code 127, which gives Failed unless the run was cancelled. StartError keeps the reason.
    QObject::connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_startError = m_process.errorString();
            Finished(127, QProcess::NormalExit);
        }
    });
}

// The callbacks are cleared first, so the Finished reached during waitForFinished cannot call back
// into an owner that is being destroyed.
CBuildRun::~CBuildRun() {
    if (m_running) {
        onLines = nullptr;
        onEnd = nullptr;
        Signal(SIGKILL);
        m_process.waitForFinished(1000); // only here, where the run is being destroyed
    }
}

void CBuildRun::Start() {
    // Set before start() because a start failure can reach Finished from inside start(), and
    // Finished ignores a run that is not marked running.
    m_running = true;
    m_process.start();
    m_group = m_process.processId();
}

// The pid is negated so the whole group is signalled. The guard keeps an unstarted run (pid 0)
// from calling kill(0, …), which would signal the caller's own group.
void CBuildRun::Signal(int signal) const {
    if (m_group > 0)
        ::kill(pid_t(-m_group), signal);
}

void CBuildRun::Cancel() {
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    Signal(SIGTERM);
    m_kill.start(kGraceMs);
}

// Worked example: buffered "a\nb\nc" yields the lines "a" and "b", and "c" waits for its line
// feed.
void CBuildRun::Read() {
    m_partial += m_process.readAll();
    const qsizetype end = m_partial.lastIndexOf('\n');
    if (end < 0)
        return;
    QStringList lines = QString::fromUtf8(m_partial.left(end)).split(u'\n');
    m_partial.remove(0, end + 1);
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (std::optional<KWBuildMessage> message = ParseBuildMessage(line, m_folder)) {
            // Only the exact kinds "Error" and "Warning" are counted. Other parsed kinds are kept
            // in m_messages without being counted.
            m_errors += message->kind == QStringLiteral("Error") ? 1 : 0;
            m_warnings += message->kind == QStringLiteral("Warning") ? 1 : 0;
            m_messages.push_back(std::move(*message));
        }
    }
    m_log += lines;
    if (onLines)
        onLines(lines);
}

void CBuildRun::Finished(int exitCode, QProcess::ExitStatus status) {
    // Ensures onEnd is called once per run, whichever signal arrives first.
    if (!m_running)
        return;
    m_kill.stop();
    if (!m_partial.isEmpty()) {
        m_partial += '\n';
        Read();
    }
    m_running = false;
    // A cancel wins even if make then exits 0. A crash or any non-zero code, such as make's 2,
    // gives Failed.
    const End end = m_cancelled ? End::Cancelled : status == QProcess::NormalExit && exitCode == 0 ? End::Succeeded : End::Failed;
    // Anything the group left behind goes with it.
    Signal(SIGKILL);
    // Called after m_running is cleared, so Running() already reads false inside the callback.
    if (onEnd)
        onEnd(end);
}
