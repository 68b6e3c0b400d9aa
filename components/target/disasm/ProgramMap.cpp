/*
 * Builds the disassembly's map from the bytes of a 32-bit little-endian ELF file, reading its
 * section headers and symbol tables directly, and then answers lookups on that map. FromImage
 * fills, in order, the sorted code and data section lists, the mapping marks and function starts,
 * and last the merged boundary list; the const queries only read these. IsData, StretchStart and
 * StretchEnd first find the allocated section holding an address through AllocatedOf, then narrow
 * the answer with the nearest mark. A header of another kind, or a section table outside the
 * image, gives an empty map.
 */
#include "components/target/disasm/ProgramMap.h"

#include "components/target/memory/ProgramLoadAddress.h"

#include "core/KWFile.h"

#include <algorithm>

namespace kwtarget {

namespace {

constexpr uint32_t kSymbolTable = 2;   // SHT_SYMTAB
constexpr uint32_t kAllocated = 0x2;   // SHF_ALLOC
constexpr uint32_t kExecutable = 0x4;  // SHF_EXECINSTR
constexpr uint32_t kFunction = 2;      // STT_FUNC
constexpr uint32_t kLocal = 0;         // STB_LOCAL
// Size of an ELF32 section header and of an ELF32 symbol entry; a larger declared section entry
// size is accepted and its extra bytes are ignored.
constexpr std::size_t kSectionEntry = 40;
constexpr std::size_t kSymbolEntry = 16;

// The section header fields in their file order, from sh_type at offset 4 through sh_link at
// offset 24.
struct Section {
    uint32_t type, flags, address, offset, size, link;
};

// Compares size with the room left after offset rather than adding the two, so a huge offset or
// size cannot wrap around.
bool Within(std::string_view image, uint64_t offset, uint64_t size) { return offset <= image.size() && size <= image.size() - offset; }

// The NUL-terminated name at offset of a string table; empty when it runs outside.
std::string_view NameAt(std::string_view image, const Section& strings, uint32_t offset) {
    // An offset at or past the table's end, or a table outside the image, gives the empty name.
    if (offset >= strings.size || !Within(image, strings.offset, strings.size))
        return {};
    const std::string_view table = image.substr(strings.offset, strings.size);
    // A table with no NUL after offset also gives the empty name, so a name is never read past its
    // table.
    const std::size_t end = table.find('\0', offset);
    return end == std::string_view::npos ? std::string_view() : table.substr(offset, end - offset);
}

// "$d", "$t", "$a", or one of them with a suffix after "." ("$d.realdata"); nothing for other names.
std::optional<bool> MappingSymbol(std::string_view name) {
    // Accepts only a two-character name or one whose third character is '.', so "$dx" and "$" are
    // not marks.
    if (name.size() < 2 || name[0] != '$' || (name.size() > 2 && name[2] != '.'))
        return std::nullopt;
    if (name[1] == 'd')
        return true;
    if (name[1] == 't' || name[1] == 'a')
        return false;
    return std::nullopt;
}

} // namespace

KWProgramMap KWProgramMap::FromImage(std::string_view image) {
    KWProgramMap map;
    // Needs the 52-byte ELF32 header, the magic, class 1 (32-bit) and data encoding 1
    // (little-endian).
    if (image.size() < 52 || image.substr(0, 4) != "\x7F" "ELF" || image[4] != 1 || image[5] != 1)
        return map;
    // The section table's file offset (e_shoff), entry size (e_shentsize) and entry count
    // (e_shnum) from the ELF header.
    const uint64_t table = ElfWord(image, 32), entrySize = ElfHalf(image, 46), entries = ElfHalf(image, 48);
    // The whole table must lie in the image; the product is taken in 64 bits, so every header read
    // below stays inside it.
    if (entrySize < kSectionEntry || !Within(image, table, entrySize * entries))
        return map;
    std::vector<Section> sections;
    for (uint64_t i = 0; i < entries; ++i) {
        const std::size_t at = std::size_t(table + i * entrySize);
        sections.push_back({ElfWord(image, at + 4), ElfWord(image, at + 8), ElfWord(image, at + 12), ElfWord(image, at + 16),
                            ElfWord(image, at + 20), ElfWord(image, at + 24)});
    }
    std::vector<bool> allocated(sections.size());
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        // A section of size zero counts as unallocated, so neither the lists nor its symbols use
        // it.
        allocated[i] = (section.flags & kAllocated) != 0 && section.size != 0;
        if (allocated[i])
            ((section.flags & kExecutable) != 0 ? map.m_sections : map.m_dataSections).push_back({section.address, section.size});
    }
    // Both lists are sorted by start; Lowest relies on the first code section being the lowest.
    for (std::vector<KWCodeSection>* list : {&map.m_sections, &map.m_dataSections})
        std::sort(list->begin(), list->end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (const Section& symbols : sections) {
        // A symbol table's sh_link names its string table; a table with an out-of-range link or
        // bytes outside the image is skipped.
        if (symbols.type != kSymbolTable || symbols.link >= sections.size() || !Within(image, symbols.offset, symbols.size))
            continue;
        const Section& strings = sections[symbols.link];
        // A trailing partial entry shorter than 16 bytes is ignored.
        for (uint64_t at = symbols.offset; at + kSymbolEntry <= uint64_t(symbols.offset) + symbols.size; at += kSymbolEntry) {
            const uint32_t value = ElfWord(image, std::size_t(at + 4));
            // The symbol type is the low nibble of st_info; the binding, read below, is the high
            // nibble.
            const uint32_t type = uint8_t(image[std::size_t(at + 12)]) & 0xF;
            const uint32_t index = ElfHalf(image, std::size_t(at + 14));
            // Symbols whose st_shndx is beyond the section count, or names an unallocated section,
            // are dropped before their names are read.
            if (index >= sections.size() || !allocated[index])
                continue;
            const std::string_view name = NameAt(image, strings, ElfWord(image, std::size_t(at)));
            // Mapping symbols are tested first, so "$t" or "$d" never becomes a function; two
            // marks at one address leave the later one.
            if (const std::optional<bool> data = MappingSymbol(name))
                map.m_marks[value] = *data;
            else if (type == kFunction && !name.empty() && (sections[index].flags & kExecutable) != 0) {
                // The Thumb bit is cleared in the key, e.g. a value of 0x8001 starts a function at
                // 0x8000; emplace keeps the first name seen at an address.
                map.m_functions.emplace(value & ~1u, std::string(name));
                map.m_functionSymbols.push_back({std::string(name), value, (uint8_t(image[std::size_t(at + 12)]) >> 4) == kLocal});
            }
        }
    }
    // Only code section starts become boundaries; data section starts do not.
    for (const KWCodeSection& section : map.m_sections)
        map.m_boundaries.push_back(section.start);
    for (const auto& [address, data] : map.m_marks)
        map.m_boundaries.push_back(address);
    for (const auto& [address, name] : map.m_functions)
        map.m_boundaries.push_back(address);
    // Sorted and deduplicated so that the binary searches of BoundaryAtOrBelow and BoundaryWithin
    // hold.
    std::sort(map.m_boundaries.begin(), map.m_boundaries.end());
    map.m_boundaries.erase(std::unique(map.m_boundaries.begin(), map.m_boundaries.end()), map.m_boundaries.end());
    return map;
}

KWProgramMap KWProgramMap::FromFile(const std::string& path) {
    std::string image;
    // An empty path or a failed read gives the empty map.
    if (path.empty() || !ReadWholeFile(path, image, 256 << 20))
        return {};
    return FromImage(image);
}

uint32_t KWProgramMap::Lowest() const { return m_sections.empty() ? 0 : m_sections.front().start; }

uint64_t KWProgramMap::TotalRows() const {
    if (m_sections.empty())
        return 0;
    uint64_t end = 0;
    for (const KWCodeSection& section : m_sections)
        end = std::max(end, section.End());
    // Counts across gaps between sections and rounds an odd span up: Lowest 0x1000 and a highest
    // end of 0x1005 give (5 + 1) / 2 = 3 rows.
    return (end - Lowest() + 1) / 2;
}

const KWCodeSection* KWProgramMap::SectionOf(uint64_t address) const {
    for (const KWCodeSection& section : m_sections)
        if (address >= section.start && address < section.End())
            return &section;
    return nullptr;
}

const std::string* KWProgramMap::FunctionAt(uint64_t address) const {
    const auto found = m_functions.find(uint32_t(address));
    // The lookup uses the truncated address, so the range test makes an address above 32 bits miss
    // instead of matching its low 32 bits.
    return found != m_functions.end() && address <= UINT32_MAX ? &found->second : nullptr;
}

// Code sections are searched before data sections.
const KWCodeSection* KWProgramMap::AllocatedOf(uint64_t address) const {
    if (const KWCodeSection* code = SectionOf(address))
        return code;
    for (const KWCodeSection& section : m_dataSections)
        if (address >= section.start && address < section.End())
            return &section;
    return nullptr;
}

bool KWProgramMap::IsData(uint64_t address) const {
    const KWCodeSection* section = AllocatedOf(address);
    if (section == nullptr)
        return false;
    // upper_bound then one step back finds the last mark at or below address.
    auto mark = m_marks.upper_bound(uint32_t(address));
    if (mark == m_marks.begin())
        return false;
    --mark;
    // A mark below the section's start belongs to an earlier stretch, so the section's unmarked
    // beginning counts as code.
    return mark->first >= section->start && mark->second;
}

uint64_t KWProgramMap::StretchStart(uint64_t address) const {
    const KWCodeSection* section = AllocatedOf(address);
    if (section == nullptr)
        return 0;
    // The stretch starts at the nearest mark of either kind, clamped to the section's start.
    auto mark = m_marks.upper_bound(uint32_t(address));
    if (mark == m_marks.begin())
        return section->start;
    --mark;
    return std::max<uint64_t>(mark->first, section->start);
}

uint64_t KWProgramMap::StretchEnd(uint64_t address) const {
    const KWCodeSection* section = AllocatedOf(address);
    // Outside every allocated section the stretch ends at 2^32, the end of the 32-bit space,
    // matching StretchStart's 0.
    if (section == nullptr)
        return uint64_t(1) << 32;
    // The stretch ends at the next mark above address, clamped to the section's end.
    const auto mark = m_marks.upper_bound(uint32_t(address));
    return mark == m_marks.end() ? section->End() : std::min<uint64_t>(mark->first, section->End());
}

std::optional<uint64_t> KWProgramMap::BoundaryAtOrBelow(uint64_t address) const {
    // With boundaries {0x100, 0x200}: 0x1FF gives 0x100, 0x200 gives 0x200 and 0xFF gives nothing.
    auto found = std::upper_bound(m_boundaries.begin(), m_boundaries.end(), address);
    if (found == m_boundaries.begin())
        return std::nullopt;
    return *--found;
}

std::optional<uint64_t> KWProgramMap::BoundaryWithin(uint64_t address, uint64_t limit) const {
    // The first boundary at or above address; limit itself is excluded.
    const auto found = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), address);
    if (found == m_boundaries.end() || *found >= limit)
        return std::nullopt;
    return *found;
}

} // namespace kwtarget
