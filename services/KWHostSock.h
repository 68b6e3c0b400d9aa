// The host's own component as the layers below the host reach it: they send as the host without
// knowing the host. Set while the host component exists.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CKWSock;

CKWSock* KWHostSock();
void SetKWHostSock(CKWSock* sock);

// Sends as the host component, with a result text when one is asked for; -1 while there is none.
int32_t SendAsHost(const char16_t* command, const char16_t* arguments, CKWStr* result = nullptr,
                   int32_t projectId = 0);
// The same with a full command line "<name> <arguments>".
int32_t SendLineAsHost(const char16_t* line, CKWStr* result = nullptr, int32_t projectId = 0);
