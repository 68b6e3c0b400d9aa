#include "TargetSock.h"

#include "core/KWReturnCodes.h"

CTargetSock::CTargetSock() : CKWSock(u"KWTarget") {}

CTargetSock::~CTargetSock() = default;

void CTargetSock::Attach() {}

void CTargetSock::Detach() {}

int32_t CTargetSock::Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) { return kKWUnknown; }
