// The current user's registry: named values under key paths such as
// "Software\Corvane\Kilnworks\Studio5\Conf", kept in the INI file
// $XDG_CONFIG_HOME/Corvane/registry.ini, where the key path below "Software\Corvane\" is the group.
#pragma once

#include "core/KWStr.h"

#include <QString>

#include <utility>
#include <vector>

class CKWRegistry {
public:
    static QString FilePath();
    static CKWStr GetString(const char16_t* keyPath, const char16_t* name, const char16_t* fallback = u"");
    static bool SetString(const char16_t* keyPath, const char16_t* name, const char16_t* value);
    // Several values of one key, the file read and written once.
    static bool SetStrings(const char16_t* keyPath, const std::vector<std::pair<const char16_t*, CKWStr>>& values);
    // The names of the keys directly below keyPath.
    static std::vector<CKWStr> SubKeyNames(const char16_t* keyPath);
    // Removes the key with every value and key below it.
    static void DeleteKey(const char16_t* keyPath);
};
