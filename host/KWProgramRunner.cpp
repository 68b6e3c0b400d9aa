#include "KWProgramRunner.h"

#include "core/KWReturnCodes.h"
#include "core/KWTerminalText.h"
#include "services/KWHostSock.h"
#include "services/KWOutputLines.h"
#include "services/KWProcessGroup.h"
#include "services/KWQtText.h"
#include "services/KWShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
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
    CKWOutputLines lines{&Log};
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
    // A group of its own, so that what it starts in turn can be ended with it; gone if the studio dies.
    RunInOwnGroupDyingWithUs(process);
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
    std::vector<KWGroupToEnd> groups;
    for (const auto& program : running) {
        program->process.disconnect();
        groups.push_back({program->group, &program->process});
    }
    for (const pid_t group : m_leftGroups)
        if (std::none_of(groups.begin(), groups.end(), [group](const KWGroupToEnd& g) { return g.group == group; }))
            groups.push_back({group, nullptr});
    m_leftGroups.clear();
    EndGroups(groups, kGraceMs);
    m_ended.clear();
}
