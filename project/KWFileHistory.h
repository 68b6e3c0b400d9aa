// The recently used files of \DB_Customize ("ProjectFileHistory", "ProjectGroupFileHistory": value
// "Data", lines joined by a line feed, oldest first, most recent last, at most 20) and the last project
// ("LastProject").
#pragma once

#include "core/KWStr.h"

#include <vector>

namespace kwhistory {

inline constexpr int kMaxEntries = 20;
inline constexpr char16_t kProjectFiles[] = u"ProjectFileHistory";
inline constexpr char16_t kGroupFiles[] = u"ProjectGroupFileHistory";

// The list's files; entries that are not absolute paths of existing files are left out.
std::vector<CKWStr> Files(const char16_t* list);
// Moves file to the end of the list (the same path is kept once) and keeps the newest 20; entries that
// are not absolute paths of existing files are dropped, and such a file is not added.
void Add(const char16_t* list, const CKWStr& file);

// Called after a list changed (the menus' recent-file popups follow it).
void SetObserver(void (*changed)());

// The project file used last; empty when none was, or it no longer exists.
CKWStr LastProject();
void SetLastProject(const CKWStr& file);

} // namespace kwhistory
