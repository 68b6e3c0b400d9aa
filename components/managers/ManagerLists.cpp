#include "ManagerLists.h"

#include "core/KWText.h"

#include <optional>
#include <string>

namespace {

// The line's fields: exactly count of them, the last taking the rest; nothing when there are fewer.
std::optional<std::vector<std::u16string_view>> Fields(std::u16string_view line, std::size_t count) {
    std::vector<std::u16string_view> fields;
    while (fields.size() + 1 < count) {
        const std::size_t tab = line.find(u'\t');
        if (tab == std::u16string_view::npos)
            return std::nullopt;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

// The entry's number, -1 unless the field is a whole number from 0.
int32_t NumberOf(std::u16string_view field) {
    const std::u16string text(TrimBlanks(field));
    const int32_t number = ParseWholeNumber(text.c_str(), 10, -1);
    return number >= 0 ? number : -1;
}

bool IsOn(std::u16string_view field) { return SameTextNoCase(TrimBlanks(field), u"on"); }

// Calls read(fields) for each line that has count fields and a number.
template <typename Read>
void ForEachEntry(std::u16string_view text, std::size_t count, Read&& read) {
    ForEachLine(text, [&](std::u16string_view line) {
        const auto fields = Fields(line, count);
        if (fields && NumberOf((*fields)[0]) >= 0)
            read(*fields);
    });
}

} // namespace

std::vector<KWPluginEntry> ParsePluginList(std::u16string_view text) {
    std::vector<KWPluginEntry> entries;
    ForEachEntry(text, 4, [&](const std::vector<std::u16string_view>& fields) {
        entries.push_back({NumberOf(fields[0]), IsOn(fields[1]), CKWStr(fields[2]), CKWStr(fields[3])});
    });
    return entries;
}

std::vector<KWToolEntry> ParseToolList(std::u16string_view text) {
    std::vector<KWToolEntry> entries;
    ForEachEntry(text, 5, [&](const std::vector<std::u16string_view>& fields) {
        entries.push_back({NumberOf(fields[0]), IsOn(fields[1]), CKWStr(fields[2]), CKWStr(fields[3]), CKWStr(fields[4])});
    });
    return entries;
}
