// KWBuild.so: the build component, added to the bus as a component library.
#include "BuildSock.h"

#include "core/KWComponentLibrary.h"

KW_COMPONENT_LIBRARY(CBuildSock)
