// KWDebug and KWCWin: registered for their callers, done without doing anything.
#include "HostCommands.h"

#include "core/KWReturnCodes.h"
#include "core/KWStr.h"

int32_t KWDoNothingCommand(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    result.Clear();
    return kKWDone;
}
