// Being built: answers as a command that is not there yet.
#include "HostCommands.h"

int32_t KWExtToolCommand(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWNotBuiltCommand(number, arguments, result, projectId, requester);
}
