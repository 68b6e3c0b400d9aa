// KWSearchFile.
#include "ProjectCommands.h"

#include "core/KWReturnCodes.h"

int32_t KWSearchFileCommand(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
