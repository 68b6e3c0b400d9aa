// The disassembly's search (KWSEARCHDISASM): the first instruction or data row whose code bytes or
// instruction text, as its row shows them ("<bytes>|<instruction>"), contains a text, from the start
// of a range up to its end (inclusive), or with up from its end down to its start. It runs as the one
// search of the component (CSearchProgress): its progress is the bytes passed, and a cancel ends it
// between two reads of GDB.
#pragma once

#include "components/target/disasm/DisasmCache.h"

#include <cstdint>
#include <string>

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
KWCodeSearchOutcome SearchCode(const KWCodeSearch& search, CDisasmCache& cache, const KWDisassembler& gdb);

} // namespace kwtarget
