#include "BreakTable.h"
