#include "DisasmRows.h"
