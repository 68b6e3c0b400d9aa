// KWMsgLog.so: the message log component, added to the bus as a component library.
#include "MsgLogSock.h"

#include "core/KWComponentLibrary.h"

KW_COMPONENT_LIBRARY(CMsgLogSock)
