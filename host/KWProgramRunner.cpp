#include "KWProgramRunner.h"

#include "core/KWReturnCodes.h"
#include "core/KWTerminalText.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"
#include "services/KWShell.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kFileNotFound = 2;
constexpr int32_t kPathNotFound = 3;
constexpr int32_t kAccessDenied = 5;
constexpr int32_t kBadProgram = 11;
constexpr int32_t kNoApplication = 31;

// A line longer than this is passed on in pieces, so a program that never ends its line cannot make
// the studio hold all it writes.
constexpr qsizetype kLongestLine = 64 * 1024;
// How long the programs have, all together, to end after SIGTERM when the studio ends.
constexpr int kGraceMs = 2000;

KWTarget Failure(int32_t number) { return {KWTargetKind::Failure, {}, number}; }

bool IsAddress(const QString& text) {
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return address.match(text).hasMatch();
}

// Whether the folder path would be in is there: a missing file (2) or a missing way to it (3).
bool FolderOfExists(const QByteArray& path) {
    struct stat folder {};
    const QByteArray parent = QFileInfo(QString::fromUtf8(path)).absolutePath().toUtf8();
    return stat(parent.constData(), &folder) == 0 && S_ISDIR(folder.st_mode);
}

// A program found by its bare name in the absolute folders of PATH. An empty entry or "." would be the
// current folder, a project's perhaps, where a planted program would run.
QString FindOnPath(const QString& name) {
    QStringList folders;
    for (const QString& folder : QString::fromLocal8Bit(qgetenv("PATH")).split(u':'))
        if (folder.startsWith(u'/'))
            folders << folder;
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

// A file the kernel runs: an ELF image or a script naming its interpreter. One that may be run but
// not read is left to the start to judge.
bool LooksLikeProgram(const QByteArray& path) {
    const int file = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return true;
    char head[4] = {};
    const ssize_t got = read(file, head, sizeof head);
    close(file);
    return (got >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) || (got >= 2 && head[0] == '#' && head[1] == '!');
}

// The log's line, or the console's when nothing serves the log (a studio still starting or ending).
void Log(const CKWStr& line) {
    if (SendAsHost(u"KWAddCmdLog", line.c_str()) != kKWUnknown)
        return;
    std::fputs(EscapeTerminalControls(line.ToUtf8() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Bytes a program wrote, cut into lines as they complete.
class CLineCutter {
public:
    void Take(const QByteArray& bytes) {
        m_pending += bytes;
        qsizetype start = 0;
        for (qsizetype end; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1)
            Pass(m_pending.constData() + start, end - start);
        m_pending.remove(0, start);
        while (m_pending.size() >= kLongestLine) {
            Pass(m_pending.constData(), kLongestLine);
            m_pending.remove(0, kLongestLine);
        }
    }
    // The last line, when the program did not end it.
    void Flush() {
        if (!m_pending.isEmpty())
            Pass(m_pending.constData(), m_pending.size());
        m_pending.clear();
    }

private:
    static void Pass(const char* line, qsizetype length) {
        if (length > 0 && line[length - 1] == '\r')
            --length;
        Log(ToKWStr(QString::fromUtf8(line, length)));
    }

    QByteArray m_pending;
};

// Whether a process of group is left that has not ended: a zombie still counts as a member of its
// group until it is reaped, and an orphan's reaper may never reap it.
bool HasLivingMembers(pid_t group) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(processes)) {
        if (found || entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        const int file = open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char stat[512];
        const ssize_t got = read(file, stat, sizeof stat - 1);
        close(file);
        if (got <= 0)
            continue;
        stat[got] = 0;
        // "<pid> (<name>) <state> <ppid> <pgrp> ...": the name may hold anything, so from its last ')'.
        const char* after = std::strrchr(stat, ')');
        char state = 0;
        int parent = 0, memberOf = 0;
        if (after != nullptr && std::sscanf(after + 1, " %c %d %d", &state, &parent, &memberOf) == 3)
            found = memberOf == group && state != 'Z' && state != 'X';
    }
    closedir(processes);
    return found;
}

// Whether group is still the one a program of ours leads. While we have not reaped the leader its
// number is ours, so its group is ours while it still leads one. Once reaped, the group is ours while
// no process bears that number: only such a process could lead another group of it.
bool IsOurGroup(pid_t group, bool leaderReaped) {
    if (group <= 1)
        return false; // never 0 (our own group) nor init's
    if (!leaderReaped)
        return getpgid(group) == group;
    errno = 0;
    return getpgid(group) == -1 && errno == ESRCH;
}

void SignalGroup(pid_t group, int signal) { ::kill(-group, signal); }

} // namespace

KWTarget JudgeTarget(const KWTargetFacts& facts) {
    using Type = KWTargetFacts::Type;
    if (facts.statError == EACCES)
        return Failure(kAccessDenied);
    if (facts.statError == ENOENT)
        return Failure(facts.folderExists ? kFileNotFound : kPathNotFound);
    if (facts.statError != 0)
        return Failure(kPathNotFound); // ENOTDIR, ELOOP, ENAMETOOLONG: the way to it is wrong
    if (facts.type == Type::Folder)
        return Failure(kPathNotFound);
    if (facts.type == Type::Special)
        return Failure(kBadProgram);
    if (facts.executable && facts.program)
        return {KWTargetKind::Program, {}, 0};
    if (!facts.readable)
        return Failure(kAccessDenied);
    return {KWTargetKind::Document, {}, 0};
}

struct CKWProgramRunner::Running {
    QProcess process;
    CKWStr name;     // the program's file name, for the closing line
    pid_t group = 0; // the process group it leads
    CLineCutter lines;
};

KWTarget ClassifyTarget(const CKWStr& application) {
    const QString text = ToQString(application);
    if (text.isEmpty())
        return Failure(kFileNotFound);
    if (IsAddress(text))
        return {KWTargetKind::Document, application};
    QString path;
    if (!text.contains(u'/')) {
        path = FindOnPath(text);
        if (path.isEmpty())
            return Failure(kFileNotFound);
    } else {
        path = QFileInfo(text).absoluteFilePath();
    }
    const QByteArray file = path.toUtf8();
    KWTargetFacts facts;
    struct stat status {};
    if (stat(file.constData(), &status) != 0) {
        facts.statError = errno;
        facts.folderExists = facts.statError == ENOENT && FolderOfExists(file);
    } else {
        facts.type = S_ISDIR(status.st_mode)   ? KWTargetFacts::Type::Folder
                     : S_ISREG(status.st_mode) ? KWTargetFacts::Type::Regular
                                               : KWTargetFacts::Type::Special;
        if (facts.type == KWTargetFacts::Type::Regular) {
            facts.executable = access(file.constData(), X_OK) == 0;
            facts.readable = access(file.constData(), R_OK) == 0;
            facts.program = facts.executable && LooksLikeProgram(file);
        }
    }
    KWTarget target = JudgeTarget(facts);
    if (target.kind != KWTargetKind::Failure)
        target.path = ToKWStr(path);
    return target;
}

CKWStr RunFailureText(int32_t number) {
    switch (number) {
    case 0:
    case 8: return u"lack of memry or resource";
    case 2:
    case 27: return u"file can't be found";
    case 3: return u"path can't be found";
    case 5: return u"access was denied";
    case 11: return u"bad .exe file";
    case 26: return u"file share error";
    case 28:
    case 29:
    case 30: return u"DDE transaction error";
    case 31: return u"no application";
    case 32: return u"dll can't be found";
    default: return {};
    }
}

CKWProgramRunner& CKWProgramRunner::Instance() {
    static CKWProgramRunner runner;
    return runner;
}

CKWProgramRunner::~CKWProgramRunner() { EndAll(); }

int32_t CKWProgramRunner::Start(const CKWStr& application, const CKWStr& parameters, CKWStr& result) {
    m_ended.clear();
    const KWTarget target = ClassifyTarget(application);
    int32_t failure = target.failure;
    if (target.kind == KWTargetKind::Document && !KWShell().Open(target.path.View()))
        failure = kNoApplication;
    else if (target.kind == KWTargetKind::Program)
        failure = StartProgram(target, application, parameters);
    if (failure != 0)
        result = RunFailureText(failure);
    return failure;
}

int32_t CKWProgramRunner::StartProgram(const KWTarget& target, const CKWStr& application, const CKWStr& parameters) {
    auto program = std::make_unique<Running>();
    const QFileInfo file(ToQString(target.path));
    program->name = ToKWStr(file.fileName());
    QProcess& process = program->process;
    process.setProgram(file.filePath());
    process.setArguments(QProcess::splitCommand(ToQString(parameters)));
    // The folder the caller named, none for a program found on PATH.
    if (application.View().find(u'/') != std::u16string_view::npos)
        process.setWorkingDirectory(file.absolutePath());
    process.setStandardInputFile(QProcess::nullDevice());
    // One pipe for output and errors: two would let an error line pass the output written before it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that what it starts in turn can be ended with it.
    process.setChildProcessModifier([] { setpgid(0, 0); });
    Running* running = program.get();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [running] { running->lines.Take(running->process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::finished, &process, [this, running] { Finished(running); });
    process.start();
    // Only the start is waited for (the program's exec), so that a program that cannot start says so.
    if (!process.waitForStarted())
        return kBadProgram;
    program->group = pid_t(process.processId());
    m_running.push_back(std::move(program));
    return 0;
}

void CKWProgramRunner::Finished(Running* program) {
    QProcess& process = program->process;
    program->lines.Take(process.readAllStandardOutput());
    program->lines.Flush();
    CKWStr line = program->name;
    line += process.exitStatus() == QProcess::NormalExit ? u": exit " : u": signal ";
    line.AppendInt(process.exitCode());
    Log(line);
    const auto found = std::find_if(m_running.begin(), m_running.end(), [program](const auto& p) { return p.get() == program; });
    if (found != m_running.end()) {
        m_ended.push_back(std::move(*found));
        m_running.erase(found);
    }
    // What it started in the background goes on, until the studio ends.
    if (program->group > 1 && HasLivingMembers(program->group))
        m_leftGroups.push_back(program->group);
}

void CKWProgramRunner::EndAll() {
    std::vector<std::unique_ptr<Running>> running = std::move(m_running);
    m_running.clear();
    std::vector<pid_t> groups;
    for (const auto& program : running) {
        program->process.disconnect();
        if (IsOurGroup(program->group, false))
            groups.push_back(program->group);
    }
    for (const int group : m_leftGroups)
        if (IsOurGroup(group, true) && std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    m_leftGroups.clear();

    // Every group is told at once, and they share one grace period.
    for (const pid_t group : groups)
        SignalGroup(group, SIGTERM);
    const QDeadlineTimer grace(kGraceMs);
    for (const auto& program : running)
        program->process.waitForFinished(int(std::max<qint64>(grace.remainingTime(), 1)));
    const auto living = [&groups] {
        return std::any_of(groups.begin(), groups.end(), [](pid_t group) { return HasLivingMembers(group); });
    };
    while (living() && !grace.hasExpired())
        QThread::msleep(10);

    // A group is killed only while it is still ours, judged by whether its leader has been reaped.
    for (const pid_t group : groups) {
        const auto leader = std::find_if(running.begin(), running.end(), [group](const auto& p) { return p->group == group; });
        const bool reaped = leader == running.end() || (*leader)->process.state() == QProcess::NotRunning;
        if (IsOurGroup(group, reaped))
            SignalGroup(group, SIGKILL);
    }
    for (const auto& program : running) {
        if (program->process.state() != QProcess::NotRunning) {
            program->process.kill();
            program->process.waitForFinished(1000);
        }
    }
    m_ended.clear();
}
