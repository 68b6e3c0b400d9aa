// The program counter where the target stands, known without asking GDB: taken from each stop's frame,
// or read once after a reset, a load or a register write, and forgotten whenever the target runs. The
// windows ask for it at every refresh and for every mark; it costs GDB one request a stop at most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kwtarget {

class CProgramCounter {
public:
    static CProgramCounter& Instance();

    // The stop's frame address ("0x000001a4"); a stop without one leaves the PC to be read.
    void StoppedAt(std::string_view frameAddress);
    // The target ran, was reset or loaded, a register was written, or the session ended.
    void Forget() { m_pc.reset(); }
    // The PC of the stopped target, read from GDB only when no stop told it; nothing with the
    // translated reason (not connected, running, GDB's refusal) in error.
    std::optional<uint32_t> Read(std::u16string& error);

private:
    std::optional<uint32_t> m_pc;
};

} // namespace kwtarget
