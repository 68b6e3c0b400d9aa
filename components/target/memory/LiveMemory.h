// Memory read while the program runs: GDB cannot read then, so the board's emulator is asked
// directly, over its control socket in the user's private runtime folder.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kwtarget {

// The bytes of [address, address + count) from the running board; nothing with a translated reason in
// error (not running, no control socket, the range not readable).
std::optional<KWBytes> ReadRunningMemory(uint64_t address, uint64_t count, std::u16string& error);

} // namespace kwtarget
