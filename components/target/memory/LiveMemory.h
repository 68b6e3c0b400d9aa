// Memory read while the program runs: GDB cannot read then, so the board's emulator is asked
// directly, over its control socket in the user's private runtime folder (session/EmulatorControl.h),
// with its monitor's "xp" (the board's physical memory, which is all a Cortex-M has).
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The largest range one read of the running board takes.
inline constexpr uint64_t kMaxRunningReadBytes = 64u << 10;

// The bytes of [address, address + count) from the running board; nothing with a translated reason in
// error (not running, no control socket, the range not readable whole). One exchange with the emulator.
std::optional<KWBytes> ReadRunningMemory(uint64_t address, uint64_t count, std::u16string& error);

// The bytes of [address, address + count) in the monitor's dump of it in values of width bytes
// ("<address>: 0x<value> 0x<value> ..." a line, values in the board's order, little-endian); nothing
// unless the dump holds the whole range, line after line from address.
std::optional<KWBytes> DumpedBytes(std::string_view dump, uint64_t address, uint64_t count, int width);

} // namespace kwtarget
