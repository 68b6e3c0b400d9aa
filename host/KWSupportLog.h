// The support log: for a user who reports a problem, the folder "KWFiles" on the desktop collects the
// command log (the message log writes it while the support log runs), a text about the system and the
// studio ("KWInfo.txt"), and copies of the studio's own files: the project, group and customisation
// files, the makefile and the logs, and nothing else (KWSupportLogFiles.h). The closing message lists
// the copies. The folder is the user's own: a "KWFiles" that is a link, a file or another user's is
// refused, its mode is 0700 and the files written there 0600, only regular files directly in it are
// deleted, and every file is written whole under a temporary name first.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kwsupportlog {

// The switch of the form without argument: off at start, flipped by Toggle, which answers its new state.
bool Toggle();

// "<desktop>/KWFiles".
CKWStr Folder();
// Redirects the message log into the folder (emptied of its files), turns the Help menu's item into
// "stop" and tells the subscribers.
void Start();
// Writes the information text and the copies into the folder, turns the menu item back, tells the
// subscribers, closes the message log, shows the folder and says where it is and what was copied.
void Stop();

// The text of "KWInfo.txt", from the database, the registry and the build component.
CKWStr InformationText();
// "<PRETTY_NAME of os-release> (Linux <kernel release>)"; the parts that are missing are left out.
CKWStr OperatingSystemName(std::string_view osRelease, std::string_view kernelRelease);
// The operating system of this machine, as above.
CKWStr OperatingSystemName();

// The updates installed after the product ("<year>/<month>/<day> <hour>:<minute>:<second>", local
// time), each a name and its install time in seconds since 1970: "Patch List\n 1: <name>\n 2: ...".
// Nothing when the product's time is missing or unreadable, or when there is no update at all.
using KWInstalledUpdate = std::pair<CKWStr, uint32_t>;
std::optional<CKWStr> PatchList(std::u16string_view productInstalledAt, const std::vector<KWInstalledUpdate>& updates);
// The same from the registry.
std::optional<CKWStr> PatchList();

} // namespace kwsupportlog
