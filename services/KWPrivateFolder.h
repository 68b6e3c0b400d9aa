// The user's private runtime folder, where the studio keeps the sockets only the user may reach (the
// remote-run socket, the GDB stub of a debugging session). A socket there is safe because the folder is:
// a real folder (not a link), owned by the user, closed to everyone else. Another user who could put
// or replace something in it could read what the user sends, or talk to the user's programs.
#pragma once

#include <QString>

struct KWPrivateFolder {
    QString path;  // the folder, without a trailing "/"; empty when it cannot be trusted
    QString error; // why not
};

// $XDG_RUNTIME_DIR when set (to an absolute name); without it <the user's data folder>/kwstudio-runtime, made with mode 0700
// when missing. Never a name under the shared temporary folder, which another user could take first.
// Either is checked with CheckPrivateFolder.
KWPrivateFolder PrivateRuntimeFolder();

// Empty when folder is a real folder owned by this user with mode 0700, else the reason it is not.
QString CheckPrivateFolder(const QString& folder);
