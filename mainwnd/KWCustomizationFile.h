// The user's customisation file "<UserDir>Conf/KWX5Customize_<UserName>.conf": \DB_Customize in the
// tree database's XML, read at start-up and written back (atomically) at the end and on "save all". The
// settings the user made (file histories, the last project, shortcuts, fonts, toolbars ...) live there.
#pragma once

#include "core/KWStr.h"

namespace kwcustomize {

// The file of this user; ".../Conf/" below "UserDir".
CKWStr FilePath();
// The same file where the product's former maker kept it, read when ours does not exist yet.
CKWStr FormerFilePath();

// Reads the file into an emptied \DB_Customize (the former location when ours is missing) and gives
// WindowToolBar its defaults when it has none. A file that does not load is kept as "<file>.bad"
// before anything can overwrite it, \DB_Customize stays empty, and the answer is the message to show;
// empty otherwise.
CKWStr Load();
// Writes \DB_Customize to the file, making its folder when missing; false when it cannot be written
// (the old file is left as it was).
bool Save();

} // namespace kwcustomize
