// The stand-in for the commands whose feature is not there yet: unknown, with an empty result.
#include "HostCommands.h"

#include "core/KWReturnCodes.h"
#include "core/KWStr.h"

int32_t KWNotBuiltCommand(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    result.Clear();
    return kKWUnknown;
}
