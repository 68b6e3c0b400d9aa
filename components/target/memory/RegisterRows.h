// The register window's lines: one a register, in GDB's order, with its name and value and the columns
// the window shows (the value in decimal, the word it points to, the symbol at it), then the condition
// flags. Reading them costs one request for the values and, when a column needs the target, one batch
// of requests for all registers.
#pragma once

#include "components/target/memory/TargetRegisters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwtarget {

// The columns besides the name and the value; off unless the window asks for them.
struct KWRegisterColumns {
    bool decimal = false;
    bool memory = false;
    bool symbol = false;
};

struct KWRegisterRow {
    std::string index;      // the register's name as GDB knows it, "FLAGS" for the flags' line
    std::u16string content; // "<name>|<value>|<decimal>|<memory>|<symbol>"
    bool flags = false;
};

inline constexpr char16_t kRegisterColumnDelimiter = u'|';
inline constexpr std::string_view kFlagsRowIndex = "FLAGS";

// What the columns show of a register. A value GDB could not read shows "????????" and no column; a
// word that cannot be read shows "????????".
struct KWRegisterCells {
    std::optional<uint32_t> memory;
    std::string symbol;
};
std::u16string RegisterContent(const KWRegisterValue& value, const KWRegisterColumns& columns, const KWRegisterCells& cells);
// The flags' line: "FLAGS|N-C--|||", from xPSR ("?????" when it could not be read).
std::u16string FlagsContent(std::optional<uint32_t> xpsr);

// The symbol in GDB's text of an address ("0x7c <main+4>" → "main+4"); empty when it names none.
std::string SymbolIn(std::string_view value);

// Every register's row and the flags' row, read from the stopped target; nothing with a translated
// reason in error.
std::optional<std::vector<KWRegisterRow>> ReadRegisterRows(const KWRegisterColumns& columns, std::u16string& error);

} // namespace kwtarget
