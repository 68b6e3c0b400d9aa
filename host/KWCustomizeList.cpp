/*
 * Implements the numbered-list lookups over the database. Each call fetches the list's key again
 * by name under the Customize root, so nothing is cached between calls. Find and AddEntry both
 * read entry names as decimal numbers. PositionOfFile walks the same key order that gives an entry
 * its position. The two free functions check and compare paths on disk through stat and
 * std::filesystem.
 */
#include "KWCustomizeList.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

// An entry's number; -1 for a sub-key whose name is not one.
int32_t NumberOf(int32_t entry) {
    // A name such as "03" parses to 3, so Find("3") matches it. A non-numeric name gives -1, which
    // Find never matches because it rejects negative requests.
    return ParseWholeNumber(KWDatabase().GetKeyName(entry).c_str(), 10, -1);
}

} // namespace

int32_t CKWCustomizeList::Key(bool create) const {
    const CKWDBAccess& db = KWDatabase();
    return db.GetKeyIdByName(db.Root(KWRoot::Customize), m_name, create);
}

std::vector<int32_t> CKWCustomizeList::Entries() const { return KWDatabase().GetKeyIdList(Key()); }

int32_t CKWCustomizeList::Find(const char16_t* number) const {
    const int32_t wanted = ParseWholeNumber(number, 10, -1);
    if (wanted < 0)
        return 0;
    for (const int32_t entry : Entries())
        if (NumberOf(entry) == wanted)
            return entry;
    return 0;
}

int32_t CKWCustomizeList::AddEntry() const {
    // Starting at -1 gives an empty list, or one with only non-numeric names, a first entry named
    // "0". Entries 0, 2 and 5 give "6".
    int32_t largest = -1;
    for (const int32_t entry : Entries())
        largest = std::max(largest, NumberOf(entry));
    return KWDatabase().AddKey(Key(true), CKWStr(largest + 1).c_str());
}

std::optional<int32_t> CKWCustomizeList::PositionOfFile(std::u16string_view file) const {
    int32_t position = 0;
    for (const int32_t entry : Entries()) {
        if (IsSameFile(KWDatabase().GetStr(entry, u"File").View(), file))
            return position;
        ++position;
    }
    return std::nullopt;
}

bool IsAcceptableFile(std::u16string_view path) {
    struct stat status {};
    // The leading '/' is tested first, so a relative path never reaches stat. stat follows links,
    // so a link to a regular file passes.
    return path.starts_with(u'/') && stat(Utf16ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsSameFile(std::u16string_view a, std::u16string_view b) {
    namespace fs = std::filesystem;
    const fs::path first(Utf16ToUtf8(a)), second(Utf16ToUtf8(b));
    std::error_code error;
    // The error_code overloads turn a failure into false instead of an exception. equivalent is
    // asked only when both paths exist.
    if (fs::exists(first, error) && fs::exists(second, error))
        return fs::equivalent(first, second, error);
    // One of them is missing (a listed file since removed): compared as written, tidied.
    return first.lexically_normal() == second.lexically_normal();
}
