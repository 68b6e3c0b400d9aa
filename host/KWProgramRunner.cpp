#include "KWProgramRunner.h"

#include "core/KWReturnCodes.h"
#include "core/KWTerminalText.h"
#include "services/KWHostSock.h"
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

KWTarget Failure(int32_t number) { return {KWTargetKind::Failure, {}, number}; }

bool IsAddress(const QString& text) {
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return address.match(text).hasMatch();
}

// Why stat failed on path, as a failure number.
int32_t MissingTarget(const QByteArray& path, int error) {
    if (error == EACCES)
        return kAccessDenied;
    if (error != ENOENT)
        return kPathNotFound; // ENOTDIR, ELOOP, ENAMETOOLONG: the way to it is wrong
    struct stat folder {};
    const QByteArray parent = QFileInfo(QString::fromUtf8(path)).absolutePath().toUtf8();
    return stat(parent.constData(), &folder) == 0 && S_ISDIR(folder.st_mode) ? kFileNotFound : kPathNotFound;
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

} // namespace

struct CKWProgramRunner::Running {
    QProcess process;
    CKWStr name; // the program's file name, for the closing line
    CLineCutter output;
    CLineCutter errors;
};

KWTarget ClassifyTarget(const CKWStr& application) {
    const QString text = ToQString(application);
    if (text.isEmpty())
        return Failure(kFileNotFound);
    if (IsAddress(text))
        return {KWTargetKind::Document, application};
    QString path;
    if (!text.contains(u'/')) {
        // A bare name is a program on PATH: the current folder (a project's, perhaps) is not searched.
        path = QStandardPaths::findExecutable(text);
        if (path.isEmpty())
            return Failure(kFileNotFound);
    } else {
        path = QFileInfo(text).absoluteFilePath();
    }
    const QByteArray file = path.toUtf8();
    struct stat status {};
    if (stat(file.constData(), &status) != 0)
        return Failure(MissingTarget(file, errno));
    if (S_ISDIR(status.st_mode))
        return Failure(kPathNotFound);
    if (!S_ISREG(status.st_mode))
        return Failure(kBadProgram);
    if (access(file.constData(), X_OK) == 0)
        return LooksLikeProgram(file) ? KWTarget{KWTargetKind::Program, ToKWStr(path)} : Failure(kBadProgram);
    if (access(file.constData(), R_OK) != 0)
        return Failure(kAccessDenied);
    return {KWTargetKind::Document, ToKWStr(path)};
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
    Running* running = program.get();
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [running] { running->output.Take(running->process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process,
                     [running] { running->errors.Take(running->process.readAllStandardError()); });
    QObject::connect(&process, &QProcess::finished, &process, [this, running] { Finished(running); });
    process.start();
    // Only the start is waited for (the program's exec), so that a program that cannot start says so.
    if (!process.waitForStarted())
        return kBadProgram;
    m_running.push_back(std::move(program));
    return 0;
}

void CKWProgramRunner::Finished(Running* program) {
    QProcess& process = program->process;
    program->output.Take(process.readAllStandardOutput());
    program->output.Flush();
    program->errors.Take(process.readAllStandardError());
    program->errors.Flush();
    CKWStr line = program->name;
    line += process.exitStatus() == QProcess::NormalExit ? u": exit " : u": signal ";
    line.AppendInt(process.exitCode());
    Log(line);
    const auto found = std::find_if(m_running.begin(), m_running.end(), [program](const auto& p) { return p.get() == program; });
    if (found != m_running.end()) {
        m_ended.push_back(std::move(*found));
        m_running.erase(found);
    }
}

void CKWProgramRunner::EndAll() {
    std::vector<std::unique_ptr<Running>> running = std::move(m_running);
    m_running.clear();
    for (const auto& program : running) {
        QProcess& process = program->process;
        process.disconnect();
        process.terminate();
        if (!process.waitForFinished(1000)) {
            process.kill();
            process.waitForFinished(1000);
        }
    }
    m_ended.clear();
}
