// The timer and message-pump services offered in the callback registry: "KWProcessMessages",
// "KWAddTimerEvent", "KWDeleteTimerEvent", "KWCheckEscKey" and "KWProcessMessageBreak".
#pragma once

void RegisterTimerCallbacks();
