// The range operations of KWMemoryCtrl without the board: a range's checks, the bytes of a fill, the
// content of a saved range (binary, Intel HEX or text rows) and its file, and the bytes a file loads.
#pragma once

#include "components/target/memory/MemoryPieces.h"
#include "components/target/memory/MemoryRows.h"
#include "components/target/memory/TargetMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

// The most bytes one operation takes (a fill, a move, a save, a load).
inline constexpr uint64_t kMaxRangeBytes = kMaxReadBytes;

// The length of [start, end] (end inclusive); nothing with the translated reason when end lies before
// start, past 0xFFFFFFFF, or the range is longer than kMaxRangeBytes.
std::optional<uint64_t> RangeLength(uint64_t start, uint64_t end, std::u16string& error);

// count bytes of value repeated as width little-endian bytes, the last repetition cut short.
KWBytes FillBytes(uint64_t value, int width, uint64_t count);

struct KWSaveFormat {
    enum class Kind { Binary, IntelHex, Text } kind = Kind::Binary;
    KWDumpMode rows; // Text
};
// From "/BIN", "/HEX" or "<dump>,<radix>" as a memory window's mode takes them; nothing with the
// translated reason.
std::optional<KWSaveFormat> SaveFormatOf(std::u16string_view first, std::u16string_view second, std::u16string& error);
// The content of the file: the bytes, Intel HEX records, or the rows exactly as a memory window over
// the range shows them (MemoryRows.h), one a line.
std::string SavedContent(const KWSaveFormat& format, uint64_t address, const KWBytes& bytes);
// Writes content as the file at path, atomically; false with the translated reason, nothing written,
// when its folder is missing or the writing failed.
bool SaveRangeFile(const std::string& path, std::string_view content, std::u16string& error);

// What a file loads: an Intel HEX file (named ".hex", any case) at the addresses it gives, start
// unused; any other file's bytes at start. The whole file is checked first; nothing with the
// translated reason for a file that cannot be read, is empty, malformed or too large, or does not fit
// below 0xFFFFFFFF.
std::optional<std::vector<KWMemoryPiece>> LoadedPieces(const std::string& path, uint64_t start, std::u16string& error);

} // namespace kwtarget
