// Memory read for the dump rows: as much of a range as can be read, the rest marked unreadable.
// Stopped, one "-data-read-memory-bytes" reads the range when all of it is readable; GDB refuses a
// range that runs into unreadable memory, so then the readable parts are found by halving the range
// at 1 KiB boundaries, never byte by byte. Running, the range is asked of the running board in reads
// of at most kMaxRunningReadBytes (LiveMemory.h), each whole or not at all.
#pragma once

#include "components/target/memory/MemoryRows.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kwtarget {

// A read of [address, address + count), whole or nothing.
using KWWholeRead = std::function<std::optional<std::vector<uint8_t>>(uint64_t address, uint64_t count)>;

// The range read through read: whole ranges and 1 KiB pages, split in halves at page boundaries
// while a read fails.
KWMemorySpan ReadByHalves(uint64_t address, uint64_t count, const KWWholeRead& read);
// The range from the target as it is now: stopped through GDB, running through the board; all of it
// unreadable without a target.
KWMemorySpan ReadSpan(uint64_t address, uint64_t count);

} // namespace kwtarget
