/*
 * Holds one shared copy of the stopped target's program counter: each stop's frame address sets
 * it, and Read asks GDB for the register only while nothing is held.
 */
#include "components/target/breaks/ProgramCounter.h"

#include "components/target/memory/TargetRegisters.h"
#include "components/target/session/TargetAccess.h"

#include "core/KWWholeNumbers.h"

namespace kwtarget {

CProgramCounter& CProgramCounter::Instance() {
    static CProgramCounter pc;
    return pc;
}

void CProgramCounter::StoppedAt(std::string_view frameAddress) {
    const std::optional<uint64_t> address = WholeHexOf(frameAddress);
    // Text that WholeHexOf cannot read, or a value past 32 bits, leaves nothing held, so the next
    // Read asks GDB.
    m_pc = address && *address <= UINT32_MAX ? std::optional<uint32_t>(uint32_t(*address)) : std::nullopt;
}

std::optional<uint32_t> CProgramCounter::Read(std::u16string& error) {
    if (auto why = Unavailable()) {
        error = *why;
        m_pc.reset();
        return std::nullopt;
    }
    if (!m_pc)
        m_pc = ReadRegister("pc", error);
    return m_pc;
}

} // namespace kwtarget
