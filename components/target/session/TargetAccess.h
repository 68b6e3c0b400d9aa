// What every memory, register and source-line request checks first, and how it words a refusal: the
// target must be connected and stopped, and a refusal is the dictionary's text with its detail.
#pragma once

#include "components/target/expressions/CalcMessage.h"

#include "core/KWUnicode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kwtarget {

// The translated reason why the target cannot be read or written now (not connected, running);
// nothing when it can.
std::optional<std::u16string> Unavailable();
// The dictionary's text of name, then the detail after a blank when there is one.
using kwcalc::CalcMessage;
// An address as GDB reads it and messages show it: "0x" and lower-case hexadecimal.
std::string HexAddress(uint64_t address);

} // namespace kwtarget
