// The makefile of a project's current makefile entry, from its build targets and settings, with the
// flags files its objects depend on; each file is written only when its text changes, so that an
// unchanged project keeps its times and rebuilds nothing.
#pragma once

#include "core/KWStr.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CKWSock;

struct KWWrittenMakefile {
    std::string path;          // absolute
    std::string projectFolder; // where make runs
    std::size_t sources = 0;   // C and assembly files in it
};

// The project's first /Gen without makefile entries makes "<project>.mak" in its folder. Nothing, with
// why, when the project is not open, its makefile entry is not of the kind "Make", a name or setting
// cannot be made into a makefile, or a file cannot be written. The sender asks the project layer for the files.
std::optional<KWWrittenMakefile> WriteProjectMakefile(CKWSock* sender, int32_t projectId, CKWStr& why);
