#include "WInfoCommand.h"

#include "core/KWReturnCodes.h"

int32_t WInfoCommand(CWatchCtrl&, const CKWStr&, CKWStr&) { return kKWUnknown; }
