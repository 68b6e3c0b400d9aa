// The files of a project and the rules about them: the project file "<folder>/<name>.kwp5", the
// per-user settings file "<folder>/<name>.<user>.kwt5", names, versions and time stamps.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kwproject {

inline constexpr char16_t kProjectExtension[] = u".kwp5";
// The system's multibyte code page as projects record it: UTF-8.
inline constexpr char16_t kSystemCodePage[] = u"65001";
// Files written by versions below this one get a ".bak" copy when opened.
inline constexpr char16_t kBackupBelowVersion[] = u"5.2.0.0";

CKWStr ProjectFile(std::u16string_view folder, std::u16string_view name);
CKWStr UserFile(std::u16string_view folder, std::u16string_view name);
// Where new project and group files go and file dialogs start: the current project folder, else the
// user folder + "/project".
CKWStr DefaultFolder();
// The user name of the per-user files: the registry's "UserName" (set at start-up), else "User1".
CKWStr UserName();

// A project name travels unquoted in comma-separated notifications and becomes a file and key name:
// not empty, no ",", quotes, "/", "\" or control characters, not "." or "..".
bool IsValidName(std::u16string_view name);
// Whether file ends in ".kwp5".
bool HasProjectExtension(std::u16string_view file);
// The name and folder of a project file: "/a/b/Demo.kwp5" -> "Demo", "/a/b".
CKWStr NameOfFile(std::u16string_view file);
CKWStr FolderOfFile(std::u16string_view file);

// Versions "5.1.0.3" compared by numeric field (a missing field counts 0): <0, 0, >0.
int CompareVersions(std::u16string_view a, std::u16string_view b);

// The modification time of file in ISO 8601 UTC ("2026-12-12T15:38:27Z"); empty when it is missing.
CKWStr FileTimeStamp(const CKWStr& file);
bool FileExists(const CKWStr& file);
// Whether anything at all bears the name: a file, a folder, or a link, even one that leads nowhere.
bool NameTaken(const CKWStr& path);
// Why a project file cannot be written at file (a dictionary name), checked before anything changes:
// its folder missing or not writable, its name too long, or something other than a file in its place.
std::optional<const char16_t*> ProjectFileProblem(const CKWStr& file);
bool FolderExists(const CKWStr& folder);

// "ProjSeries" and "ProjDir" as the project file holds them; empty when it cannot be read.
struct KWProjectFileAttributes {
    CKWStr series;
    CKWStr folder;
};
KWProjectFileAttributes ReadProjectFileAttributes(const CKWStr& file);

} // namespace kwproject
