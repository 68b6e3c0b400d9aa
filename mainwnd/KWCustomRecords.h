// What the shortcut and font tables share: records found by window name and item name (a menu
// command or a text area) ignoring case, with the names' hashes cached; a record of window "all"
// answers for every window. Their export files and the names they are written to.
#pragma once

#include "core/KWStr.h"
#include "core/KWText.h"

#include <cstdint>

struct KWCommandCall;
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char16_t kKWAllWindows[] = u"all";

struct KWCustomRecord {
    CKWStr window;
    CKWStr windowCaption;
    CKWStr name; // the menu command or the text area
    CKWStr caption;

    bool ForAllWindows() const { return EqualsNoCase(window.c_str(), kKWAllWindows); }
    // A request's names with their hashes, made once per look-up.
    struct Request {
        Request(std::u16string_view window, std::u16string_view name);
        std::u16string_view window, name;
        int32_t windowHash, nameHash;
    };
    // Whether the record answers the request: names equal ignoring case, or the record of window
    // "all".
    bool Answers(const Request& request) const;
    // The same names (a registration of the same record); "all" matches only "all".
    bool SameNames(std::u16string_view otherWindow, std::u16string_view otherName) const;

private:
    int32_t NameHash() const;
    int32_t WindowHash() const;
    mutable int32_t m_nameHash = -1; // computed on first use
    mutable int32_t m_windowHash = -1;
};

// The first record of the table answering the request, in registration order; null when none.
// The window's own record, else the first of window "all"; null when none.
template <typename Records>
auto FindCustomRecord(Records& records, std::u16string_view window, std::u16string_view name) -> decltype(&records.front()) {
    const KWCustomRecord::Request request(window, name);
    decltype(&records.front()) forAll = nullptr;
    for (auto& record : records)
        if (record.Answers(request)) {
            if (!record.ForAllWindows() || SameTextNoCase(window, kKWAllWindows))
                return &record;
            if (forAll == nullptr)
                forAll = &record;
        }
    return forAll;
}

// One line per window in the order windows first registered: "<win>:<name>,<name>", or with captions
// after tabs "<win>\t<win cap>:<name>\t<cap>,...".
CKWStr AllNames(const std::vector<const KWCustomRecord*>& records, bool captions);
template <typename Records>
CKWStr AllNamesOf(const Records& records, bool captions) {
    std::vector<const KWCustomRecord*> all;
    all.reserve(records.size());
    for (const auto& record : records)
        all.push_back(&record);
    return AllNames(all, captions);
}

namespace kwcustomfile {

// The file an export or import names: a relative name against the current project's folder, else the
// user folder.
std::string PathOf(std::u16string_view name);
// Writes the header and the lines as an export file (UTF-16LE with a byte-order mark, CR LF), replacing
// the file at once; false (the old file kept) when it cannot be written.
bool Write(const std::string& path, std::u16string_view header, const std::vector<CKWStr>& lines);
// The lines of an import file after its first (the header, skipped unread): the byte-order mark says
// how it is encoded, UTF-8 without one; nothing when it cannot be read.
std::optional<std::vector<std::u16string>> ReadAfterHeader(const std::string& path);
// The forms /Export,<file> and /Import,<file> of both tables: a missing name or a file that cannot be
// written or read answers -10 with a message naming it (nothing changes).
int32_t ExportForm(const KWCommandCall& call, std::u16string_view name, std::u16string_view header,
                   const std::vector<CKWStr>& lines);
std::optional<std::vector<std::u16string>> ImportForm(const KWCommandCall& call, std::u16string_view name);
// Fields of a line split at commas, blanks around each trimmed.
std::vector<std::u16string> Fields(std::u16string_view line);

// The key of a record's stored line in a look-up table: "<window>\n<name>" in lower case.
std::u16string RecordKey(std::u16string_view window, std::u16string_view name);
// The lines stored under \DB_Customize\<key> whose records are not registered (a window not opened
// this session) appended to lines, so that storing the table keeps them; blankName empties their
// third field (a font name).
void KeepUnregistered(const char16_t* key, const std::vector<const KWCustomRecord*>& registered, std::vector<CKWStr>& lines,
                      bool blankName = false);
template <typename Records>
void KeepUnregistered(const char16_t* key, const Records& records, std::vector<CKWStr>& lines, bool blankName = false) {
    std::vector<const KWCustomRecord*> registered;
    registered.reserve(records.size());
    for (const auto& record : records)
        registered.push_back(&record);
    KeepUnregistered(key, registered, lines, blankName);
}
// The fields of each line stored in the "Data" of \DB_Customize\<key>.
std::vector<std::vector<std::u16string>> StoredLines(const char16_t* key);
// The lines as that "Data", joined by line feeds.
void Store(const char16_t* key, const std::vector<CKWStr>& lines);

} // namespace kwcustomfile
