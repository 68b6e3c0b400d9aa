// What the disassembly knows of a program from its ELF file (32-bit, little-endian) without asking
// GDB: the code sections (allocated and executable), the functions' starts (the symbol table's
// functions, the Thumb bit cleared) and the mapping symbols that mark data ("$d", and "$t" or "$a"
// where code resumes), as the toolchain writes them around literal pools and tables inside code, and
// at the start of data sections (a vector table, constants) that a look at their rows may walk.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

struct KWCodeSection {
    uint32_t start = 0;
    uint32_t size = 0;
    uint64_t End() const { return uint64_t(start) + size; }
};

// A function of the symbol table: its name, its value (the Thumb bit as the file has it) and whether it
// is local to its file (static in C).
struct KWFunctionSymbol {
    std::string name;
    uint32_t value = 0;
    bool local = false;
};

class KWProgramMap {
public:
    // From the file's bytes; an empty map for anything but such an ELF file.
    static KWProgramMap FromImage(std::string_view image);
    static KWProgramMap FromFile(const std::string& path);

    const std::vector<KWCodeSection>& Sections() const { return m_sections; }
    bool Empty() const { return m_sections.empty(); }
    // The lowest code address, and the rows over the code at 2 bytes a row (the span of the sections).
    uint32_t Lowest() const;
    uint64_t TotalRows() const;
    // The section holding address.
    const KWCodeSection* SectionOf(uint64_t address) const;
    // Every function symbol of the code, in the symbol table's order (a name may come more than once).
    const std::vector<KWFunctionSymbol>& FunctionSymbols() const { return m_functionSymbols; }
    // The function that starts at address; nothing when none does.
    const std::string* FunctionAt(uint64_t address) const;
    // Whether address lies in data marked so in an allocated section, with code or not (after a "$d"
    // and before the next code mark).
    bool IsData(uint64_t address) const;
    // Where the stretch of data or code holding address starts and ends: its mapping symbols, else its
    // allocated section's bounds; outside every such section the whole address space.
    uint64_t StretchStart(uint64_t address) const;
    uint64_t StretchEnd(uint64_t address) const;
    // The greatest place at or below address where an instruction or a data row is known to begin
    // (a section's start, a mapping symbol, a function's start); nothing when none lies there.
    std::optional<uint64_t> BoundaryAtOrBelow(uint64_t address) const;
    // The least such place at or above address, and below limit.
    std::optional<uint64_t> BoundaryWithin(uint64_t address, uint64_t limit) const;

private:
    // The allocated section holding address, with code or not.
    const KWCodeSection* AllocatedOf(uint64_t address) const;

    std::vector<KWCodeSection> m_sections;     // by address
    std::vector<KWCodeSection> m_dataSections; // allocated, not executable
    std::map<uint32_t, std::string> m_functions;
    std::vector<KWFunctionSymbol> m_functionSymbols;
    std::map<uint32_t, bool> m_marks;          // mapping symbols in allocated sections: true for data
    std::vector<uint32_t> m_boundaries;        // sorted: section starts, marks, function starts
};

} // namespace kwtarget
