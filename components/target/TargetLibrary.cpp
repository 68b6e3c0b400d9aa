// KWTarget.so: the target component, added to the bus as a component library.
#include "components/target/TargetSock.h"

#include "core/KWComponentLibrary.h"

KW_COMPONENT_LIBRARY(CTargetSock)
