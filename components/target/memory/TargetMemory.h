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

// Bytes at an address: a block GDB read, a piece of a file to load.
struct KWMemoryPiece {
    uint64_t address = 0;
    KWBytes bytes;
};

// The largest range one request reads.
inline constexpr uint64_t kMaxReadBytes = 16u << 20;
// The most bytes one MI command reads or writes: GDB and the board move that much well within the
// answer limit (a write of a few hundred KiB would not be), and the loop and Esc get their turns
// between the pieces.
inline constexpr uint64_t kMemoryPieceBytes = 64u << 10;

// The blocks of a "-data-read-memory-bytes" answer as GDB gives them ("begin" is where a block starts;
// "offset" only tells how far that lies from the address asked), in the answer's order; nothing when
// one is malformed.
std::optional<std::vector<KWMemoryPiece>> BlocksOf(const kwmi::Value& results);

// The MI command that reads [address, address + count), and the byte after it where there is one:
// GDB, narrowing a read that runs into unreadable memory down to what it can read, answers one byte
// more than it read, whatever its buffer held there. Only a block reaching past the range shows that
// the range's own last byte was read.
std::string ReadMemoryRequest(uint64_t address, uint64_t count);
// The bytes of [address, address + count) in the results of ReadMemoryRequest(address, count); nothing
// unless its blocks cover the whole range. The last byte of a block that stops short of the end asked
// is not taken as read.
std::optional<KWBytes> ContentsCovering(const kwmi::Value& results, uint64_t address, uint64_t count);

// The refusal of a range that runs past 0xFFFFFFFF: "<text> 0x<start>".
std::u16string PastTheEnd(uint64_t address);
// The refusal of a range that cannot be read whole: "<text> 0x<first>-0x<last>", or PastTheEnd's.
std::u16string UnreadableRange(uint64_t address, uint64_t count);

// Reads the range from the stopped target, piece by piece; nothing with a translated reason in error.
std::optional<KWBytes> ReadMemory(uint64_t address, uint64_t count, std::u16string& error);
// Writes bytes at address, piece by piece, after checking that the range can be read: the board
// ignores writes to addresses where nothing is, and GDB reports them done. Answers how many bytes from
// address may have changed: all of them, or, when the write stopped part way (Esc, an error, the
// session lost), those written and the piece under way, with the translated reason in error.
uint64_t WriteMemory(uint64_t address, const KWBytes& bytes, std::u16string& error);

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
