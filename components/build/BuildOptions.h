// The rules of the build settings a user writes: options split into words as a shell splits them
// (blanks separate, single and double quotes group and are taken away, nothing else is special, so
// "$", "#" and "\" stay as written), defines as NAME or NAME=VALUE, one optimisation level. A text
// that breaks a rule is refused with a message naming it, before it is stored and again before a
// makefile is written from it (the database may hold what no dialog checked).
#pragma once

#include "core/KWStr.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The project's settings as stored (MakeEnv\BuildSet): texts, lists one item per line.
struct KWCompilerSettings {
    CKWStr optimisation; // empty: the default
    CKWStr defines;
    CKWStr includeDirs;
    CKWStr compilerOptions;
    CKWStr linkerOptions;
    CKWStr linkerScript; // empty: the first ".ld" among the build targets
};

// The same settings as the words a makefile takes.
struct KWCompilerWords {
    std::string optimisation;
    std::vector<std::string> defines; // "NAME" or "NAME=VALUE"
    std::vector<std::string> includeDirs;
    std::vector<std::string> compilerOptions;
    std::vector<std::string> linkerOptions;
    std::string linkerScript; // as written: relative to the project folder or absolute
};

namespace kwbuild {

inline constexpr const char* kOptimisations[] = {"-O0", "-O1", "-O2", "-Os", "-Og"};
inline constexpr char kDefaultOptimisation[] = "-O0";

// The words of an options text; nothing, with why, when it holds a control character or leaves a quote
// open.
std::optional<std::vector<std::string>> OptionWords(const CKWStr& options, CKWStr& why);
// The checked words of the settings; nothing, with why, when one of them breaks its rule.
std::optional<KWCompilerWords> CompilerWords(const KWCompilerSettings& settings, CKWStr& why);
// The non-blank lines of a list, trimmed.
std::vector<std::string> ListLines(const CKWStr& text);

} // namespace kwbuild
