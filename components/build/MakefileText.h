// The makefile of a project, made from its build targets and settings: one rule per object (a
// source's path mirrored under build/obj), dependency files (-MMD -MP) so that a touched header
// rebuilds its includers, .DELETE_ON_ERROR so that a failed or cancelled compile leaves no object,
// and the program linked into build/<name>.elf with a map file. Names with blanks or "$" are written
// as make reads them.
#pragma once

#include <string>
#include <vector>

struct KWMakefileInput {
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

// The makefile's text; the same input gives the same text.
std::string MakefileText(const KWMakefileInput& input);
// The object file a source compiles to, relative to the project folder.
std::string ObjectOf(const std::string& source);
