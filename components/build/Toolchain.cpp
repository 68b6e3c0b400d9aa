#include "Toolchain.h"

#include "services/KWDBAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

#include <utility>

namespace kwbuild {

struct CToolchainVersion::Waiting {
    QPointer<QObject> context;
    std::function<void(const CKWStr&)> told;
};

CToolchainVersion::CToolchainVersion() : m_compiler(std::make_unique<QProcess>()) {
    QProcess* compiler = m_compiler.get();
    QObject::connect(compiler, &QProcess::finished, [this, compiler](int exitCode, QProcess::ExitStatus status) {
        const bool answered = status == QProcess::NormalExit && exitCode == 0;
        Answered(answered ? CKWStr(QString::fromUtf8(compiler->readAllStandardOutput()).section(u'\n', 0, 0).toStdU16String()) : CKWStr());
    });
    QObject::connect(compiler, &QProcess::errorOccurred, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Answered({}); // no compiler: nothing to wait for
    });
    compiler->start(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("--version")}, QIODevice::ReadOnly);
}

// A compiler still asked is ended here: the process is QProcess's, which kills it and waits for it.
CToolchainVersion::~CToolchainVersion() {
    if (m_compiler != nullptr)
        m_compiler->disconnect();
}

void CToolchainVersion::WhenKnown(QObject* context, std::function<void(const CKWStr&)> told) {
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
        if (QFileInfo(link).symLinkTarget() != target) {
            QFile::remove(link);
            QFile::link(target, link);
        }
    }
    return CKWStr(folder.toStdU16String());
}

} // namespace kwbuild
