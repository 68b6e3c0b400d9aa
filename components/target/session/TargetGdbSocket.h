// The sockets of a session's qemu: its GDB stub and its control socket (QMP). qemu listens on
// Unix-domain sockets in the user's private runtime folder (services/KWPrivateFolder.h), never on a TCP
// port: qemu hands GDB's "monitor" packets to a full monitor whatever "-monitor none" says, and the
// control socket is a monitor itself, so whoever reaches either can run programs as the user. The
// folder, the user's alone, keeps every other user from reaching them.
#pragma once

#include <string>
#include <utility>

class CSessionSocketFile {
public:
    // kind names the socket's job in its name ("gdb", "qmp").
    explicit CSessionSocketFile(std::string kind) : m_kind(std::move(kind)) {}
    ~CSessionSocketFile() { Remove(); }
    CSessionSocketFile(const CSessionSocketFile&) = delete;
    CSessionSocketFile& operator=(const CSessionSocketFile&) = delete;

    // Takes the name <private folder>/kwstudio-<kind>-<pid>-<session> and clears it: a leftover of a
    // killed qemu, or of a studio that died with the same process id, never blocks the session. Empty,
    // else why there is no usable name (Path() stays empty).
    std::string Take(unsigned session);
    const std::string& Path() const { return m_path; }
    // Removes the socket file, which a killed qemu leaves behind; the name is forgotten.
    void Remove();

private:
    std::string m_kind;
    std::string m_path;
};

// A new session number: the sockets of one session share it, and no two sessions of this process do.
unsigned NextSessionNumber();

// The GDB stub's socket, for whoever runs a qemu of their own.
class CGdbSocketFile : public CSessionSocketFile {
public:
    CGdbSocketFile() : CSessionSocketFile("gdb") {}
    // Takes a new session's name.
    std::string Take() { return CSessionSocketFile::Take(NextSessionNumber()); }
};

// Whether process pid itself listens on the Unix-domain socket at path: a listening socket bound to
// that path is among its own descriptors, as /proc tells. A socket bound but not yet listening, or one
// of another process, does not count.
bool ListensOnUnixSocket(int pid, const std::string& path);
