// Go as the menu and F5 mean it: with a session, the program runs on (as /Go); in Design the project
// is built first (make decides what is out of date), connected, and run to main when its debug options
// say so, the way a developer expects of the key. Building and connecting each check the project's
// folder is trusted; a failed build connects nothing and leaves the Build window saying why.
#pragma once

#include "core/KWStr.h"

#include <cstdint>

class CKWSock;
class CTargetControl;

// 0 once running; -10 with a translated message when the build, the connect or the run was refused.
int32_t StartDebugging(CTargetControl& control, CKWSock* sock, int32_t projectId, CKWStr& result);
