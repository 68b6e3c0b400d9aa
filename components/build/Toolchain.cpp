#include "Toolchain.h"

#include "services/KWDBAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kwbuild {

CKWStr ToolchainVersion() {
    QProcess compiler;
    compiler.start(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("--version")});
    if (compiler.waitForFinished(5000) && compiler.exitCode() == 0)
        return CKWStr(QString::fromUtf8(compiler.readAllStandardOutput()).section(u'\n', 0, 0).toStdU16String());
    return {};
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
