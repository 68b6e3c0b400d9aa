// The user's plug-ins: component libraries listed in \DB_Customize\PluginList and added to the bus,
// merged with the system plug-ins that come with the installation (Bin/KWPlugin_*.so).
//
// An entry holds "On" (1 enabled), "Title" and "File"; a system plug-in's "File" is empty and its
// library is <installation>/Bin/<Title>.so. Libraries go to the bus anonymously (KWAddDLLComponent,
// KWRemoveDLLComponent), as at start-up.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>

namespace kwplugins {

// The library an entry names: its "File", or a system plug-in's file in Bin/.
CKWStr LibraryOf(int32_t entry);

// Lists file (an acceptable file) unless it is listed already, and loads it when on. Answers the new
// entry's number, or the position of the entry that lists the file; nothing for a file not accepted.
std::optional<CKWStr> Add(bool on, const CKWStr& title, const CKWStr& file);
// Removes the entry numbered number and its library from the bus; false when there is no such entry.
bool Delete(const char16_t* number);
// Adds the entry's library to the bus (or removes it) when its state changes, and stores the state.
bool SetEnabled(const char16_t* number, bool on);
// Tidies the list (system plug-ins first, in name order, then the listed libraries that still exist,
// numbered again from 0) and answers it, one line per entry ending in a line feed:
// "<number>\t{on|off}\t<title>\t<library>".
CKWStr GetList();
// Whether the entry numbered number is a system plug-in.
bool IsSystemPlugin(const char16_t* number);

// Where /run finds a library: an absolute path as it stands; a bare name in the installation's Bin/,
// then Plugin/. Never the current folder, whatever project it belongs to. Nothing when not found.
std::optional<CKWStr> FindLibrary(const CKWStr& name);
// Finds the library, adds it to the bus and, when it is there and command is not empty, sends command
// with parameter as the host. Answers 0; -1 with "file not exist" when the library is not found; the
// bus's refusal with its reason when the library would not load.
int32_t Run(const CKWStr& name, const CKWStr& command, const CKWStr& parameter, CKWStr& result);

} // namespace kwplugins
