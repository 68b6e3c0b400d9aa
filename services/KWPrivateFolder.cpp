#include "KWPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kFallbackName[] = "kwstudio-runtime";

// The fallback below the user's data folder; empty when the user has none.
QString FallbackFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    QDir().mkpath(data);
    const QString folder = QDir(data).filePath(QString::fromLatin1(kFallbackName));
    // Made here, so its mode is set at once; a folder that was there before is only checked.
    const QByteArray name = QFile::encodeName(folder);
    if (mkdir(name.constData(), 0700) == 0)
        chmod(name.constData(), 0700); // whatever the umask took away
    return folder;
}

} // namespace

QString CheckPrivateFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat status {};
    if (lstat(name.constData(), &status) != 0)
        return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link, not a folder of its own").arg(folder);
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is not a folder").arg(folder);
    if (status.st_uid != geteuid())
        return QStringLiteral("%1 belongs to another user (uid %2)").arg(folder).arg(status.st_uid);
    if ((status.st_mode & 07777) != 0700)
        return QStringLiteral("%1 has mode %2; it must be 0700").arg(folder).arg(status.st_mode & 07777, 4, 8, QChar(u'0'));
    return {};
}

KWPrivateFolder PrivateRuntimeFolder() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative name is no runtime folder, as XDG's rules say.
    if (!folder.startsWith(u'/'))
        folder = FallbackFolder();
    if (folder.isEmpty())
        return {{}, QStringLiteral("neither XDG_RUNTIME_DIR nor a data folder of the user is known")};
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (QString error = CheckPrivateFolder(folder); !error.isEmpty())
        return {{}, error};
    return {folder, {}};
}
