// A project's source files.
#pragma once

#include "KWProjectManager.h"

#include "core/KWStr.h"

#include <optional>

// The absolute name of the project's source file that name (relative to the project folder, or
// absolute) names; nothing when the project has no such file.
std::optional<CKWStr> FindSourceFile(CKWProjectRecord& record, const CKWStr& name);
