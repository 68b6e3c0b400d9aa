// The open project group as the projects see it: its project list (\DB_ProjGrp\ProjectList, one key
// per project with "File" relative to the group folder "Dir"), whether it is modified or temporary, and
// a new group for a project opened or created alone. Group files, their settings and links are the
// groups' own matter.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

namespace kwgroup {

int32_t GroupKey();
// The group's file; empty for a group never written.
CKWStr& GroupFile();
// Whether the group key is marked modified and lists projects.
bool ChangedWithProjects();
bool IsModified();
bool IsTemporary();

// Adds or updates the project's entry; its file relative to the group folder, else absolute.
void AddProject(const CKWStr& name, const CKWStr& projectFile);
void RemoveProject(const CKWStr& name);

// The group made for a project opened or created alone: temporary ("TempGrp" 1) and unchanged.
void MarkTemporary();
// Empties the group keys, forgets the group file and makes folder the group's folder.
void StartNew(const CKWStr& folder);
void SetFolder(const CKWStr& folder);

// "SystemCodePage" (and "CodePage" when missing) of the group: the system's multibyte code page.
void WriteCodePages();

} // namespace kwgroup
