/*
 * Runs a macro's SYSTEM command. ParseSystemArguments reads the leading switches, and Start hands
 * the rest to /bin/sh -c as a QProcess with null input, merged output and the bin folder first on
 * PATH. Each output line goes to the output sink and to a log file. Only one run exists at a time,
 * in m_run; a time limit or Kill sends SIGTERM to its process group and SIGKILL after a grace
 * period. Ended reports the outcome through the run's finished callback, parks the Run in m_ended,
 * and keeps groups still alive in m_leftGroups for the destructor.
 */
#include "MacroSystem.h"

#include "core/KWFileAppend.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWOutputLines.h"
#include "services/KWProcessGroup.h"
#include "services/KWTranslatedText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <signal.h>

namespace kwmacro {

namespace {

constexpr int kDefaultLimitSeconds = 60;
constexpr int kLongestLimitSeconds = 86400;
// How long a group has after SIGTERM before SIGKILL.
constexpr int kGraceMs = 2000;

// The first word of text and what follows it.
std::pair<std::u16string_view, std::u16string_view> FirstWord(std::u16string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return {text.substr(0, end), text.substr(end)};
}

CKWStr Text(std::u16string_view name, const QString& first, const QString& second = {}) {
    const QString text = TranslatedText(name);
    return ToKWStr(second.isNull() ? text.arg(first) : text.arg(first, second));
}

// A header or end line of the log: the local time before text.
CKWStr Stamped(const CKWStr& text) {
    return ToKWStr(QDateTime::currentDateTime().toString(QStringLiteral("==== yyyy-MM-dd HH:mm:ss "))) + text.View();
}

// PATH with bin first. An unset PATH becomes the usual folders rather than bin alone, and no empty
// entry (the current folder) is made.
QString PathWithBinFirst(const QString& bin, const QString& path) {
    // With bin "/a/Bin" and no PATH this gives "/a/Bin:/usr/local/bin:/usr/bin:/bin".
    return bin + u':' + (path.isEmpty() ? QStringLiteral("/usr/local/bin:/usr/bin:/bin") : path);
}

} // namespace

// Switches are read only from the front, up to the first word that is not one, and the rest is the
// command. "/W /T=30 make all" waits, sets a 30 second limit and runs "make all". /T=0, /T= and
// /T=90000 are refused, and /KILL takes no command.
std::optional<SystemRequest> ParseSystemArguments(std::u16string_view arguments, CKWStr& message) {
    SystemRequest request;
    std::u16string_view rest = TrimBlanks(arguments);
    for (;;) {
        const auto [word, after] = FirstWord(rest);
        if (SameTextNoCase(word, u"/W")) {
            request.wait = true;
        } else if (SameTextNoCase(word, u"/KILL")) {
            request.kill = true;
        } else if (SameTextNoCase(word, u"/T")) {
            request.limitSeconds = kDefaultLimitSeconds;
        } else if (word.size() >= 3 && SameTextNoCase(word.substr(0, 3), u"/T=")) {
            const CKWStr value(word.substr(3));
            const int32_t seconds = ParseWholeNumber(value.c_str(), 10, 0);
            if (seconds < 1 || seconds > kLongestLimitSeconds) {
                message = Text(u"Macro_System_BadTime", ToQString(word));
                return std::nullopt;
            }
            request.limitSeconds = seconds;
        } else {
            break;
        }
        rest = TrimBlanks(after);
    }
    if (request.kill && !rest.empty()) {
        message = Text(u"Macro_System_KillAlone", ToQString(rest));
        return std::nullopt;
    }
    if (!request.kill && rest.empty()) {
        message = ToKWStr(TranslatedText(u"Macro_System_Usage"));
        return std::nullopt;
    }
    request.command = rest;
    return request;
}

struct CMacroSystem::Run {
    explicit Run(CKWOutputLines::LineSink each) : lines(std::move(each)) {}

