// Where the remote-run socket lives and who may use it. The socket lies in the user's private runtime
// folder (services/KWPrivateFolder.h); otherwise another user could put a socket of theirs in its place
// and read the user's requests. Both ends also check that the process at the other end runs as the same
// user.
#pragma once

#include <QString>

namespace kwxrun {

struct SocketLocation {
    QString path;  // the socket; empty when its folder cannot be trusted
    QString error; // why not
};

// <the private runtime folder>/kwstudio-xrun.
SocketLocation SocketPath();

// Whether the process at the other end of the connected local socket descriptor runs as this user.
bool PeerIsThisUser(qintptr descriptor);

} // namespace kwxrun
