// The handlers of the host component's own commands; the host command table registers them with the
// commands the lower layers serve (ServiceCommands.h, ProjectCommands.h).
#pragma once

#include "core/KWRequest.h"

// A command whose feature is not there yet: -1 with an empty result.
KWCmdHandlerFn KWNotBuiltCommand;
// KWDebug and KWCWin: done, nothing else.
KWCmdHandlerFn KWDoNothingCommand;

KWCmdHandlerFn KWDebugLayoutCommand;
KWCmdHandlerFn KWEditorKeywordCommand;
KWCmdHandlerFn KWEscKeyDownEventCommand;
KWCmdHandlerFn KWExitCommand;
KWCmdHandlerFn KWExtToolCommand;
KWCmdHandlerFn KWGetVersionCommand;
KWCmdHandlerFn KWGuiCommand;
KWCmdHandlerFn KWGuidCommand;
KWCmdHandlerFn KWHelpCommand;
KWCmdHandlerFn KWMainDlgCommand;
KWCmdHandlerFn KWMainPostCommand;
KWCmdHandlerFn KWOpenPDFCommand;
KWCmdHandlerFn KWPluginCommand;
KWCmdHandlerFn KWProcessMessageCommand;
KWCmdHandlerFn KWRunAppCommand;
KWCmdHandlerFn KWStartupIniCommand;
KWCmdHandlerFn KWSupportLogCommand;
KWCmdHandlerFn KWTimerEventCommand;
KWCmdHandlerFn KWWinCommand;
KWCmdHandlerFn KWXRunCommand;
KWCmdHandlerFn LinkHomepageCommand;
