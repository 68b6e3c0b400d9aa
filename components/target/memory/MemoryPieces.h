// The readable pieces of a range: GDB answers "-data-read-memory-bytes" over a range that runs into
// unreadable memory with the blocks it could read, which a search takes as they are instead of giving
// up on the whole range.
#pragma once

#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// The blocks of a "-data-read-memory-bytes" answer that lie inside [address, address + count), in
// address order; blocks outside it (GDB wrapping round the address space) are left out, and a malformed
// answer gives none.
std::vector<KWMemoryPiece> PiecesWithin(const kwmi::Value& results, uint64_t address, uint64_t count);

// Reads what can be read of the range from the stopped target: the pieces (none when nothing is
// readable), or nothing with the translated reason when the read could not be made at all (not
// stopped, Esc, the session lost). A range readable whole comes through a file in the user's private
// folder, removed at once; only one GDB cannot read whole is read as text, piece by piece.
std::optional<std::vector<KWMemoryPiece>> ReadReadablePieces(uint64_t address, uint64_t count, std::u16string& error);

} // namespace kwtarget
