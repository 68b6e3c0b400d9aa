// KWSearchPath, SPATH and SPATHC.
#include "ProjectCommands.h"

#include "core/KWReturnCodes.h"

int32_t KWSearchPathCommand(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
int32_t KWSpathCommand(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
int32_t KWSpathcCommand(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
