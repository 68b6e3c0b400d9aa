/*
 * Keeps one process-wide map from lower-cased window names to dump modes. Lookups and updates both
 * fold case, and an unknown name yields a default-constructed KWDumpMode.
 */
#include "components/target/memory/MemoryWindowModes.h"

#include "core/KWText.h"

namespace kwtarget {

CMemoryWindowModes& CMemoryWindowModes::Instance() {
    static CMemoryWindowModes modes;
    return modes;
}

KWDumpMode CMemoryWindowModes::Mode(std::u16string_view window) const {
    const auto it = m_modes.find(ToLowerAscii(window));
    return it != m_modes.end() ? it->second : KWDumpMode{};
}

void CMemoryWindowModes::SetMode(std::u16string_view window, const KWDumpMode& mode) { m_modes[ToLowerAscii(window)] = mode; }

} // namespace kwtarget
