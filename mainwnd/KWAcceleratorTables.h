// Accelerator tables of windows: per window handle (of the handle registry) a list of command ids with
// their key combinations, kept in the order the tables were first made. A key press goes to the first
// table whose window is visible and holds the focus (or has it in a child) and that knows the keys.
#pragma once

#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <vector>

struct KWAccelerator {
    int32_t id;
    int combination; // Qt codes: modifiers | key
};

struct KWAcceleratorTable {
    int32_t window; // a handle of the handle registry
    std::vector<KWAccelerator> entries;
};

class CKWAcceleratorTables {
public:
    static CKWAcceleratorTables& Instance();

    // Makes (or, without entries, removes) the table of window from "<id>:<shortcut>" texts; an entry
    // whose id is no number, or whose shortcut names no key, is left out.
    void Set(int32_t window, const std::vector<CKWStr>& entries);
    const std::vector<KWAcceleratorTable>& Tables() const { return m_tables; }
    // The command id a table gives the key combination; nothing when it has none.
    static std::optional<int32_t> Translate(const KWAcceleratorTable& table, int combination);

private:
    std::vector<KWAcceleratorTable> m_tables;
};
