// The target's memory as the memory commands reach it: whole ranges read and written through GDB
// ("-data-read-memory-bytes", "-data-write-memory-bytes"), and the texts of values read. A range is
// read whole or not at all: GDB answers a range running into unreadable memory with what it could
// read, and a range past 0xFFFFFFFF with bytes from 0, and neither may pass for the range asked.
#pragma once

#include "components/target/protocol/MiRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

using KWBytes = std::vector<uint8_t>;

// The largest range one request reads.
inline constexpr uint64_t kMaxReadBytes = 16u << 20;

// The MI command that reads [address, address + count).
std::string ReadMemoryRequest(uint64_t address, uint64_t count);
// The bytes of [address, address + count) in "-data-read-memory-bytes"'s results; nothing unless its
// blocks cover the whole range.
std::optional<KWBytes> ContentsCovering(const kwmi::Value& results, uint64_t address, uint64_t count);

// The refusal of a range that cannot be read whole: "<text> 0x<first>-0x<last>".
std::u16string UnreadableRange(uint64_t address, uint64_t count);

// Reads the range from the stopped target; nothing with a translated reason in error.
std::optional<KWBytes> ReadMemory(uint64_t address, uint64_t count, std::u16string& error);
// Writes bytes at address, after checking that the range can be read: the board ignores writes to
// addresses where nothing is, and GDB reports them done.
bool WriteMemory(uint64_t address, const KWBytes& bytes, std::u16string& error);

// The little-endian value of width bytes at offset.
uint64_t ValueAt(const KWBytes& bytes, std::size_t offset, int width);
// value as width little-endian bytes.
KWBytes BytesOf(uint64_t value, int width);
// value as eight upper-case hexadecimal digits ("%08X"): addresses and words as rows and registers show them.
std::u16string HexWord(uint32_t value);
// The values of width bytes in bytes, upper-case hexadecimal as wide as their type, blank between them.
std::u16string HexValues(const KWBytes& bytes, int width);
// A float (4 bytes) or double (8 bytes) as decimal text that reads back to the same value.
std::u16string FloatText(const KWBytes& bytes);

} // namespace kwtarget
