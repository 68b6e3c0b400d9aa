// Line numbers of list windows are 64-bit: a memory dump at one byte a row has 2^32 rows, more than a
// 32-bit count holds. Scripts see them as decimal texts.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <string>

// The whole of text as a decimal number (an optional '-'); fallback when it is empty, not entirely a
// number or beyond 64 bits.
inline int64_t ParseLineNumber(const char16_t* text, int64_t fallback) {
    if (text == nullptr || *text == 0)
        return fallback;
    const bool negative = *text == u'-';
    const char16_t* digit = negative ? text + 1 : text;
    if (*digit == 0)
        return fallback;
    uint64_t value = 0;
    for (; *digit != 0; ++digit) {
        if (*digit < u'0' || *digit > u'9' || value > (uint64_t(INT64_MAX) - (*digit - u'0')) / 10)
            return fallback;
        value = value * 10 + uint64_t(*digit - u'0');
    }
    return negative ? -int64_t(value) : int64_t(value);
}

// n in decimal.
inline CKWStr LineNumberText(int64_t n) { return CKWStr::FromUtf8(std::to_string(n)); }
