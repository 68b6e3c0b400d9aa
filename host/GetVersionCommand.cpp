// KWGetVersion: the product's version text from the application values.
#include "HostCommands.h"
#include "KWVersionText.h"

#include "core/KWReturnCodes.h"

int32_t KWGetVersionCommand(int32_t, const char16_t*, CKWStr& result, int32_t, int32_t) {
    result = VersionText(ProductInfoOfDatabase());
    return kKWDone;
}
