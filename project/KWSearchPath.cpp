/*
 * Keeps a project's search path both as a list in the project record and as the tab-joined
 * database value "SPath". LoadSearchPath fills the record from the database. Each edit copies the
 * current list while holding the project manager's lock, checks the copy, and hands the whole new
 * list to Store. Store writes the database and then replaces the record's list, and only when the
 * list differs. A refused edit returns before Store, so neither the record nor the database
 * changes. FindFile walks a copy of the list in order and expands each folder through the path
 * macros.
 */
#include "KWSearchPath.h"

#include "KWPathMacros.h"
#include "KWProjectFiles.h"

#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// Tab joins the entries in "SPath". FolderProblem refuses any folder that holds a tab, so a stored
// list splits back into the same entries.
constexpr char16_t kSeparator = u'\t';

// Why folder cannot be an entry: empty, or holding a character that would split the stored list or
// the listing's lines.
const char16_t* FolderProblem(std::u16string_view folder) {
    // Only a folder made entirely of blanks is refused; a folder with blanks around it is kept
    // exactly as given.
    if (TrimBlanks(folder).empty())
        return u"SearchPath_Empty_Folder";
    if (folder.find_first_of(u"\t\n\r") != std::u16string_view::npos)
        return u"SearchPath_Bad_Character";
    return nullptr;
}

// Skip holds one index that is left out of the comparison. The SIZE_MAX default leaves none out.
// Change uses this so that an entry can be rewritten as the same path without being refused.
bool Listed(const std::vector<CKWStr>& folders, std::u16string_view folder, std::size_t skip = SIZE_MAX) {
    for (std::size_t i = 0; i < folders.size(); ++i)
        if (i != skip && kwpath::SamePath(folders[i].View(), folder))
            return true;
    return false;
}

KWSearchPathEdit Refused(const char16_t* reason, const CKWStr& subject = CKWStr()) {
    return {reason, subject, false};
}

KWSearchPathEdit BadNumber() { return Refused(u"SearchPath_Bad_Number"); }

} // namespace

// The record's list is cleared first, and empty tokens are skipped, so no loaded entry is ever
// empty.
void LoadSearchPath(CKWProjectRecord& record) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    record.searchPath.clear();
    const CKWStr stored = KWDatabase().GetStr(record.projectKey, u"SPath");
    // Raw splitting: a folder keeps its blanks and quotes as stored.
    const CKWTokenList folders(stored.c_str(), kSeparator, true, true, true);
    for (int i = 0; i < folders.Count(); ++i)
        if (*folders.GetToken(i) != 0)
            record.searchPath.emplace_back(folders.GetToken(i));
}

// The "0x" prefix only counts when at least one character follows it, so "0x" alone is checked as
// decimal and fails on the 'x'. Examples: "0x1F" gives 31, and "012" gives 12.
std::optional<int32_t> CKWSearchPath::EntryNumber(std::u16string_view text) {
    int radix = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        text.remove_prefix(2);
        radix = 16;
    }
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [&](char16_t c) { return DigitValue(c) < radix; }))
        return std::nullopt;
    // Too many digits saturate, which no list reaches.
    return ParseWholeNumber(std::u16string(text).c_str(), radix, 0);
}

// Returns a copy taken under the lock, so callers such as FindFile can walk it without holding the
// lock.
std::vector<CKWStr> CKWSearchPath::Folders() const {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    return m_record.searchPath;
}

// Every caller already holds the lock. An equal list returns a default edit: no refusal and
// changed false. The database is written before the record, so both end up with the same list.
KWSearchPathEdit CKWSearchPath::Store(std::vector<CKWStr> folders) {
    if (folders == m_record.searchPath)
        return {};
    CKWStr joined;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0)
            joined += kSeparator;
        joined += folders[i].View();
    }
    KWDatabase().SetValue(m_record.projectKey, u"SPath", joined.c_str());
    m_record.searchPath = std::move(folders);
    return {nullptr, CKWStr(), true};
}

// Each folder is looked up among those listed by its comparison key: a thousand folders at once cost
// a thousand look-ups, not half a million comparisons.
KWSearchPathEdit CKWSearchPath::Add(const std::vector<CKWStr>& folders) {
    // The set starts with the existing entries and also takes in each new folder, so a folder
    // repeated inside folders is refused as listed.
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    std::vector<CKWStr> list = m_record.searchPath;
    std::unordered_set<std::u16string> listed;
    for (const CKWStr& folder : list)
        listed.insert(kwpath::ComparisonKey(folder.View()));
    for (const CKWStr& folder : folders) {
        if (const char16_t* problem = FolderProblem(folder.View()))
            return Refused(problem);
        if (!listed.insert(kwpath::ComparisonKey(folder.View())).second)
            return Refused(u"SearchPath_Folder_Listed", folder);
        list.push_back(folder);
    }
    return Store(std::move(list));
}