    QProcess process;
    CKWStr command;
    bool wait = false;
    int limitSeconds = 0;
    Finished finished;
    pid_t group = 0; // the process group it leads
    Ending ending = Ending::None;
    QTimer limit;
    QTimer forceEnd;
    CKWOutputLines lines;
    CKWAppendFile log;
};

CMacroSystem::CMacroSystem(LineSink output, CKWStr logFile, CKWStr binFolder)
    : m_output(std::move(output)), m_logFile(std::move(logFile)), m_binFolder(std::move(binFolder)),
      m_timers(std::make_unique<QObject>()) {}

// The process is disconnected so ending it here never reaches Ended. m_timers is reset so the
// delayed SIGKILLs parented on it are dropped. EndGroups then ends the current group and every
// left one with the same grace.
CMacroSystem::~CMacroSystem() {
    std::vector<KWGroupToEnd> groups;
    if (m_run) {
        m_run->process.disconnect();
        groups.push_back({m_run->group, &m_run->process});
    }
    for (const pid_t group : m_leftGroups)
        groups.push_back({group, nullptr});
    m_timers.reset();
    EndGroups(groups, kGraceMs);
    if (m_run)
        WriteLog(Stamped(Text(u"Macro_System_Killed", ToQString(m_run->command))));
}

// Returns kKWRefused while a run exists, for an empty command, or for a folder that is not a
// directory. The message is written only when refusal is not null.
int32_t CMacroSystem::Start(const SystemRequest& request, Finished finished, CKWStr* refusal) {
    const auto refuse = [refusal](CKWStr message) {
        if (refusal != nullptr)
            *refusal = std::move(message);
        return kKWRefused;
    };
    if (m_run)
        return refuse(Text(u"Macro_System_Busy", ToQString(m_run->command)));
    if (request.command.IsEmpty())
        return refuse(ToKWStr(TranslatedText(u"Macro_System_Usage")));
    const QString folder = ToQString(request.folder);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return refuse(ToKWStr(TranslatedText(u"CmdWin_NoFolder").replace(QStringLiteral("%s"), folder)));
    // m_ended is cleared only when no finished callback is on the stack. A Start made from inside
    // one must not destroy the Run whose QProcess is still emitting.
    if (m_finishing == 0)
        m_ended.clear();

    auto run = std::make_unique<Run>([this](const CKWStr& line) {
        m_output(line);
        WriteLog(line);
    });
    run->command = request.command;
    run->wait = request.wait;
    run->finished = std::move(finished);
    Run* const started = run.get();
    // WriteLog writes to m_run's log, so nothing is logged before this move.
    m_run = std::move(run); // the log is the run's from here

    const QString logFile = ToQString(m_logFile);
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    // A log that cannot be opened is only reported; the program still runs.
    if (!started->log.Open(m_logFile.ToUtf8()))
        m_output(Text(u"Macro_System_NoLog", logFile + QStringLiteral(" (") +
                                                 QString::fromStdString(started->log.Failure().Text()) + u')'));
    WriteLog(Stamped(request.command));

    QProcess& process = started->process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), ToQString(request.command)});
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString bin = ToQString(m_binFolder);
    // Trailing slashes go but a lone "/" stays, so "/a/Bin//" becomes "/a/Bin".
    while (bin.size() > 1 && bin.endsWith(u'/'))
        bin.chop(1);
    environment.insert(QStringLiteral("PATH"), PathWithBinFirst(bin, environment.value(QStringLiteral("PATH"))));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    RunInOwnGroupDyingWithUs(process);
    process.start();
    if (process.state() == QProcess::NotRunning) {
        const CKWStr message = Text(u"Macro_System_CannotStart", ToQString(request.command), process.errorString());
        WriteLog(message);
        // Moving the Run out of m_run destroys it on return and lets the next Start proceed.
        const std::unique_ptr<Run> failed = std::move(m_run);
        return refuse(message);
    }
    started->group = pid_t(process.processId());

    // Connected once started: what went wrong inside start() has been answered above.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this, started] {
        started->lines.Take(started->process.readAllStandardOutput());
    });
    // The ending this class asked for beats the exit status, so a program stopped by Kill reports
    // Killed rather than a signal. Only a normal exit with code 0 counts as success.
    QObject::connect(&process, &QProcess::finished, &process, [this, started](int code, QProcess::ExitStatus status) {
        const QString command = ToQString(started->command);
        if (started->ending == Ending::TimeLimit)
            Ended(Text(u"Macro_System_TimeLimit", command, QString::number(started->limitSeconds)), false);
        else if (started->ending == Ending::Killed)
            Ended(Text(u"Macro_System_Killed", command), false);
        else if (status == QProcess::CrashExit)
            Ended(Text(u"Macro_System_Signal", command, QString::number(code)), false);
        else
            Ended(Text(u"Macro_System_Exit", command, QString::number(code)), code == 0);
    });
    QObject::connect(&process, &QProcess::errorOccurred, &process, [this, started](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Ended(Text(u"Macro_System_CannotStart", ToQString(started->command), started->process.errorString()), false);
    });
    started->limit.setSingleShot(true);
    QObject::connect(&started->limit, &QTimer::timeout, &process, [this] { End(Ending::TimeLimit); });
    // Without /T or /T=n there is no limit.
    if (request.limitSeconds) {
        started->limitSeconds = *request.limitSeconds;
        started->limit.start(std::chrono::seconds(*request.limitSeconds));
    }
    started->forceEnd.setSingleShot(true);
    QObject::connect(&started->forceEnd, &QTimer::timeout, &process, [this] { ForceEnd(); });
    return kKWDone;
}

