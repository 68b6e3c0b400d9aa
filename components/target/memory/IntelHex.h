// Intel HEX files of memory ranges. Written: data records of 16 bytes, an extended linear address
// record (type 04) wherever the upper 16 bits change, the end record. Read: data (00), end of file (01),
// extended segment (02) and extended linear (04) addresses; the start addresses (03, 05), which tools
// put in images of programs, are taken and left unused. Every record's checksum is checked, and a
// malformed file is refused naming its first bad line.
#pragma once

#include "components/target/memory/MemoryPieces.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

std::string IntelHexText(uint64_t address, const KWBytes& bytes);

// The file's bytes as pieces at their addresses, neighbours joined, in address order; nothing with
// the translated reason (and the line) in error. Bytes given twice, past 0xFFFFFFFF or more than
// maxBytes in all are refused too.
std::optional<std::vector<KWMemoryPiece>> ReadIntelHex(std::string_view text, uint64_t maxBytes, std::u16string& error);

} // namespace kwtarget
