// The display range of an array node: the first and last index the user typed, checked against the
// array's length.
#pragma once

#include "WatchDialogs.h"

#include <cstdint>
#include <optional>
#include <utility>

// [first, end) of the children to show; none when the texts are not indices (hexadecimal when hex),
// the first lies after the last, or the last lies past the array's end.
std::optional<std::pair<int64_t, int64_t>> ParseDisplayRange(const KWTypedRange& typed, int64_t length,
                                                             bool hex);
// The texts the dialog starts with: the range shown now, else the whole array.
KWTypedRange ShownRange(const std::optional<std::pair<int64_t, int64_t>>& range, int64_t length, bool hex);
