/*
 * Keeps a project's list of macro files in the settings database and answers it as numbered
 * KWMacroFile records. The constructor finds the project's settings key and folder. When the
 * project is not found, m_settingsKey stays 0 and every query answers nothing. Entries walks the
 * list key's sub-keys in order and resolves each Link against the project folder; Files and File
 * put the folder's Init.mcr at number 0 ahead of them. Numbers are positions, so removing an entry
 * renumbers every entry after it.
 */
#include "MacroList.h"

#include "project/KWProjectFiles.h"
#include "project/KWProjectManager.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kListKey[] = u"Macro";
constexpr char16_t kEntryKey[] = u"Entry";

// The text after the last slash, or the whole path when it has none; a backslash is not a
// separator here.
CKWStr NameOf(std::u16string_view path) {
    const std::size_t slash = path.find_last_of(u'/');
    return CKWStr(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

bool IsEditableMacroFile(const CKWStr& path) {
    struct stat info {};
    const std::string file = path.ToUtf8();
    // The write bits stand for the read-only mark, which root too respects here.
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0222) != 0 &&
           access(file.c_str(), W_OK) == 0;
}

CMacroList::CMacroList(int32_t projectId) {
    CKWProjectManager& manager = CKWProjectManager::Instance();
    const CKWProjectRecord* record = manager.Find(projectId);
    if (record == nullptr)
        return;
    m_settingsKey = manager.TopIn(int(KWRoot::Dft), record->projectId);
    m_folder = KWDatabase().GetStr(record->projectKey, u"ProjDir");
}

// Reads pass create false so that listing never writes; only Add makes the list key.
int32_t CMacroList::ListKey(bool create) const {
    return m_settingsKey == 0 ? 0 : KWDatabase().GetKeyIdByName(m_settingsKey, kListKey, create);
}

KWMacroFile CMacroList::Described(int32_t number, const CKWStr& path) const {
    const std::optional<CKWStr> relative = kwpath::Relative(m_folder.View(), path.View());
    // A relative form that climbs out of the folder with "../" is shown absolute; for example,
    // with folder /p, the file /p/m/a.mcr is shown as m/a.mcr.
    const bool inside = relative && !relative->View().starts_with(u"../");
    return {number, path, NameOf(path.View()), inside ? *relative : path, IsEditableMacroFile(path)};
}

std::vector<KWMacroFile> CMacroList::Entries() const {
    std::vector<KWMacroFile> entries;
    const CKWDBAccess& db = KWDatabase();
    for (const int32_t entry : db.GetKeyIdList(ListKey(false))) {
        const CKWStr link = db.GetStr(entry, u"Link");
        // A link written by hand may be relative: it is the project folder's.
        const std::optional<CKWStr> path = kwpath::Combine(m_folder.View(), kwpath::WithSlashes(link.View()).View());
        // Numbers follow key order from 1; a link that Combine cannot resolve is described as
        // stored.
        entries.push_back(Described(int32_t(entries.size()) + 1, path.value_or(link)));
    }
    return entries;
}

std::vector<KWMacroFile> CMacroList::Files() const {
    std::vector<KWMacroFile> files;
    if (std::optional<KWMacroFile> init = File(0))
        files.push_back(*init);
    for (KWMacroFile& entry : Entries())
        files.push_back(std::move(entry));
    return files;
}

std::optional<KWMacroFile> CMacroList::File(int32_t number) const {
    if (!HasProject() || number < 0)
        return std::nullopt;
    if (number == 0) {
        const CKWStr init = kwpath::Join(m_folder.View(), kInitFile);
        if (!kwproject::FileExists(init))
            return std::nullopt;
        return Described(0, init);
    }
    std::vector<KWMacroFile> entries = Entries();
    // number is at least 1 here, and entry n is at index n - 1.
    if (std::size_t(number) > entries.size())
        return std::nullopt;
    return std::move(entries[std::size_t(number) - 1]);
}

std::optional<int32_t> CMacroList::Add(const CKWStr& path) const {
    // Backslashes become slashes and a relative path is taken inside the project folder before the
    // absolute-path check.
    const std::optional<CKWStr> combined = kwpath::Combine(m_folder.View(), kwpath::WithSlashes(path.View()).View());
    if (!HasProject() || !combined || !kwpath::IsAbsolute(combined->View()))
        return std::nullopt;
    // One normalized form is both compared with the listed paths and stored as Link.
    const CKWStr file = kwpath::Normalized(combined->View());
    if (!kwproject::FileExists(file) || access(file.ToUtf8().c_str(), R_OK) != 0)
        return std::nullopt;
    // A file already listed answers its existing number and writes nothing, so adding it twice
    // keeps one entry.
    for (const KWMacroFile& entry : Entries())
        if (kwpath::SamePath(entry.path.View(), file.View()))
            return entry.number;
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = ListKey(true);
    const int32_t entry = db.AddKey(list, kEntryKey);
    if (entry == 0)
        return std::nullopt;
    db.SetValue(entry, u"Link", file.c_str());
    db.SetValue(entry, u"file", NameOf(file.View()).c_str());
    // The new key is the last one, so its number is the list's key count.
    return db.GetKeyCount(list);
}

bool CMacroList::Remove(int32_t number) const {
    if (number < 1)
        return false;
    // Entry n is the key at index n - 1; Init.mcr (0) and negative numbers are refused above.
    const int32_t entry = KWDatabase().GetKeyIdByIndex(ListKey(false), number - 1);
    return entry != 0 && KWDatabase().DeleteKey(entry);
}
