// The disassembly's cache and its walk. Units (DisasmRows.h) are kept by address once they are known
// to begin where they do: decoded from a place where code or data is known to begin (a unit already
// kept, a section's start, a mapping symbol, a function's start), or from a short resync window before
// such a place whose instructions end exactly on it. Thumb code mixes 16- and 32-bit instructions, so
// a decode from a wrong half-word gives wrong rows: no walk starts at the program's start, and none
// starts at an address nobody vouches for.
//
// A fetch reads only the bytes of the rows it still needs (4 a row) and its resync windows. The cache
// is emptied by KWCACHECLEAR /DISASM, a load, every write the component makes and the session's end.
// It keeps a bounded number of units: past the bound the oldest decodes are dropped, never the units
// of the last page fetched, so a search through a large program does not pile them up. While the
// target runs, what the cache cannot answer is refused with the reason.
#pragma once

#include "components/target/disasm/DisasmRows.h"
#include "components/target/disasm/ProgramMap.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kwtarget {

// GDB's answer to DisassembleRequest(start, end); nothing with the translated reason in why.
using KWDisassembler = std::function<std::optional<kwmi::Value>(uint64_t start, uint64_t end, std::u16string& why)>;
// The text of a source file (its absolute name); nothing when it cannot be read.
using KWSourceReader = std::function<std::optional<std::u16string>(const std::string& file)>;

// The row a fetch is named by: an address, and optionally its type ('A', 'S', 'L') and number.
struct KWRowPlace {
    uint64_t address = 0;
    char16_t type = 0; // 0: the address's first row
    int sub = -1;      // -1: the first row of the type
};

class CDisasmCache {
public:
    // The most bytes a resync window reaches back before the place it must end on.
    static constexpr uint64_t kResyncBytes = 64;

    // The units kept before the oldest decodes are dropped: some thousand pages of a window.
    static constexpr std::size_t kKeptUnits = 32768;

    explicit CDisasmCache(std::size_t keptUnits = kKeptUnits) : m_keptUnits(keptUnits) {}
    static CDisasmCache& Instance();

    // A load of program (its ELF file; empty at the session's end): the cache emptied, the map read.
    void SetProgram(const std::string& elf);
    const KWProgramMap& Map() const { return m_map; }
    // Empties the units and the source texts read for them.
    void Clear();
    // Whether L and S rows are shown (KWSETDISASMMODE LABLESRCDISP); on at first.
    void ShowSource(bool shown) { m_sourceShown = shown; }
    bool SourceShown() const { return m_sourceShown; }

    // count rows from the named row on, or with back count rows ending with it (fewer at the start of
    // the code); nothing with the reason in why.
    std::optional<std::vector<KWDisasmRow>> Rows(const KWRowPlace& place, uint64_t count, bool back, const KWDisassembler& gdb,
                                                 const KWSourceReader& sources, std::u16string& why);
    // The unit holding address (the instruction it lies in, or the data row); nothing with why.
    std::optional<KWAsmUnit> UnitAt(uint64_t address, const KWDisassembler& gdb, std::u16string& why);
    // The unit after unit, within the code when unit lies in it; nothing at the end (why empty) or with why.
    std::optional<KWAsmUnit> UnitAfter(const KWAsmUnit& unit, const KWDisassembler& gdb, std::u16string& why);
    // Visits the units from the one holding from up to the one holding to (with up the other way round),
    // reading chunk bytes at a time, until visit answers false; false with why when a read failed.
    bool Walk(uint64_t from, uint64_t to, bool up, uint64_t chunk, const KWDisassembler& gdb,
              const std::function<bool(const KWAsmUnit&)>& visit, std::u16string& why);
    // How many units are kept.
    std::size_t Size() const { return m_units.size(); }

private:
    const KWAsmUnit* Find(uint64_t address) const;
    const KWAsmUnit* EndingAt(uint64_t address) const;
    // Decodes [start, end) from start, where a unit begins; the units, asking again past data GDB ran over.
    std::optional<std::vector<KWAsmUnit>> Decode(uint64_t start, uint64_t end, const KWDisassembler& gdb, std::u16string& why);
    void Store(std::vector<KWAsmUnit> units);
    // Drops the oldest decodes' units while more than the bound are kept.
    void Trim();
    // Makes the unit holding address known, reading ahead bytes more after it; false with why.
    bool Locate(uint64_t address, uint64_t ahead, const KWDisassembler& gdb, std::u16string& why);
    // Makes units before end known (end: where a kept unit begins), about need rows of them.
    bool FillBefore(uint64_t end, uint64_t need, const KWDisassembler& gdb, std::u16string& why);
    // Where the walk goes on after end, and where it stops going back from start: the code's bounds.
    std::optional<uint64_t> NextPlace(uint64_t end, bool inCode) const;
    std::optional<uint64_t> PreviousEnd(uint64_t start, bool inCode) const;
    std::vector<KWDisasmRow> RowsOfUnit(const KWAsmUnit& unit, const KWSourceReader& sources);
    const std::u16string* SourceLine(const std::string& file, int line, const KWSourceReader& sources);

    // A decode's span, for dropping its units when it is the oldest.
    struct Piece {
        uint32_t number;
        uint64_t start, end;
    };

    std::size_t m_keptUnits;
    KWProgramMap m_map;
    std::map<uint64_t, KWAsmUnit> m_units;
    std::deque<Piece> m_pieces; // oldest first
    uint32_t m_nextPiece = 1;
    std::pair<uint64_t, uint64_t> m_shown{0, 0}; // the last page fetched: [first unit, end of the last)
    std::map<std::string, std::optional<std::vector<std::u16string>>> m_sources;
    bool m_sourceShown = true;
};

// GDB's disassembly through the session: refused while the target is not stopped.
std::optional<kwmi::Value> DisassembleWithGdb(uint64_t start, uint64_t end, std::u16string& why);
// Source texts through the host's "GetFileText" in the project's files.
KWSourceReader ProjectSources(int32_t projectId);

} // namespace kwtarget
