// KWProject /Trust: the trust of project folders from command lines.
#pragma once

#include "services/KWCommandKit.h"

// "/Trust,<folder>" trusts a folder; "/Trust,/List" lists the trusted folders, one a line;
// "/Trust,/Revoke,<folder>" forgets one; "/Trust,/Check[,Build|Debug|Macro]" answers 0 when the request's
// project (0: the current one; none open: 0 too) may run what its folder holds, asking in the window,
// else -10 with the reason; "/Trust" alone answers "true" or "false" for the current project.
int32_t TrustForm(const KWCommandCall& call);
