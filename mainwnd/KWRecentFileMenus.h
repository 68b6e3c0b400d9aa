// The File menu's recent-file popups, "FileRecentProject" and "FileRecentGroup", filled from the file
// histories, newest first: one item per file, picking it sends KWMainMenuOpenProject with the file. The
// disabled "None" item of the menu file stands in while a history is empty.
#pragma once

void RefillRecentFileMenus();
