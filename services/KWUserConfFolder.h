// The user's own configuration folder: "Conf" in the user folder ("UserDir" of \DB_APP), where the
// customisation file, the command history and SYSTEM's log live. File names are case-sensitive here,
// so an earlier "conf" beside it would be a second folder: at start-up the folders whose names differ
// from it only in case are merged into it.
#pragma once

#include "core/KWStr.h"

#include <string_view>
#include <vector>

namespace kwuserconf {

inline constexpr char16_t kFolderName[] = u"Conf";

// "<UserDir>/Conf".
CKWStr Folder();
// The file name in the folder: "<UserDir>/Conf/<name>".
CKWStr FileIn(std::u16string_view userDir, std::u16string_view name);

// Moves what the folders below userDir named like "Conf" in another case hold into "Conf" (a variant
// alone is renamed). A file already in "Conf" is replaced only by a newer one; an older one joins it as
// "<name>.older" ("<name>.older2" and on when that is taken; left where it was past "<name>.older99"). Folders in both are merged the same
// way, and a variant emptied goes. Links are moved as links, never followed. One line per entry moved
// or left, for the log.
std::vector<CKWStr> MergeCaseVariants(const CKWStr& userDir);

} // namespace kwuserconf