// Takes no lock itself; Add takes it. A refusal names the folder as the caller gave it, not its
// absolute form.
KWSearchPathEdit CKWSearchPath::AddExisting(const std::vector<CKWStr>& folders) {
    std::vector<CKWStr> absolute;
    const CKWPathMacros macros(m_record);
    for (const CKWStr& folder : folders) {
        if (const char16_t* problem = FolderProblem(folder.View()))
            return Refused(problem);
        const auto combined = macros.Absolute(folder.View(), u"");
        if (!combined || !kwproject::FolderExists(*combined))
            return Refused(u"SearchPath_Folder_Missing", folder);
        absolute.push_back(kwpath::WithTrailingSeparator(combined->View()));
    }
    return Add(absolute);
}

// Stores an empty list; when the list is already empty, changed is false.
KWSearchPathEdit CKWSearchPath::Reset() {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    return Store({});
}

KWSearchPathEdit CKWSearchPath::Delete(std::u16string_view folder) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    std::vector<CKWStr> list = m_record.searchPath;
    const auto found = std::find_if(list.begin(), list.end(), [&](const CKWStr& entry) {
        return kwpath::SamePath(entry.View(), folder);
    });
    if (found == list.end())
        return Refused(u"SearchPath_Folder_Not_Listed", CKWStr(folder));
    list.erase(found);
    return Store(std::move(list));
}

// N counts from 1. For example, n=3 swaps list[2] and list[1]. N=1 is refused because entry 1 has
// nothing above it.
KWSearchPathEdit CKWSearchPath::Up(int32_t n) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    std::vector<CKWStr> list = m_record.searchPath;
    if (n < 2 || n > int32_t(list.size()))
        return BadNumber();
    std::swap(list[n - 1], list[n - 2]);
    return Store(std::move(list));
}

// N equal to count is refused because the last entry has nothing after it.
KWSearchPathEdit CKWSearchPath::Down(int32_t n) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    std::vector<CKWStr> list = m_record.searchPath;
    if (n < 1 || n >= int32_t(list.size()))
        return BadNumber();
    std::swap(list[n - 1], list[n]);
    return Store(std::move(list));
}

KWSearchPathEdit CKWSearchPath::Change(int32_t n, const CKWStr& folder) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    std::vector<CKWStr> list = m_record.searchPath;
    if (n < 1 || n > int32_t(list.size()))
        return BadNumber();
    if (const char16_t* problem = FolderProblem(folder.View()))
        return Refused(problem);
    // The entry's own position is skipped, so changing entry n to a differently written form of
    // its own path is allowed.
    if (Listed(list, folder.View(), std::size_t(n - 1)))
        return Refused(u"SearchPath_Folder_Listed", folder);
    list[n - 1] = folder;
    return Store(std::move(list));
}

// Repeated numbers collapse in the set. For example, with count 4, numbers {2,4,2} keep entries 1
// and 3. An empty request, or any number out of range, refuses the whole edit.
KWSearchPathEdit CKWSearchPath::Remove(const std::vector<int32_t>& numbers) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const int32_t count = int32_t(m_record.searchPath.size());
    if (numbers.empty())
        return BadNumber();
    std::set<int32_t> gone;
    for (const int32_t n : numbers) {
        if (n < 1 || n > count)
            return BadNumber();
        gone.insert(n);
    }
    std::vector<CKWStr> list;
    for (int32_t n = 1; n <= count; ++n)
        if (!gone.contains(n))
            list.push_back(m_record.searchPath[n - 1]);
    return Store(std::move(list));
}

std::optional<CKWStr> CKWSearchPath::FindFile(std::u16string_view name) const {
    if (kwpath::IsAbsolute(name))
        name = name.substr(name.find_last_of(u"/\\") + 1);
    if (name.empty())
        return std::nullopt;
    const CKWPathMacros macros(m_record);
    for (const CKWStr& folder : Folders()) {
        const auto absolute = macros.Absolute(folder.View(), u"");
        // A folder whose macros cannot be made absolute is skipped, and the search goes on to the
        // next folder.
        if (!absolute)
            continue;
        CKWStr file = kwpath::Join(absolute->View(), name);
        if (kwproject::FileExists(file))
            return file;
    }
    return std::nullopt;
}
