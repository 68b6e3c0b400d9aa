#include "KWSearchPath.h"

void LoadSearchPath(CKWProjectRecord&) {}
