// The lines a list window's LineInfo key holds, as its script or a component writes them: the n-th
// value of each name ("Type", "status", "Content", "Index", "SubIndex", "Marks") belongs to the n-th
// line. Read by the framework when it fetches and by scripts that keep the lines themselves.
#pragma once

#include "core/KWStr.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct KWLineInfoLine {
    CKWStr type, status, content, index, subIndex, marks;
};

// As many lines as the key holds "Content" values, in order; a name with fewer values leaves the
// later lines' field empty. One pass over the key's values, names compared without case.
inline std::vector<KWLineInfoLine> ReadLineInfoLines(int32_t key) {
    static constexpr std::array<std::pair<const char16_t*, CKWStr KWLineInfoLine::*>, 6> kFields{{
        {u"Type", &KWLineInfoLine::type},
        {u"status", &KWLineInfoLine::status},
        {u"Content", &KWLineInfoLine::content},
        {u"Index", &KWLineInfoLine::index},
        {u"SubIndex", &KWLineInfoLine::subIndex},
        {u"Marks", &KWLineInfoLine::marks},
    }};
    constexpr std::size_t kContent = 2;
    const CKWDBAccess& db = KWDatabase();
    std::vector<KWLineInfoLine> lines;
    std::array<std::size_t, kFields.size()> taken{}; // values of each name read so far
    for (int32_t i = 0, count = db.GetValueCount(key); i < count; ++i) {
        const CKWStr name = db.GetValueNameByIndex(key, i);
        for (std::size_t field = 0; field < kFields.size(); ++field) {
            if (!EqualsNoCase(name.c_str(), kFields[field].first))
                continue;
            if (taken[field] == lines.size())
                lines.emplace_back();
            lines[taken[field]++].*kFields[field].second = db.GetStrByIndex(key, i);
            break;
        }
    }
    lines.resize(taken[kContent]);
    return lines;
}
