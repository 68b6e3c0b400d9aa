// The host commands served by the shared services; the host's command table registers them.
#pragma once

#include "core/KWRequest.h"

KWCmdHandlerFn KWDBCommand;
KWCmdHandlerFn KWFolderCommand;
KWCmdHandlerFn KWMsgBoxCommand;
KWCmdHandlerFn KWStrCommand;
