// The socket of a session's GDB stub. qemu listens on a Unix-domain socket in the user's private
// runtime folder (services/KWPrivateFolder.h), never on a TCP port: qemu hands GDB's "monitor" packets
// to a full monitor whatever "-monitor none" says, so whoever reaches the stub can run programs as the
// user. The folder, the user's alone, keeps every other user from reaching the socket.
#pragma once

#include <string>

class CGdbSocketFile {
public:
    CGdbSocketFile() = default;
    ~CGdbSocketFile() { Remove(); }
    CGdbSocketFile(const CGdbSocketFile&) = delete;
    CGdbSocketFile& operator=(const CGdbSocketFile&) = delete;

    // Takes a new name, <private folder>/kwstudio-gdb-<pid>-<n> with n counting this process's
    // sessions, and clears it: a leftover of a killed qemu, or of a studio that died with the same
    // process id, never blocks the session. Empty, else why there is no usable name (Path() stays empty).
    std::string Take();
    const std::string& Path() const { return m_path; }
    // Removes the socket file, which a killed qemu leaves behind; the name is forgotten.
    void Remove();

private:
    std::string m_path;
};

// Whether process pid itself listens on the Unix-domain socket at path: a listening socket bound to
// that path is among its own descriptors, as /proc tells. A socket bound but not yet listening, or one
// of another process, does not count.
bool ListensOnUnixSocket(int pid, const std::string& path);
