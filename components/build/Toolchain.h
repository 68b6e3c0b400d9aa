// The ARM tool chain the build runs (arm-none-eabi-gcc from the system's packages), as the studio
// names it.
#pragma once

#include "core/KWStr.h"

namespace kwbuild {

// The compiler's first line ("arm-none-eabi-gcc (...) 12.2.1 ..."); empty when it is missing.
CKWStr ToolchainVersion();
// A folder of ours whose Bin, Include and Lib lead to the tool chain installed, made when missing.
CKWStr BuiltinToolchainFolder();

} // namespace kwbuild
