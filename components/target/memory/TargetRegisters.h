// The core registers as GDB names them ("r0" ... "r12", "sp", "lr", "pc", "xpsr"), found in any case,
// and the condition flags of xPSR. The names are asked once per GDB process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kwtarget {

// The condition flags the core has, in display order (N, Z, C, V, Q: xPSR bits 31 down to 27).
inline constexpr std::u16string_view kFlagLetters = u"NZCVQ";

// A register's value as the target holds it; nothing when GDB could not tell it.
struct KWRegisterValue {
    std::string name;
    std::optional<uint32_t> value;
};

// The register names of the target in GDB's order; empty with a translated reason in error. GDB
// knows them while the target runs too.
std::vector<std::string> RegisterNames(std::u16string& error);
std::optional<uint32_t> ReadRegister(std::string_view name, std::u16string& error);
// Every named register in GDB's order, read with one request; nothing with a translated reason.
std::optional<std::vector<KWRegisterValue>> ReadRegisters(std::u16string& error);
bool WriteRegister(std::string_view name, uint32_t value, std::u16string& error);

// One character a flag, in kFlagLetters' order: the letter when set, "-" when clear.
std::u16string FlagsText(uint32_t xpsr);
// xpsr with exactly the flags of letters set (any case; "-" and blanks ignored); nothing for a letter
// that names no flag.
std::optional<uint32_t> WithFlags(uint32_t xpsr, std::u16string_view letters);

} // namespace kwtarget
