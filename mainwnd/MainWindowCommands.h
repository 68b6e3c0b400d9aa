// The host commands served by the main window's layer; the host's command table registers them.
#pragma once

#include "core/KWRequest.h"

KWCmdHandlerFn KWMainMenuCommand;
KWCmdHandlerFn KWToolBarCommand;
KWCmdHandlerFn KWToolBarImageCommand;
KWCmdHandlerFn KWSetMainTitleCommand;
KWCmdHandlerFn KWStatusBarCommand;
KWCmdHandlerFn KWWinPerspectiveCommand;
KWCmdHandlerFn KWShortcutCommand;
KWCmdHandlerFn KWFontCommand;
