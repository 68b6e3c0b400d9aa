// The host commands served by the project layer; the host's command table registers them.
#pragma once

#include "core/KWRequest.h"

KWCmdHandlerFn KWPathMacroCommand;
KWCmdHandlerFn KWProjectCommand;
KWCmdHandlerFn KWProjectGroupCommand;
KWCmdHandlerFn KWMainMenuOpenProjectCommand;
KWCmdHandlerFn KWPrjSrcFileCommand;
KWCmdHandlerFn KWSearchPathCommand;
KWCmdHandlerFn KWSpathCommand;
KWCmdHandlerFn KWSpathcCommand;
KWCmdHandlerFn KWSearchFileCommand;
KWCmdHandlerFn KWStdFileExtCommand;
KWCmdHandlerFn KWFileEncodeCommand;
KWCmdHandlerFn KWSampleFileCommand;
