// "name = value" for a register or a condition flag of the connected target: "r1 = 7" writes the
// register with KWCPUREG, "N = 1" and "C = 0" set and clear a flag by rewriting the flags
// (KWCPUREG PSWFLAGS). Registers are named in any case, flags in upper case only, so that the short
// lower-case names macros use ("c = 0", "n = 5") stay variables. The names are the debugger's
// (KWCPUREG /REGLIST, /SUPPORTFLAGS), asked only while a target is connected and kept until the phase
// changes; any other name stays a variable.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CRegisterAssignment {
public:
    // Sends a command on the bus: its code, its answer in *result.
    using Sender = std::function<int32_t(const char16_t* command, const char16_t* arguments, CKWStr* result)>;
    explicit CRegisterAssignment(Sender send) : m_send(std::move(send)) {}

    // Whether name is a register (any case) or a flag letter (upper case) of the connected target.
    bool Names(std::u16string_view name);
    // Writes value into the register, or sets ("1") or clears ("0") the flag; on failure the
    // debugger's reason in result, and a flag's other values refused before anything is sent.
    int32_t Assign(std::u16string_view name, std::u16string_view value, CKWStr& result);
    // The phase changed: the names are asked again when next needed.
    void Forget() { m_known = false; }

private:
    void Learn();
    bool IsFlag(std::u16string_view name) const;
    int32_t AssignFlag(char16_t letter, std::u16string_view value, CKWStr& result);

    Sender m_send;
    bool m_known = false;
    std::vector<std::u16string> m_registers; // in lower case
    std::u16string m_flags;                  // upper-case letters
};
