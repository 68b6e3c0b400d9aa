// The user's plug-ins: component libraries listed in \DB_Customize\PluginList and added to the bus,
// merged with the system plug-ins that come with the installation (Bin/KWPlugin_*.so).
//
// An entry holds "On" (1 enabled), "Title" and "File"; a system plug-in's "File" is empty and its
// library is <installation>/Bin/<Title>.so. Libraries go to the bus anonymously (KWAddDLLComponent,
// KWRemoveDLLComponent), as at start-up, their paths quoted so that the bus's splitting gives them back
// whole (a quote in a folder's name would otherwise be dropped and name another file).
//
// Adding a library may call back into the host before the send returns (its components attach and may
// send KWPlugin /getlist, which writes the list afresh): every entry's values are stored, and every
// answer worked out, before a library is sent to the bus.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>

namespace kwplugins {

// "On" as the plug-in list writes it: "1" or "0" as text, or the integer 1 or 0. (The tool list has a
// rule of its own: a value beginning with '1'.)
bool IsPluginOn(const CKWStr& on);
// The library an entry names: its "File", or a system plug-in's file in Bin/. Empty for a system entry
// whose title is no plain "KWPlugin_*" name: "../x" would name a file outside Bin/.
CKWStr LibraryOf(int32_t entry);
// Adds the library of every entry that is on to the bus, as the start-up does; a library that does not
// load is named in the command log with the reason, and its entry stays as it is.
void AddEnabledToBus();

// A library is loaded only when it is a file that only this user or root could have written
// (core/KWLibraryFile.h), and the bus checks it again.

// Lists file (an acceptable file) unless it is listed already, and loads it when on. Answers 0 with the
// new entry's number, or the position of the entry that lists the file; -1 for a file not accepted;
// -10 with the reason when the library does not load, its new entry stored off.
int32_t Add(bool on, const CKWStr& title, const CKWStr& file, CKWStr& result);
// Removes the entry numbered number, and its library from the bus when the entry was on (a library
// the entry did not load, say one /run added, stays); false when there is no such entry.
bool Delete(const char16_t* number);
// Adds the entry's library to the bus (or removes it) when its state changes, and stores the state.
// Answers 0; -1 when there is no such entry; -10 with the reason when the library does not load, the
// entry then stored off.
int32_t SetEnabled(const char16_t* number, bool on, CKWStr& reason);
// Tidies the list (system plug-ins first, in name order, then the listed libraries that still exist,
// numbered again from 0) and answers it, one line per entry ending in a line feed:
// "<number>\t{on|off}\t<title>\t<library>". Empty without a database.
CKWStr GetList();
// Whether the entry numbered number is a system plug-in.
bool IsSystemPlugin(const char16_t* number);

// Where /run finds a library: an absolute path as it stands; a bare name in the installation's Bin/,
// then Plugin/. Never the current folder, whatever project it belongs to. Nothing when not found.
std::optional<CKWStr> FindLibrary(const CKWStr& name);
// Finds the library, adds it to the bus and, when it is there and command is not empty, sends command
// with parameter as the host. Answers the command's code and text (0 and empty without a command); -1
// with "file not exist" when the library is not found; -10 with the reason when the library would not
// load.
int32_t Run(const CKWStr& name, const CKWStr& command, const CKWStr& parameter, CKWStr& result);

} // namespace kwplugins
