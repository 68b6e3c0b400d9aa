// A project's search path: the folders of the project value "SPath" (joined by tabs, in search order),
// kept parsed in the project record.
#pragma once

#include "KWProjectManager.h"

// Reads "SPath" of the project key into the record.
void LoadSearchPath(CKWProjectRecord& record);
