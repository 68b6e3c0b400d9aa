// A project as the build reads and keeps it: its key and folder, the build settings under
// MakeEnv\BuildSet, the makefile entries under MakeEnv\MakeFileList, and its source files (their
// entries' keys and absolute names, asked of the project layer on the bus).
#pragma once

#include "BuildOptions.h"

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CKWSock;

// A file of the project: its entry under MakeEnv\SrcFileList and its absolute name.
struct KWSourceEntry {
    int32_t key = 0;
    std::string absolute;
};

namespace kwbuild {

// Values of MakeEnv\BuildSet, and a source entry's own options.
inline constexpr char16_t kOptimisationValue[] = u"Optimize";
inline constexpr char16_t kDefinesValue[] = u"Defines";
inline constexpr char16_t kIncludeDirsValue[] = u"IncludeDirs";
inline constexpr char16_t kCompilerOptionsValue[] = u"CCOptions";
inline constexpr char16_t kLinkerOptionsValue[] = u"LDOptions";
inline constexpr char16_t kLibrariesValue[] = u"LIBFILES";
inline constexpr char16_t kLocalOptionsValue[] = u"LocalOpt";
// The linker script, relative to the project folder or absolute; empty: the first ".ld" build target.
inline constexpr char16_t kLinkerScriptValue[] = u"LinkerScript";

// The project's key (projectId 0: the current project); 0 when it is not open.
int32_t ProjectKeyOf(int32_t projectId);
// The id itself, or the current project's for 0 or less (0 when none is current).
int32_t ResolvedProjectId(int32_t projectId);
// The id of the open project of that name; 0 when none is.
int32_t ProjectIdNamed(std::u16string_view name);
std::string ProjectFolder(int32_t projectKey);
// The name made absolute against folder and cleaned ("a/../b" is "b").
std::string AbsoluteIn(const std::string& folder, const std::string& name);

// MakeEnv\BuildSet, made when create is set; 0 when missing.
int32_t SettingsKey(int32_t projectKey, bool create);
KWCompilerSettings ReadCompilerSettings(int32_t projectKey);

// MakeEnv\MakeFileList, made when missing.
int32_t MakefileList(int32_t projectKey);
// The current makefile entry (CurMakeFileID, else the first); 0 when none.
int32_t CurrentMakefile(int32_t list);
// Keeps the entry as current by its key ("CurMakeFileID", "CurMakefileKey") and by its name
// ("CurMakeFileName"), which is what lasts in the project file.
void MakeCurrent(int32_t list, int32_t entry);
// After the project was opened: the current makefile found again by its name, and each program's
// folder ("ExFilePath") in the project's folder as it is now. The answer: a message for each makefile
// whose folder lies outside the project's (see MakefilePlaceAllowed), nothing written.
std::vector<CKWStr> ProjectOpened(int32_t projectKey);
// Whether the entry's makefile lies in the project folder: a "MakeFilePath" that is absolute or leaves
// the folder came from elsewhere, and nothing is written there; false, with why, then.
bool MakefilePlaceAllowed(int32_t entry, CKWStr& why);
// The folder of a makefile entry. "MakeFilePath" is kept relative to the project folder when inside
// it, so that a project copied or moved with its folder writes its makefile there.
std::string MakefileFolder(int32_t entry);
CKWStr StoredFolderForm(int32_t projectKey, const std::string& absolute);
// A makefile entry for the absolute file, made current; its key.
int32_t AddMakefile(int32_t projectKey, int32_t list, const std::string& file);
// The entry of that makefile name (any case); 0 when none.
int32_t MakefileNamed(int32_t list, std::u16string_view name);
// The entry takes the new name, and its file too when there is one; an existing file is never
// replaced, and the current makefile stays current under its new name. False, with why, when the file
// cannot be moved.
bool RenameMakefile(int32_t entry, const std::string& name, CKWStr& why);

std::vector<KWSourceEntry> SourceEntries(CKWSock* sender, int32_t projectId);
// The absolute names of the project's build targets.
std::vector<std::string> BuildTargets(CKWSock* sender, int32_t projectId);
// The absolute names of the build targets the makefile compiles (C and assembly).
std::vector<std::string> CompiledSources(CKWSock* sender, int32_t projectId);
// Whether the makefile entry is one the studio writes and runs make with: its kind is "Make" (or not
// set); an entry of the kind "None" or "Batch" names a makefile of the user's, which is neither
// written over nor built.
bool IsMakeKind(int32_t entry);
// Whether make can build the project with the makefile entry (0: its current one): the entry is one of
// the project's, its type is make's (not "None" or "Batch"), and the project has a source to compile.
bool CanBuild(CKWSock* sender, int32_t projectId, int32_t makefileEntry);
// The source of that name (absolute, or relative to the project folder); nothing when the project
// has no such file.
std::optional<KWSourceEntry> FindSource(CKWSock* sender, int32_t projectId, std::u16string_view name);

} // namespace kwbuild
