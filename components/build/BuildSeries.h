// The device series as the build knows them: the compiler flags of each series' core, from the
// installation's conf/KWBuildSeries.ini ("<series>:<flags>").
#pragma once

#include "core/KWStr.h"

#include <optional>
#include <string>

namespace kwbuild {

// The series' flags; a series the file does not list gets the Cortex-M3's.
std::string CpuFlagsOf(const CKWStr& series);
// The core the flags' "-mcpu=cortex-<core>" names, upper case ("M3"); nothing when they name none.
std::optional<CKWStr> CoreOf(const std::string& cpuFlags);

} // namespace kwbuild
