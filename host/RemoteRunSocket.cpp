#include "RemoteRunSocket.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kwxrun {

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

SocketLocation SocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        folder = QStringLiteral("%1/kwstudio-%2").arg(QDir::tempPath()).arg(geteuid());
        // Made here, so its mode is set at once; a folder that was there before is only checked.
        if (mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            chmod(QFile::encodeName(folder).constData(), 0700); // whatever the umask took away
    }
    if (QString error = CheckPrivateFolder(folder); !error.isEmpty())
        return {{}, QStringLiteral("the folder of the remote-run socket cannot be trusted: ") + error};
    return {folder + QStringLiteral("/kwstudio-xrun"), {}};
}

bool PeerIsThisUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

} // namespace kwxrun
