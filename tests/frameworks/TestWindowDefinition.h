// A window definition built in the manifest for a test: the WINDOW key, its tables (ListViewTable's
// values are the table's own) and the tables' rows.
#pragma once

#include "frameworks/KWGuiDefinitions.h"
#include "services/KWDBAccess.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

using KWTestValues = std::initializer_list<std::pair<const char16_t*, const char16_t*>>;

class KWTestWindowDefinition {
public:
    explicit KWTestWindowDefinition(const char16_t* name)
        : m_window(m_db.AddKey(m_db.GetKeyIdByName(kwguidef::ManifestKey(), u"GUI", true), u"WINDOW")) {
        m_db.SetValue(m_window, u"NAME", name);
    }
    int32_t Key() const { return m_window; }

    int32_t Table(const char16_t* name, KWTestValues values = {}) const {
        const int32_t table = m_db.AddKey(m_window, u"Table");
        m_db.SetValue(table, u"NAME", name);
        Set(table, values);
        return table;
    }
    int32_t Row(int32_t table, KWTestValues values) const {
        const int32_t row = m_db.AddKey(table, u"Row");
        Set(row, values);
        return row;
    }

private:
    void Set(int32_t key, KWTestValues values) const {
        for (const auto& [name, value] : values)
            m_db.SetValue(key, name, value);
    }

    const CKWDBAccess& m_db = CKWDBAccess::Instance();
    int32_t m_window;
};
