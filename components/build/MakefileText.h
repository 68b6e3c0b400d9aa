// The makefile of a project, made from its build targets and settings: one rule per object (a
// source's path mirrored under build/obj), dependency files (-MMD -MP) so that a touched header
// rebuilds its includers, .DELETE_ON_ERROR so that a failed or cancelled compile leaves no object,
// and the program linked into build/<name>.elf with a map file. Names with blanks or "$" are written
// as make reads them.
#pragma once

#include <string>
#include <vector>

struct KWMakefileInput {
    std::string makefile;                 // its own name: a change of the makefile relinks the program
    std::string program;                  // the program's base name ("blinky")
    std::string cpuFlags;                 // the series' core flags ("-mcpu=cortex-m3 -mthumb")
    std::vector<std::string> sources;     // C and assembly files, relative to the project folder or absolute
    std::vector<std::string> includeDirs; // searched by the compiler, relative or absolute
    std::vector<std::string> libraries;   // linked after the objects
    std::string linkerScript;             // empty: the tool chain's default layout
    std::string compilerOptions;          // the project's own, added to every compile
    std::string linkerOptions;
};

inline constexpr char kKWBuildFolder[] = "build";
// Written beside the objects by the component when the compile flags change; every object depends on it.
inline constexpr char kKWFlagsFile[] = "build/kw-flags";

// The makefile's text; the same input gives the same text.
std::string MakefileText(const KWMakefileInput& input);
// The compile flags that kKWFlagsFile holds.
std::string FlagsText(const KWMakefileInput& input);
// The object file a source compiles to, relative to the project folder: its whole name and ".o", so
// that a.c and a.S do not meet.
std::string ObjectOf(const std::string& source);
// Whether make can take the name as a target; names with "=", ";", "%", "*", "?", "[", "]", "\",
// quotes or control characters cannot be built.
bool MakeCanName(const std::string& name);
// The form a source file takes in the makefile: relative to the project folder when inside it, else
// absolute.
std::string SourceForm(const std::string& projectFolder, const std::string& absolute);
