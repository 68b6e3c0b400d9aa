// Records kept per requester, as the host's timers and Esc-key events are: each has the owner (the
// requester key of the request that made it) and the requester's id number, so two components may use
// the same id independently. An id of 0 or less is never unique. Records stay in creation order.
#pragma once

#include "core/KWStr.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename Record>
class CKWOwnerKeyedList {
public:
    Record* Find(int32_t owner, int32_t id) {
        const auto it = std::find_if(m_records.begin(), m_records.end(),
                                     [&](const Record& r) { return r.owner == owner && r.id == id; });
        return it == m_records.end() ? nullptr : &*it;
    }
    // Whether a new record of the owner may not take id (ids of 1 and more are unique per owner).
    bool Taken(int32_t owner, int32_t id) { return id >= 1 && Find(owner, id) != nullptr; }

    Record& Add(Record record) { return m_records.emplace_back(std::move(record)); }
    void Erase(const Record& record) {
        std::erase_if(m_records, [&](const Record& r) { return &r == &record; });
    }
    void Clear() { m_records.clear(); }

    std::vector<Record>& Records() { return m_records; }
    const std::vector<Record>& Records() const { return m_records; }

    // "<id>,<description>" and a line feed for every record, in list order.
    CKWStr Listing() const {
        CKWStr text;
        for (const Record& record : m_records) {
            text.AppendInt(record.id);
            text += u",";
            text += record.Describe().View();
            text += u"\n";
        }
        return text;
    }

private:
    std::vector<Record> m_records;
};
