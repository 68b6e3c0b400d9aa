/*
 * Places the remote-run socket in the private runtime folder, and checks a connected peer's user
 * with SO_PEERCRED.
 */
#include "RemoteRunSocket.h"

#include "services/KWPrivateFolder.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kwxrun {

SocketLocation SocketPath() {
    const KWPrivateFolder folder = PrivateRuntimeFolder();
    if (folder.path.isEmpty())
        return {{}, QStringLiteral("the folder of the remote-run socket cannot be trusted: ") + folder.error};
    return {folder.path + QStringLiteral("/kwstudio-xrun"), {}};
}

bool PeerIsThisUser(qintptr descriptor) {
    struct ucred peer {};
    socklen_t size = sizeof peer;
    // This is false when getsockopt fails or returns a short structure; otherwise it compares the
    // peer's uid with this process's effective uid.
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == geteuid();
}

} // namespace kwxrun
