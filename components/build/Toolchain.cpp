/*
 * Starts `arm-none-eabi-gcc --version` in the background when a CToolchainVersion is made and
 * keeps the first line of its output, or an empty text when it fails. The text goes to the
 * callbacks queued through WhenKnown once Answered runs, which happens at most once: from
 * `finished`, or from a failed start. The destructor stops a compiler still running, together with
 * its process group. BuiltinToolchainFolder makes a folder of Bin, Include and Lib links to the
 * system's tool chain.
 */
#include "Toolchain.h"

#include "services/KWDBAccess.h"
#include "services/KWProcessGroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <utility>

#include <signal.h>

namespace kwbuild {

// A callback queued before the answer. The QPointer becomes null when the context object is
// destroyed, so Answered skips that callback.
struct CToolchainVersion::Waiting {
    QPointer<QObject> context;
    std::function<void(const CKWStr&)> told;
};

CToolchainVersion::CToolchainVersion() : m_compiler(std::make_unique<QProcess>()) {
    QProcess* compiler = m_compiler.get();
    QObject::connect(compiler, &QProcess::finished, [this, compiler](int exitCode, QProcess::ExitStatus status) {
        // Only a normal exit with code 0 counts; a crash or a nonzero exit gives the empty text.
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        Answered(answered ? CKWStr(QString::fromUtf8(compiler->readAllStandardOutput()).section(u'\n', 0, 0).toStdU16String()) : CKWStr());
    });
    QObject::connect(compiler, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        // Other errors are followed by `finished`, which answers; a failed start emits no
        // `finished`, so it must answer here.
        if (error == QProcess::FailedToStart)
            Answered({}); // no compiler: nothing to wait for
    });
    // A wrapper (a script, a cache) may start programs of its own: they all go with the group.
    RunInOwnGroupDyingWithUs(*compiler);
    compiler->start(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("--version")}, QIODevice::ReadOnly);
}

// A compiler still asked is ended here with every program it started; QProcess then reaps it.
CToolchainVersion::~CToolchainVersion() {
    if (m_compiler == nullptr)
        return;
    // The lambdas capture `this`, so their signals are cut first: the exit caused by the kill must
    // not reach Answered on an object being destroyed.
    m_compiler->disconnect();
    if (m_compiler->state() != QProcess::NotRunning) {
        // Sends SIGKILL to the whole group, so that programs a wrapper started die too; then waits
        // up to one second for the exit.
        SignalOurGroup(pid_t(m_compiler->processId()), false, SIGKILL);
        m_compiler->waitForFinished(1000);
    }
}

void CToolchainVersion::WhenKnown(QObject* context, std::function<void(const CKWStr&)> told) {
    // Once answered, the callback runs at once with the stored text; context is not checked on
    // this path.
    if (m_known) {
        told(m_text);
        return;
    }
    m_waiting.push_back({context, std::move(told)});
}

void CToolchainVersion::Answered(const CKWStr& text) {
    if (m_known)
        return;
    m_known = true;
    m_text = text;
    // The queue is moved out before any callback runs, and m_known is already true, so a callback
    // that calls WhenKnown gets the text at once instead of being queued.
    for (const Waiting& waiting : std::exchange(m_waiting, {}))
        if (waiting.context != nullptr)
            waiting.told(m_text);
}

CKWStr BuiltinToolchainFolder() {
    QString base = QString::fromStdU16String(KWDatabase().GetAppStr(u"MyAppDataDir").Text());
    if (base.isEmpty())
        base = QDir::homePath();
    const QString folder = QDir(base).filePath(QStringLiteral("toolchain/arm-none-eabi"));
    QDir().mkpath(folder);
    for (const auto& [name, target] : {std::pair{QStringLiteral("Bin"), QStringLiteral("/usr/bin")},
                                      {QStringLiteral("Include"), QStringLiteral("/usr/lib/arm-none-eabi/include")},
                                      {QStringLiteral("Lib"), QStringLiteral("/usr/lib/arm-none-eabi/lib")}}) {
        const QString link = QDir(folder).filePath(name);
        // A link is replaced only when it is missing or leads elsewhere, so repeated calls leave
        // correct links alone.
        if (QFileInfo(link).symLinkTarget() != target) {
            QFile::remove(link);
            QFile::link(target, link);
        }
    }
    return CKWStr(folder.toStdU16String());
}

} // namespace kwbuild
