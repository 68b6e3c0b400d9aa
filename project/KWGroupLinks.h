// The group links of \DB_Customize ("ProjectGroupLink", value "Data"): which group a project file was
// last saved in, one line per project file, "<project file>?<project name>?<group file>", newest first.
#pragma once

#include "core/KWStr.h"

#include <vector>

namespace kwlinks {

struct KWLinkedProject {
    CKWStr file;
    CKWStr name;
};

// After a save of groupFile: its old lines go, one line per project is put in front. A path holding
// "?" cannot be told apart in a line and is not linked.
void Update(const CKWStr& groupFile, const std::vector<KWLinkedProject>& projects);
// The group file of the first line naming projectFile whose group file still exists; with an empty
// projectFile the first line whose group file exists. Empty when there is none.
CKWStr GroupOf(const CKWStr& projectFile);

} // namespace kwlinks
