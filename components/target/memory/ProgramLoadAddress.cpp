/*
 * Reads a whole file and scans its ELF32 little-endian header and program-header table for the
 * lowest physical address of a loadable segment that holds file bytes. ElfWord and ElfHalf decode
 * fields without checking bounds, so LowestLoadAddressIn checks the sizes before calling them.
 */
#include "components/target/memory/ProgramLoadAddress.h"

#include "core/KWFile.h"

#include <algorithm>

namespace {

constexpr uint32_t kLoadSegment = 1; // PT_LOAD

} // namespace

uint32_t ElfWord(std::string_view image, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(image[at + std::size_t(i)]);
    return value;
}

uint32_t ElfHalf(std::string_view image, std::size_t at) { return uint32_t(uint8_t(image[at])) | uint32_t(uint8_t(image[at + 1])) << 8; }

std::optional<uint32_t> LowestLoadAddressIn(std::string_view image) {
    // The ELF header: magic, 32-bit class (1), little-endian data (1); program headers at e_phoff.
    if (image.size() < 52 || image.substr(0, 4) != "\x7F" "ELF" || image[4] != 1 || image[5] != 1)
        return std::nullopt;
    // e_phoff, e_phentsize and e_phnum of the ELF32 header, held in 64 bits so that the bound test
    // below cannot overflow.
    const uint64_t table = ElfWord(image, 28), entrySize = ElfHalf(image, 42), entries = ElfHalf(image, 44);
    // An entry size of at least 32 keeps each entry's fields through p_filesz (offsets 16..19)
    // inside the table, and the whole table must end within the image.
    if (entrySize < 32 || table + entrySize * entries > image.size())
        return std::nullopt;
    std::optional<uint32_t> lowest;
    for (uint64_t i = 0; i < entries; ++i) {
        const std::size_t entry = std::size_t(table + i * entrySize);
        // p_type, p_offset, p_vaddr, p_paddr, p_filesz
        if (ElfWord(image, entry) != kLoadSegment || ElfWord(image, entry + 16) == 0)
            continue;
        // p_paddr, the physical address, not p_vaddr.
        const uint32_t address = ElfWord(image, entry + 12);
        lowest = lowest ? std::min(*lowest, address) : address;
    }
    return lowest;
}

std::optional<uint32_t> LowestLoadAddress(const std::string& path) {
    std::string image;
    // A failed read gives nothing.
    if (!ReadWholeFile(path, image, 256 << 20))
        return std::nullopt;
    return LowestLoadAddressIn(image);
}
