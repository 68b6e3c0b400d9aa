// The well-known folders (Project, ProjectGroup, User, Appdata, MyAppdata, Install, Bin, CCBin,
// CCInclude, CCLib) and the definition string of installation folders.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>

// The folder of that name for the project of the request, as stored (nothing for an unknown name).
std::optional<CKWStr> WellKnownFolder(const char16_t* name, int32_t projectId);
// The "ProjDir" of the request's project (0: the current one), empty when there is none.
CKWStr ProjectDir(int32_t projectId);
// The key of the project's folder groups (made when missing); 0 without project settings.
int32_t FolderGroupsKey(int32_t projectId);
// The folder remembered as group for the project. A "$$$<folder>" value names a well-known folder: it
// is resolved on first read and replaced by the path it found. Without project settings: the project
// group's folder, else the user folder.
CKWStr FolderGroup(const char16_t* group, int32_t projectId);
// The user's desktop: the XDG desktop folder when it is there, else the home folder.
CKWStr DesktopFolder();
// "$(Install)=<folder>;$(Bin)=...;...;$(Desktop)=<folder>": pairs the package installer replaces in order.
CKWStr InstallFolderDefinition();
