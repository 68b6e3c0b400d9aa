// The display mode of each memory window, as its script last set it (KWSETMEMWINMODE ...,/Win=<window>,
// KWSETRAMMONWINMODE): windows are told apart by name, without regard to case. A window never set
// shows one-byte hexadecimal, 16 columns.
#pragma once

#include "components/target/memory/MemoryRows.h"

#include <map>
#include <string>
#include <string_view>

namespace kwtarget {

class CMemoryWindowModes {
public:
    static CMemoryWindowModes& Instance();

    KWDumpMode Mode(std::u16string_view window) const;
    void SetMode(std::u16string_view window, const KWDumpMode& mode);
    void Clear() { m_modes.clear(); }

private:
    std::map<std::u16string, KWDumpMode> m_modes; // by the window's name in lower case
};

// The window a memory window's command means when it names none.
inline constexpr char16_t kMemoryWindow[] = u"MemWin";
inline constexpr char16_t kRamMonitorWindow[] = u"RammonWin";

} // namespace kwtarget
