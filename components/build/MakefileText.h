// The makefile of a project, made from its build targets and settings: one rule per object (a
// source's path mirrored under build/obj), dependency files (-MMD -MP) so that a touched header
// rebuilds its includers, .DELETE_ON_ERROR so that a failed or cancelled compile leaves no object,
// and the program linked into build/<name>.elf with a map file. make runs in the project folder, so
// relative names are relative to it wherever the makefile lies. Names with blanks or "$" are written
// as make reads them; every word of the settings is quoted for the shell and escaped for make, so no
// option text can end a line, start a comment or expand anything; a source named "-x.c" is passed as
// "./-x.c", so that the compiler does not take it for an option.
#pragma once

#include <string>
#include <vector>

struct KWMakefileSource {
    std::string name;               // relative to the project folder or absolute
    std::vector<std::string> flags; // the file's own options, after the project's
};

struct KWMakefileInput {
    std::string makefile;                 // its name as make in the project folder finds it: a change relinks
    std::string program;                  // the program's base name ("blinky")
    std::string cpuFlags;                 // the series' core flags ("-mcpu=cortex-m3 -mthumb")
    std::vector<KWMakefileSource> sources; // C and assembly files
    std::vector<std::string> libraries;   // linked after the objects
    std::string linkerScript;             // empty: the tool chain's default layout
    std::string optimisation = "-O0";
    std::vector<std::string> defines;         // "NAME" or "NAME=VALUE", C and preprocessed assembly
    std::vector<std::string> includeDirs;     // searched by the compiler, relative or absolute
    std::vector<std::string> compilerOptions; // words, added to every C compile
    std::vector<std::string> linkerOptions;   // words
};

inline constexpr char kKWBuildFolder[] = "build";
// Written by the component when the project's compile flags change; every object depends on it.
inline constexpr char kKWFlagsFile[] = "build/kw-flags";

// The makefile's text; the same input gives the same text.
std::string MakefileText(const KWMakefileInput& input);
// The compile flags that kKWFlagsFile holds.
std::string FlagsText(const KWMakefileInput& input);
// The file holding a source's own flags (build/flags/<source mirrored>.flags), written by the
// component when they change; its object depends on it, so that a change rebuilds that object alone.
std::string SourceFlagsFile(const std::string& source);
std::string SourceFlagsText(const KWMakefileSource& source);
// The object file a source compiles to, relative to the project folder: its whole name and ".o", so
// that a.c and a.S do not meet.
std::string ObjectOf(const std::string& source);
// Whether make can take the name as a target; names with "=", ";", "%", "*", "?", "[", "]", "\",
// quotes or control characters cannot be built.
bool MakeCanName(const std::string& name);
// A file name without a folder that make can take (a makefile's or a program's name).
bool IsPlainMakeName(const std::string& name);
// Whether the file is one the makefile compiles, C (".c") or assembly (".s", ".S", ".asm"), or its
// linker script (".ld"); extensions in any case.
bool IsCompiledSource(const std::string& name);
bool IsLinkerScript(const std::string& name);
// The form a source file takes in the makefile: relative to the project folder when inside it, else
// absolute.
std::string SourceForm(const std::string& projectFolder, const std::string& absolute);