bool CMacroSystem::Kill() {
    if (!m_run)
        return false;
    End(Ending::Killed);
    return true;
}

// The first reason is kept, so a Kill after the time limit still reports the limit. The grace
// timer starts only once, so repeated Kills do not put SIGKILL off.
void CMacroSystem::End(Ending reason) {
    Run& run = *m_run;
    if (run.ending == Ending::None)
        run.ending = reason;
    run.limit.stop();
    // Right after the start the child may not lead its group yet; then the leader alone is told.
    if (!SignalOurGroup(run.group, false, SIGTERM))
        run.process.terminate();
    if (!run.forceEnd.isActive())
        run.forceEnd.start(kGraceMs);
}

void CMacroSystem::ForceEnd() {
    Run& run = *m_run;
    if (!SignalOurGroup(run.group, false, SIGKILL))
        run.process.kill();
}

// Drains and flushes the remaining output before the end line is logged. It disconnects the
// process so a finished after errorOccurred cannot end the run twice.
void CMacroSystem::Ended(const CKWStr& message, bool exitedWithZero) {
    Run& run = *m_run;
    run.lines.Take(run.process.readAllStandardOutput());
    run.lines.Flush();
    WriteLog(Stamped(message));
    run.log.Close();
    run.limit.stop();
    run.process.disconnect();

    // What it started and left running: ended at the studio's end, or in its grace period when the
    // program was being ended.
    const pid_t group = run.group;
    std::erase_if(m_leftGroups, [](pid_t left) { return !HasLivingMembers(left); });
    // Only group ids above 1 are kept, and only while members are still alive. If the grace period
    // was running, its SIGKILL is rescheduled on m_timers for the time left, since the Run's own
    // timer stops below.
    if (group > 1 && HasLivingMembers(group)) {
        m_leftGroups.push_back(group);
        if (run.forceEnd.isActive())
            QTimer::singleShot(run.forceEnd.remainingTime(), m_timers.get(), [group] { SignalOurGroup(group, true, SIGKILL); });
    }
    run.forceEnd.stop();

    const bool wait = run.wait;
    Finished finished = std::move(run.finished);
    // wait and finished are taken first because this move empties m_run, which also lets the
    // callback start another run.
    m_ended.push_back(std::move(m_run));
    // A waiting caller gets the message through finished instead of the output.
    if (!wait)
        m_output(message);
    ++m_finishing;
    if (finished)
        finished(exitedWithZero ? kKWDone : kKWRefused, message);
    --m_finishing;
}

void CMacroSystem::WriteLog(const CKWStr& line) {
    Run* const run = m_run ? m_run.get() : nullptr;
    if (run == nullptr || !run->log.IsOpen())
        return;
    run->log.Append(line.ToUtf8() + '\n'); // one write a line: lines of another studio's run never mix in
}

} // namespace kwmacro
