// Line numbers of list windows are 64-bit: a memory dump at one byte a row has 2^32 rows, more than a
// 32-bit count holds. Scripts see them as decimal texts, read back by WholeInt64 (core/KWWholeNumbers.h).
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string>

// n in decimal.
inline CKWStr LineNumberText(int64_t n) { return CKWStr::FromUtf8(std::to_string(n)); }
