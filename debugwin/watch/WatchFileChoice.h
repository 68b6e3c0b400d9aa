// The file dialogs of the watch window (".wat" watch files, ".csv" comment lists): they start in the
// project's folder group "FilePath" and store the chosen file's folder back there.
#pragma once

#include "core/KWStr.h"

// The chosen file; empty when cancelled or where no dialog can be shown. filter as the prompt takes it
// ("<description>|<pattern>"), extension without its dot.
CKWStr AskWatchFile(bool save, const CKWStr& filter, const char16_t* extension);
