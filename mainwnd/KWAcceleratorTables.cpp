/*
 * Holds one accelerator list per window, parsed from "<id>:<shortcut>" entries, and maps a key
 * combination back to its command id. Set replaces a window's list in place or removes it when
 * given no entries; Translate searches the list linearly.
 */
#include "KWAcceleratorTables.h"

#include "KWShortcutText.h"

#include "core/KWText.h"

#include <algorithm>

CKWAcceleratorTables& CKWAcceleratorTables::Instance() {
    static CKWAcceleratorTables tables;
    return tables;
}

void CKWAcceleratorTables::Set(int32_t window, const std::vector<CKWStr>& entries) {
    const auto found = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto& table) { return table.window == window; });
    if (entries.empty()) {
        if (found != m_tables.end())
            m_tables.erase(found);
        return;
    }
    // An existing table is reused and cleared, so it keeps its place in m_tables.
    KWAcceleratorTable& table = found != m_tables.end() ? *found : m_tables.emplace_back(KWAcceleratorTable{window, {}});
    table.entries.clear();
    for (const CKWStr& entry : entries) {
        const std::u16string_view text = entry.View();
        const auto colon = text.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        // Both sides are trimmed; an entry without a colon, with an unparsable or negative id (-1
        // is the default) or with an unreadable shortcut is skipped without notice.
        const int32_t id = ParseIntLiteral(CKWStr(TrimBlanks(text.substr(0, colon))).c_str(), -1);
        const auto combination = ParseShortcutText(CKWStr(TrimBlanks(text.substr(colon + 1))));
        if (id >= 0 && combination)
            table.entries.push_back({id, *combination});
    }
}

std::optional<int32_t> CKWAcceleratorTables::Translate(const KWAcceleratorTable& table, int combination) {
    // When two entries share a combination, the first one added wins.
    for (const KWAccelerator& entry : table.entries)
        if (entry.combination == combination)
            return entry.id;
    return std::nullopt;
}
