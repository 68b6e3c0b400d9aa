#include "KWCustomizeList.h"

#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// An entry's number; -1 for a sub-key whose name is not one.
int32_t NumberOf(int32_t entry) {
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
    int32_t largest = -1;
    for (const int32_t entry : Entries())
        largest = std::max(largest, NumberOf(entry));
    return KWDatabase().AddKey(Key(true), CKWStr(largest + 1).c_str());
}

std::optional<int32_t> CKWCustomizeList::PositionOfFile(std::u16string_view file) const {
    int32_t position = 0;
    for (const int32_t entry : Entries()) {
        // Linux file names keep their case: two names that differ only in case are two files.
        if (kwpath::SamePath(KWDatabase().GetStr(entry, u"File").View(), file))
            return position;
        ++position;
    }
    return std::nullopt;
}

bool IsAcceptableFile(std::u16string_view path) {
    struct stat status {};
    return kwpath::IsAbsolute(path) && stat(Utf16ToUtf8(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsEntryOn(const CKWStr& on) { return ParseWholeNumber(on.c_str(), 10, 0) == 1; }
