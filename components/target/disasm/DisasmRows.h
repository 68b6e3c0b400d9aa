// The disassembly's rows as the windows show them. Each instruction or data item of the code is a unit
// (an "A" row); before it may come the "L" row of a function that starts there and the "S" rows of the
// source line that begins there, in that order. A row's content has columns at "|", the first (the
// window's mark column) empty:
//   A  "|<address %08X>|<code bytes in memory order, upper-case hex>|<instruction>"
//   L  "|<function>:"
//   S  "|<line number>: <source text, tabs expanded to 4>"
// The instruction is the mnemonic, blanks up to column 8, then the operands as GDB writes them with
// its symbol comments ("bl      0x56 <add>"). Data inside code (a literal pool, a table) is cut into
// rows of 4 bytes from its start, "|...|<bytes>|.word   0x%08x", a shorter last one ".short" or ".byte",
// as objdump shows it: GDB would disassemble those bytes as instructions.
#pragma once

#include "components/target/disasm/ProgramMap.h"
#include "components/target/protocol/MiRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

// Whether the source line of a unit begins at it: GDB starts a new group of its answer at each line,
// except that an answer's first group begins wherever the answer was asked to begin.
enum class KWLineStart { No, Yes, Unknown };

struct KWAsmUnit {
    uint32_t address = 0;
    uint32_t length = 0;
    std::vector<uint8_t> bytes;
    std::u16string instruction; // as shown
    bool data = false;
    std::string file; // the source's absolute name; empty when none is known
    int line = 0;
    KWLineStart lineStart = KWLineStart::No;
    uint32_t piece = 0; // the cache's number of the decode that kept it
    uint64_t End() const { return uint64_t(address) + length; }
};

// The MI command that disassembles the instructions beginning in [start, end), with their bytes and
// source lines.
std::string DisassembleRequest(uint64_t start, uint64_t end);

// The units of an answer to DisassembleRequest(start, end), in address order: GDB's instructions where
// map has code, data rows where it has data (whole rows only, their bytes taken from what GDB
// disassembled over them). restart: where the answer cannot be trusted any more, because GDB's
// instructions ran over the end of data into the code after it, or because the answer came without
// source lines and reaches a function's start (that code must be asked for again from there); nothing
// when the whole answer holds. Nothing for a malformed answer.
struct KWDisassembly {
    std::vector<KWAsmUnit> units;
    std::optional<uint64_t> restart;
};
std::optional<KWDisassembly> UnitsOf(const kwmi::Value& results, uint64_t start, const KWProgramMap& map);

// GDB's instruction text as rows show it: the mnemonic padded to 8 columns, the rest's tabs made blanks.
std::u16string InstructionText(std::string_view gdb);
// The text without GDB's symbol comments ("<main+4>").
std::u16string WithoutSymbols(std::u16string_view instruction);
// The bytes as the code column shows them.
std::u16string CodeBytes(const std::vector<uint8_t>& bytes);
// The text of a data row of 1, 2 or 4 bytes (".word   0x20000000").
std::u16string DataText(const std::vector<uint8_t>& bytes);

// One row of the window.
struct KWDisasmRow {
    char16_t type = u'A';  // 'A', 'S' or 'L'
    uint32_t address = 0;
    int sub = -1;          // the number of an L or S row at its address, from 0; -1 for the A row
    std::u16string content;
};

// The rows of a unit in their order: with source display, its function's L row (function: the name
// starting at it, or null) and its source line's S row (text: the line's text, or null when the file
// or the line cannot be read, or the line does not begin there), then its A row.
std::vector<KWDisasmRow> RowsOf(const KWAsmUnit& unit, const std::string* function, const std::u16string* lineText);
// Which of an address's rows (RowsOf's, in order) a name picks: with a type and a number the row of
// that number when it is of that type, else the first row of that type; with a type alone the first
// row of it; the address's first row when no row is of the type, or no type is given (type 0, sub -1).
std::size_t NamedRow(const std::vector<KWDisasmRow>& rows, char16_t type, int sub);
// A source line's text with tabs expanded to stops of 4.
std::u16string ExpandTabs(std::u16string_view text);

} // namespace kwtarget
