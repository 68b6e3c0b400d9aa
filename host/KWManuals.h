// The PDF manuals of the product: a document code ("INST", "ASM", "CC_LANG", "CC_LIB", "CC_USAGE",
// "ECP_USAGE") and the manual family of the project's device series name the manual's file through the
// dictionary; the file lies in "Doc/PDF/" below the application-data or the installation folder.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <vector>

// Every dictionary name that a manual's file name may be looked up by.
std::vector<CKWStr> ManualDictionaryNames();
// The manual of the document code for the project; nothing when the code is unknown or no file exists.
std::optional<CKWStr> FindManual(std::u16string_view code, int32_t projectId);
