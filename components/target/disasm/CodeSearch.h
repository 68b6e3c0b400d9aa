// The disassembly's search (KWSEARCHDISASM): the first instruction or data row whose code bytes and
// instruction text, as its row shows them ("<bytes> <instruction>"), contain a text, from the start
// of a range up to its end (inclusive), or with up from its end down to its start. It covers the
// program's code sections within the range (the disassembly a user means; a range without code is
// done at once), and keeps no more rows than the cache keeps. It runs as the one search of the
// component (CSearchProgress): its progress is the code's bytes passed; a cancel ends it between two
// rows, and Esc a wait for GDB.
#pragma once

#include "components/target/disasm/DisasmCache.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kwtarget {

struct KWCodeSearch {
    uint64_t start = 0;
    uint64_t end = 0;
    std::u16string text;
    bool matchCase = false;
    bool up = false;
};

struct KWCodeSearchOutcome {
    enum class Kind { Found, NotFound, Cancelled, Failed } kind = Kind::NotFound;
    uint32_t address = 0;   // Found: the row's address
    std::u16string content; // Found: the row's content
    std::u16string why;     // Failed
};

// The text a row is searched in.
std::u16string SearchedText(const KWAsmUnit& unit);
// The stretches of code the search walks, [first, last] each, in the order it walks them.
std::vector<std::pair<uint64_t, uint64_t>> SearchedSpans(const KWCodeSearch& search, const KWProgramMap& map);
KWCodeSearchOutcome SearchCode(const KWCodeSearch& search, CDisasmCache& cache, const KWDisassembler& gdb);

} // namespace kwtarget
