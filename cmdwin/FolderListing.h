// The entries of a folder as DIR lists them. Names are read as the bytes the file system holds, so
// that a name that is not UTF-8 is listed too: its valid sequences decoded, each byte that does not
// decode, and each control character, shown as "\xhh" (two lower-case hex digits).
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct KWFolderEntry {
    CKWStr name;          // as shown
    bool folder = false;  // a folder, or a link to one
    int64_t modified = 0; // seconds since the epoch; the link's own time for a broken link
};

// The entries of folder whose shown name matches the wildcard mask ("*", "?", "[...]", ignoring case),
// "." and ".." left out, sorted by name ignoring case. Empty when the folder cannot be read.
std::vector<KWFolderEntry> ListFolder(const CKWStr& folder, std::u16string_view mask);

// A file name's bytes as text: UTF-8 decoded, each byte of a malformed sequence and each control
// character as "\xhh", and a backslash doubled so that the two never look alike.
CKWStr ShownFileName(std::string_view bytes);
