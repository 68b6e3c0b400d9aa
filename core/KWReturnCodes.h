// The return codes that commands answer with, the bus's own commands included. A command answers
// done, unknown or refused unless its usage says it answers something else on purpose (a button
// index, an id, a number read from a value), so callers test "< 0" for failure.
#pragma once

#include <cstdint>

// The request was carried out.
inline constexpr int32_t kKWDone = 0;
// Nobody serves the command, the sub-command is not known, or there is no bus.
inline constexpr int32_t kKWUnknown = -1;
// The request cannot be carried out: a missing or malformed argument, a key or file that is not there.
inline constexpr int32_t kKWRefused = -10;
