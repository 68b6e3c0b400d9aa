// Turns a record's frame addresses into functions, modules, source files and lines with libdw, from
// the modules' files as they are now. A module whose file changed since the failure (another time,
// size or inode, gone, or no regular file) gives only its name: its symbols would name the wrong code. Only a module's own
// symbols and debugging information are read; nothing is fetched from elsewhere.
#pragma once

#include "KWFailureBlock.h"
#include "KWFailureRecord.h"

#include <vector>

namespace kwfailure {

std::vector<KWResolvedFrame> ResolveFrames(const KWFailureRecord& record);

// Whether the module's file is still the one the failed process had mapped.
bool ModuleUnchanged(const KWMappedModule& module);

} // namespace kwfailure
