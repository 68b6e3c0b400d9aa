// The history's file "CommandLog.txt": where it is, reading it and writing it back.
#pragma once

#include "core/KWStr.h"

class CKWCmdHistory;

namespace kwcmdhistory {

// The first of "<userDir>Conf/", "<documents>/Corvane/KWX5/Conf/" and "<documents>/Ostrell/KWX5/Conf/"
// that holds CommandLog.txt; the first when none does. Only absolute folders (beginning with "/") count;
// userDir may lack its trailing "/". Empty when no folder counts.
CKWStr FindFile(const CKWStr& userDir, const CKWStr& documents);
// Appends the file's lines in order (UTF-8; a byte-order mark, CRs and empty lines dropped), then trims
// to the limit from the oldest end. False when the file cannot be read (the history stays as it was).
bool Load(const CKWStr& file, CKWCmdHistory& history);
// Writes every line, oldest first, as UTF-8 with a byte-order mark, one per line, replacing the file
// whole (its folder made when missing). False when it cannot be written; the old file then stays.
bool Save(const CKWStr& file, const CKWCmdHistory& history);

} // namespace kwcmdhistory
