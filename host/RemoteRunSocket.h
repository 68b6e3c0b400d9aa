// Where the remote-run socket lives and who may use it. The socket's folder must be the user's own: a
// real folder (not a link), owned by the user, closed to everyone else; otherwise another user could
// put a socket of theirs in its place and read the user's requests. Both ends also check that the
// process at the other end runs as the same user.
#pragma once

#include <QString>

namespace kwxrun {

struct SocketLocation {
    QString path;  // the socket; empty when its folder cannot be trusted
    QString error; // why not
};

// $XDG_RUNTIME_DIR/kwstudio-xrun, or <temporary folder>/kwstudio-<uid>/kwstudio-xrun without it; that
// folder is made with mode 0700 when missing.
SocketLocation SocketPath();

// Empty when folder is a real folder owned by this user with mode 0700, else the reason it is not.
QString CheckPrivateFolder(const QString& folder);

// Whether the process at the other end of the connected local socket descriptor runs as this user.
bool PeerIsThisUser(qintptr descriptor);

} // namespace kwxrun
