// Whether a file may be loaded as a component library. A library runs as this user from the moment it
// is loaded, so it must be a file that only this user or root could have put there or changed: a
// regular file (links followed) owned by this user or root, and not writable by others (a group's
// write bit is the user's own where the user has a group of their own). Every loader of component libraries asks here before it loads one: the bus's
// KWAddDLLComponent and the plug-in list.
#pragma once

#include "KWCoreExport.h"

#include <string>

// Why the file at path must not be loaded ("<path> can be written by others", ...); empty when it may.
KWCORE_API std::string LibraryFileRefusal(const std::string& path);
