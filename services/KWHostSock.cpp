/*
 * Holds the host component's sock in one global pointer and routes host sends through the bus
 * client, answering kKWUnknown while none is set.
 */
#include "KWHostSock.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"

namespace {

CKWSock* g_host = nullptr;

} // namespace

CKWSock* KWHostSock() { return g_host; }
void SetKWHostSock(CKWSock* sock) { g_host = sock; }

int32_t SendAsHost(const char16_t* command, const char16_t* arguments, CKWStr* result, int32_t projectId) {
    if (g_host == nullptr)
        return kKWUnknown;
    // A result pointer selects the request that fills in a result text; without one the plain send
    // is used.
    return result != nullptr ? SendForResult(g_host, command, arguments, result, projectId)
                             : Send(g_host, command, arguments, projectId);
}

int32_t SendLineAsHost(const char16_t* line, CKWStr* result, int32_t projectId) {
    return g_host != nullptr ? SendCommandLine(g_host, line, result, projectId) : kKWUnknown;
}
