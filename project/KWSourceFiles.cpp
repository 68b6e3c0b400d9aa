/*
 * Keeps the project record's list of source files in step with the database entries below
 * srcFileListKey, and manages the tree of logical folders under MakeEnv's "View\CustomView" key.
 * Load reads every entry and gives a fresh psid to any entry whose key is not a unique, plainly
 * written positive number. Reindex then rebuilds the psid, dsid, absolute-name and extension
 * indexes, and LoadEncodings attaches shared encoding records by absolute path. Edits write the
 * database and the in-memory list together under the project manager's lock, then reindex, or
 * index just the one new entry. NextPsid hands out ids for files and for logical folders from one
 * range, tracked by "MaxFileId".
 */
#include "KWSourceFiles.h"

#include "KWPathMacros.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }


// ".c" of "main.C": the extension with its dot, lower case; empty when none.
std::u16string ExtensionOf(std::u16string_view name) {
    // The last dot decides, so "Makefile" gives an empty string and ".profile" gives ".profile".
    const std::size_t dot = name.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string() : ToLowerAscii(name.substr(dot));
}

// Compares exactly with each comma-separated item, so callers lower-case first. Because start may
// equal size, an empty last item is still tested. For example, "h" in "txt,h,hpp" fails on "txt"
// and matches at positions 4 to 5.
bool InList(std::u16string_view extension, std::u16string_view list) {
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(u',', start), list.size());
        if (list.substr(start, end - start) == extension)
            return true;
        start = end + 1;
    }
    return false;
}

// "./sub/b.c" -> "./sub/", "b.c".
std::pair<CKWStr, CKWStr> Split(const CKWStr& stored) {
    // Splits only at '/'. A name with no slash has an empty folder part and keeps the whole text
    // as its name.
    const std::u16string_view text = stored.View();
    const std::size_t slash = text.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return {CKWStr(), stored};
    return {CKWStr(text.substr(0, slash + 1)), CKWStr(text.substr(slash + 1))};
}

void WriteClass(int32_t entry, const KWFileClass& kind) {
    Db().SetValue(entry, u"FileType", kind.type.c_str());
    Db().SetValue(entry, u"BldTarget", kind.buildTarget.c_str());
}

// Every folder key at or below key, depth first.
template <typename Visit>
bool VisitFolders(int32_t key, Visit visit) {
    std::vector<int32_t> pending{key};
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        if (visit(next))
            return true;
        const std::vector<int32_t> children = Db().GetKeyIdList(next);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return false;
}

// Gives the plain decimal form, which is used both to name entry keys and to test whether a key is
// written that way.
CKWStr Decimal(int32_t value) {
    CKWStr text;
    text.AppendInt(value);
    return text;
}

} // namespace

KWFileClass ClassifyFile(std::u16string_view name, std::u16string_view givenType) {
    // A given type wins and is kept as written. Its build target is "false" for "other", "txt",
    // "h" and "hpp" in any case, and "true" for anything else.
    if (!givenType.empty()) {
        const std::u16string type = ToLowerAscii(givenType);
        const bool notBuilt = type == u"other" || InList(type, u"txt,h,hpp");
        return {CKWStr(givenType), CKWStr(notBuilt ? u"false" : u"true")};
    }
    // With no type given, the extension decides. For example, "main.C" becomes c, and ".cfg"
    // becomes other but is still built. An unknown extension gives a default-constructed class.
    const std::u16string extension = ExtensionOf(name);
    if (extension == u".c")
        return {CKWStr(u"c"), CKWStr(u"true")};
    if (InList(extension, u".cc,.cpp,.ecp"))
        return {CKWStr(u"ecp"), CKWStr(u"true")};
    if (InList(extension, u".s,.as,.asm,.a"))
        return {CKWStr(u"asm"), CKWStr(u"true")};
    if (extension == u".cfg")
        return {CKWStr(u"other"), CKWStr(u"true")};
    return {};
}

// Measured in UTF-8 bytes. The whole name must be at most 4095 bytes and each part between slashes
// at most 255. An empty part, as in "//", is allowed.
bool FitsTheFileSystem(const CKWStr& absolute) {
    const std::string bytes = absolute.ToUtf8();
    if (bytes.size() > 4095)
        return false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('/', start), bytes.size());
        if (end - start > 255)
            return false;
        start = end + 1;
    }
    return true;
}

// --- Entries ---

void CKWSourceFiles::Load() {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    KWSourceFileList& list = m_record.sourceFiles;
    // Assigning {} also clears the indexes and the extension counts, not just the file vector.
    list = {};
    // A hand-edited file may key an entry by what is no id (past the range, "007", a second "7"): such an
    // entry is given a free id once the others are known, so that no two files share one.
    std::unordered_set<int32_t> seen;
    std::vector<std::size_t> unkeyed;
    for (const int32_t entry : Db().GetKeyIdList(m_record.srcFileListKey)) {
        KWSourceFile file;
        const CKWStr key = Db().GetKeyName(entry);
        file.psid = ParseWholeNumber(key.c_str(), 10, 0);
        // For example, "007" parses to 7, but "7" is not "007"; a second "7" fails the insert; "0"
        // or "-3" parse to 7 or below zero. Each of these keeps its parsed psid until the loop
        // below replaces it.
        if (file.psid <= 0 || Decimal(file.psid) != key || !seen.insert(file.psid).second)
            unkeyed.push_back(list.files.size());
        file.dsid = entry;
        file.folderId = ParseWholeNumber(Db().GetStr(entry, u"FolderID").c_str(), 10, 0);
        file.folder = kwpath::WithSlashes(Db().GetStr(entry, u"FilePath").View());
        file.name = Db().GetStr(entry, u"FileName");
        list.files.push_back(std::move(file));
    }
    // Taken ids are found by their keys here, before the index is built; a renamed key counts at once.
    for (const std::size_t position : unkeyed) {
        KWSourceFile& file = list.files[position];
        // ByPsid is still empty here, so NextPsid relies on the database keys to avoid ids that
        // are already taken. Each call also raises "MaxFileId".
        file.psid = NextPsid();
        Db().ChangeKeyName(file.dsid, Decimal(file.psid).c_str());
    }
    // Cleared so that Reindex and LoadEncodings start with no records; every file freshly read has
    // encoding -1.
    m_record.encodings = {};
    Reindex();
    LoadEncodings();
}

void CKWSourceFiles::LoadEncodings() {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    KWEncodingRecords& encodings = m_record.encodings;
    // A file's record is reused when another file already registered the same absolute path.
    // Otherwise it is read from the entry, appended and indexed by path.
    for (KWSourceFile& file : m_record.sourceFiles.files) {
        if (file.encoding >= 0)
            continue;
        const CKWStr absolute = AbsoluteOf(file);
        if (const auto known = encodings.byPath.find(absolute.Text()); known != encodings.byPath.end()) {
            file.encoding = known->second;
            continue;
        }
        const std::optional<KWEncodingRecord> stored = ReadEntryEncoding(file.dsid, absolute);
        if (!stored)
            continue; // nothing chosen yet: detected on first use
        file.encoding = int32_t(encodings.records.size());
        encodings.records.push_back(*stored);
        encodings.byPath.emplace(absolute.Text(), file.encoding);
    }
    // An entry without a choice that names a file another entry chose for shares that choice.
    if (encodings.byPath.empty())
        return;
    for (KWSourceFile& file : m_record.sourceFiles.files)
        if (file.encoding < 0)
            if (const auto known = encodings.byPath.find(AbsoluteOf(file).Text()); known != encodings.byPath.end()) {
                file.encoding = known->second;
                WriteEntryEncoding(file.dsid, encodings.records[std::size_t(known->second)]);
            }
}

void CKWSourceFiles::Reindex() {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    KWSourceFileList& list = m_record.sourceFiles;
    list.byPsid.clear();
    list.byDsid.clear();
    list.byAbsolute.clear();
    list.extensions.clear();
    list.byPsid.reserve(list.files.size());
    list.byDsid.reserve(list.files.size());
    list.byAbsolute.reserve(list.files.size());
    // The records no entry holds keep their names; the entries' records take their entries' names.
    KWEncodingRecords& encodings = m_record.encodings;
    // Records held by some entry get their path from Index below. Unheld records stay findable
    // under their own path, so that a file joining the project adopts them.
    std::vector<bool> held(encodings.records.size(), false);
    for (const KWSourceFile& file : list.files)
        if (file.encoding >= 0 && std::size_t(file.encoding) < held.size())
            held[std::size_t(file.encoding)] = true;
    encodings.byPath.clear();
    for (std::size_t r = 0; r < held.size(); ++r)
        if (!held[r])
            encodings.byPath.emplace(encodings.records[r].path.Text(), int32_t(r));
    // Files share few folders: each folder part is made absolute once.
    std::unordered_map<std::u16string, std::u16string> folders;
    for (std::size_t i = 0; i < list.files.size(); ++i) {
        const KWSourceFile& file = list.files[i];
        const std::u16string_view name = file.name.View();
        // Only for a plain name is the absolute form the absolute folder plus the name, so only
        // then can the cached folder be used.
        const bool plainName = !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string_view::npos;
        const auto known = plainName ? folders.find(file.folder.Text()) : folders.end();
        if (known != folders.end()) {
            Index(i, known->second + file.name.Text());
            continue;
        }
        const CKWStr absolute = AbsoluteOf(file);
        // Caches the folder only when the absolute form ends in "/" plus the name. For example,
        // folder "./sub/" with "b.c" gives "/p/sub/b.c", so "./sub/" is cached as "/p/sub/", and
        // "./sub/c.c" then becomes "/p/sub/c.c" without calling Absolute.
        if (plainName && absolute.View().ends_with(name) && absolute.Length() > name.size() &&
            absolute.View()[absolute.Length() - name.size() - 1] == u'/')
            folders.emplace(file.folder.Text(), absolute.View().substr(0, absolute.Length() - name.size()));
        Index(i, absolute.Text());
    }
}

void CKWSourceFiles::Index(std::size_t position) {
    Index(position, AbsoluteOf(m_record.sourceFiles.files[position]).Text());
}

void CKWSourceFiles::Index(std::size_t position, std::u16string absolute) {
    KWSourceFileList& list = m_record.sourceFiles;
    KWSourceFile& file = list.files[position];
    KWEncodingRecords& encodings = m_record.encodings;
    // A file that holds a record moves that record to its current absolute path, for example after
    // a rename or a change of project folder. That way the path index follows the file.
    if (file.encoding >= 0 && std::size_t(file.encoding) < encodings.records.size()) {
        encodings.records[std::size_t(file.encoding)].path = CKWStr(absolute);
        encodings.byPath[absolute] = file.encoding;
    } else if (const auto known = encodings.byPath.find(absolute); known != encodings.byPath.end()) {
        // A file whose encoding was chosen before it joined the project keeps the choice in its entry.
        file.encoding = known->second;
        WriteEntryEncoding(file.dsid, encodings.records[std::size_t(known->second)]);
    }
    list.byPsid[file.psid] = position;
    list.byDsid[file.dsid] = position;
    list.byAbsolute.emplace(std::move(absolute), position); // the first of two equal names is found
    // Files with no dot are counted under the empty extension.
    ++list.extensions[ExtensionOf(file.name.View())];
}

std::optional<CKWStr> CKWSourceFiles::Absolute(std::u16string_view name) const {
    const CKWStr slashed = kwpath::WithSlashes(name);
    // Uses the same slashes, macros and normalization that indexing uses, so a name finds its
    // entry whether it is given in stored form or as an absolute path.
    const auto absolute = CKWPathMacros(m_record).Absolute(slashed.View(), u"");
    return absolute ? std::optional(kwpath::Normalized(absolute->View())) : std::nullopt;
}

// A name taken from the project folder is stored below it ("./main.c"), like an absolute one there.
CKWStr CKWSourceFiles::StoredForm(std::u16string_view name) const {
    const CKWPathMacros macros(m_record);
    const CKWStr slashed = kwpath::WithSlashes(name);
    const std::optional<CKWStr> absolute = macros.Absolute(slashed.View(), u"");
    // When the name cannot be made absolute, the slashed name as given is made relative.
    return macros.Relative(absolute ? absolute->View() : slashed.View(), u"");
}

CKWStr CKWSourceFiles::AbsoluteOf(const KWSourceFile& file) const {
    const CKWStr full = file.FullName();
    // Falls back to the stored full name, so a file whose macros do not expand is indexed under
    // its raw text.
    return Absolute(full.View()).value_or(full);
}

const KWSourceFile* CKWSourceFiles::ByName(std::u16string_view name) const {
    const auto absolute = Absolute(name);
    if (!absolute)
        return nullptr;
    const auto& index = m_record.sourceFiles.byAbsolute;
    const auto found = index.find(absolute->Text());
    // The pointer points into the files vector and stays valid only until the list next gains or
    // loses entries.
    return found == index.end() ? nullptr : &m_record.sourceFiles.files[found->second];
}

const KWSourceFile* CKWSourceFiles::ByPsid(int32_t psid) const {
    const auto& index = m_record.sourceFiles.byPsid;
    const auto found = index.find(psid);
    return found == index.end() ? nullptr : &m_record.sourceFiles.files[found->second];
}

const KWSourceFile* CKWSourceFiles::ByDsid(int32_t dsid) const {
    const auto& index = m_record.sourceFiles.byDsid;
    const auto found = index.find(dsid);
    return found == index.end() ? nullptr : &m_record.sourceFiles.files[found->second];
}

KWFileClass CKWSourceFiles::ClassOf(const KWSourceFile& file) const {
    // Read from the database on each call; the list itself keeps no class.
    return {Db().GetStr(file.dsid, u"FileType"), Db().GetStr(file.dsid, u"BldTarget")};
}

// A hand-edited project may disagree with its "MaxFileId": an id already taken would merge two entries.
// Ids go on above the count; once the count has reached the top of the range (an entry keyed
// 2147483647), the lowest free id is taken and the count stays where it is, above every id in use.
int32_t CKWSourceFiles::NextPsid() {
    // Ids of every logical folder below CustomView are collected without creating that key,
    // because files and folders share one id range.
    std::unordered_set<int32_t> folders;
    if (const int32_t custom = CustomViewKey(false); custom != 0)
        for (const int32_t root : Db().GetKeyIdList(custom))
            for (const int32_t id : FolderIdsBelow(root))
                folders.insert(id);
    const auto taken = [&](int32_t id) {
        return m_record.sourceFiles.byPsid.contains(id) || folders.contains(id) ||
               Db().GetKeyIdByName(m_record.srcFileListKey, Decimal(id).c_str()) != 0;
    };
    // A negative "MaxFileId" counts as 0. For example, with a count of 5 and id 6 held by a
    // hand-edited key, the call returns 7 and stores 7.
    const int32_t count = std::max(Db().GetInt(m_record.projectKey, u"MaxFileId", 0), 0);
    // For count INT32_MAX-1, the loop tests only INT32_MAX. For count INT32_MAX, the loop is not
    // entered and the lowest free id is searched for instead.
    for (int32_t next = count; next < INT32_MAX;)
        if (!taken(++next)) {
            Db().SetInt(m_record.projectKey, u"MaxFileId", next);
            return next;
        }
    int32_t lowest = 1; // fewer entries than ids: one is free
    while (taken(lowest))
        ++lowest;
    return lowest;
}

const KWSourceFile& CKWSourceFiles::Add(const CKWStr& stored, int32_t folderId, std::u16string_view givenType) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const auto [folder, name] = Split(stored);
    const int32_t psid = NextPsid();
    // The new key is created and named by the decimal psid.
    const int32_t entry = Db().GetKeyIdByName(m_record.srcFileListKey, Decimal(psid).c_str(), true);
    Db().SetValue(entry, u"FileName", name.c_str());
    Db().SetValue(entry, u"FilePath", folder.c_str());
    Db().SetInt(entry, u"FolderID", folderId);
    WriteClass(entry, ClassifyFile(name.View(), givenType));
    // The view, encoding and line-end values start out empty.
    Db().SetValue(entry, u"ViewFlag", u"");
    Db().SetValue(entry, u"Encode", u"");
    Db().SetValue(entry, u"CRLF", u"");
    KWSourceFileList& list = m_record.sourceFiles;
    list.files.push_back({psid, entry, folderId, folder, name, -1});
    // Index may give the new entry an unheld encoding record already chosen for its absolute path.
    // The returned reference lasts only until the list next changes.
    Index(list.files.size() - 1);
    return list.files.back();
}

void CKWSourceFiles::Remove(const std::vector<int32_t>& psids) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const std::unordered_set<int32_t> going(psids.begin(), psids.end());
    KWSourceFileList& list = m_record.sourceFiles;
    // Psids with no entry are ignored. Each removed entry's key is deleted from the database as it
    // leaves the vector.
    std::erase_if(list.files, [&](const KWSourceFile& file) {
        if (!going.contains(file.psid))
            return false;
        Db().DeleteKey(file.dsid);
        return true;
    });
    // Positions shift after erasing, so every index is rebuilt. The records of removed entries
    // become unheld and stay findable by path.
    Reindex();
}

void CKWSourceFiles::RemoveAll() {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    Db().DeleteAllSubKey(m_record.srcFileListKey);
    // Resets the file vector and every index together with the deleted keys.
    m_record.sourceFiles = {};
}

void CKWSourceFiles::Rename(int32_t psid, const CKWStr& stored, std::u16string_view givenType) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const auto found = m_record.sourceFiles.byPsid.find(psid);
    // An unknown psid changes nothing.
    if (found == m_record.sourceFiles.byPsid.end())
        return;
    KWSourceFile& file = m_record.sourceFiles.files[found->second];
    // Another entry still naming the old file keeps its record; this one takes a copy to the new name.
    if (file.encoding >= 0)
        for (const KWSourceFile& other : m_record.sourceFiles.files)
            if (&other != &file && other.encoding == file.encoding) {
                KWEncodingRecords& encodings = m_record.encodings;
                encodings.records.push_back(encodings.records[std::size_t(file.encoding)]);
                file.encoding = int32_t(encodings.records.size() - 1);
                break;
            }
    const auto [folder, name] = Split(stored);
    file.folder = folder;
    file.name = name;
    Db().SetValue(file.dsid, u"FileName", name.c_str());
    Db().SetValue(file.dsid, u"FilePath", folder.c_str());
    WriteClass(file.dsid, ClassifyFile(name.View(), givenType));
    // Reindex moves this entry's record to the new absolute name and recomputes the extension
    // counts.
    Reindex();
}

void CKWSourceFiles::MoveToFolder(int32_t psid, int32_t folderId) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const auto found = m_record.sourceFiles.byPsid.find(psid);
    if (found == m_record.sourceFiles.byPsid.end())
        return;
    KWSourceFile& file = m_record.sourceFiles.files[found->second];
    file.folderId = folderId;
    // Only the logical folder changes. Psid, dsid and path stay the same, so no reindex is needed.
    Db().SetInt(file.dsid, u"FolderID", folderId);
}

bool CKWSourceFiles::MoveBefore(int32_t psid, int32_t beforePsid) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    KWSourceFileList& list = m_record.sourceFiles;
    const auto moved = list.byPsid.find(psid), next = list.byPsid.find(beforePsid);
    if (moved == list.byPsid.end() || next == list.byPsid.end())
        return false;
    // Moving an entry before itself succeeds without touching the database.
    if (psid == beforePsid)
        return true;
    if (!Db().MoveKey(list.files[moved->second].dsid, m_record.srcFileListKey, list.files[next->second].dsid))
        return false;
    const std::size_t from = moved->second;
    std::size_t to = next->second;
    KWSourceFile file = std::move(list.files[from]);
    list.files.erase(list.files.begin() + std::ptrdiff_t(from));
    // Erasing at from shifts later positions down by one. For example, moving A before C in
    // [A,B,C,D] gives from 0 and to 2, then 1 after the erase, which yields [B,A,C,D].
    if (from < to)
        --to;
    list.files.insert(list.files.begin() + std::ptrdiff_t(to), std::move(file));
    Reindex();
    return true;
}

std::vector<int32_t> CKWSourceFiles::PsidsIn(const std::vector<int32_t>& folderIds) const {
    // List order is kept, and a folder id given twice adds no file twice.
    std::vector<int32_t> psids;
    for (const KWSourceFile& file : Files())
        if (std::find(folderIds.begin(), folderIds.end(), file.folderId) != folderIds.end())
            psids.push_back(file.psid);
    return psids;
}

// A relative folder part is neither absolute nor holds a macro.
void CKWSourceFiles::ChangeProjectFolder(const CKWStr& oldFolder, const CKWStr& newFolder) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    for (KWSourceFile& file : m_record.sourceFiles.files) {
        // Absolute and macro folder parts do not depend on the project folder, so they are left as
        // stored.
        if (kwpath::IsAbsolute(file.folder.View()) || file.folder.View().find(u"$(") != std::u16string_view::npos)
            continue;
        // The stored name is resolved against the old folder and made relative to the new one.
        // Only the folder part is rewritten, and a part that cannot be combined is left alone.
        const auto absolute = kwpath::Combine(oldFolder.View(), file.FullName().View());
        if (!absolute)
            continue;
        const CKWStr stored = CKWPathMacros(m_record).Relative(absolute->View(), newFolder.View());
        file.folder = Split(stored).first;
        Db().SetValue(file.dsid, u"FilePath", file.folder.c_str());
    }
    Reindex();
}

// --- Logical folders ---

int32_t CKWSourceFiles::CustomViewKey(bool create) const {
    // With create false, the answer is 0 when either "View" or "CustomView" is missing.
    const int32_t view = Db().GetKeyIdByName(m_record.makeEnvKey, u"View", create);
    return view != 0 ? Db().GetKeyIdByName(view, u"CustomView", create) : 0;
}

int32_t CKWSourceFiles::RootKey(bool other) {
    const int32_t custom = CustomViewKey(true);
    const char16_t* name = other ? kOtherRoot : kSourceRoot;
    // An existing root is returned unchanged.
    if (const int32_t root = Db().GetKeyIdByName(custom, name); root != 0)
        return root;
    const int32_t root = Db().GetKeyIdByName(custom, name, true);
    Db().SetValue(root, u"Title", CKWStrDic::Instance().Translate(other ? u"Other_Files" : u"Source_Files").c_str());
    // A new root's id comes from the shared range, so it never repeats an id that NextPsid sees as
    // taken.
    Db().SetInt(root, u"ID", NextPsid());
    Db().SetValue(root, u"ShowBySelect", u"false");
    return root;
}

int32_t CKWSourceFiles::EnsureRoots() {
    // Both roots are ensured, and only the source root's key is answered.
    const int32_t source = RootKey(false);
    RootKey(true);
    return source;
}

int32_t CKWSourceFiles::FolderIdOf(int32_t folderKey) const { return Db().GetInt(folderKey, u"ID", 0); }

bool CKWSourceFiles::IsRoot(int32_t folderKey) const {
    const CKWStr name = Db().GetKeyName(folderKey);
    // A key is a root only when its parent is named "CustomView" and its own name is one of the
    // two root names.
    return Db().GetKeyName(Db().GetParentKeyId(folderKey)).View() == u"CustomView" &&
           (name.View() == kSourceRoot || name.View() == kOtherRoot);
}

int32_t CKWSourceFiles::FolderKey(int32_t folderId) const {
    const int32_t custom = CustomViewKey(false);
    int32_t found = 0;
    // Every tree under CustomView is searched depth-first, and the first match wins. The
    // assignment inside the test records the key and makes the lambda answer true. The answer is 0
    // when nothing matches or when folderId is not positive.
    if (custom != 0 && folderId > 0)
        for (const int32_t root : Db().GetKeyIdList(custom))
            if (VisitFolders(root, [&](int32_t key) { return FolderIdOf(key) == folderId && (found = key) != 0; }))
                break;
    return found;
}

int32_t CKWSourceFiles::FolderNamed(std::u16string_view name) const {
    const int32_t custom = CustomViewKey(false);
    int32_t found = 0;
    // Titles are compared exactly, case included, and the first folder found in depth-first order
    // wins.
    if (custom != 0)
        for (const int32_t root : Db().GetKeyIdList(custom))
            if (VisitFolders(root, [&](int32_t key) { return Db().GetStr(key, u"Title").View() == name && (found = key) != 0; }))
                break;
    return found;
}

int32_t CKWSourceFiles::AddFolder(int32_t parentKey, const CKWStr& title) {
    std::lock_guard lock(CKWProjectManager::Instance().Lock());
    const int32_t id = NextPsid();
    // The new folder's key is named by its id. The id comes from the range that file psids use.
    const int32_t key = Db().GetKeyIdByName(parentKey, Decimal(id).c_str(), true);
    Db().SetInt(key, u"ID", id);
    Db().SetValue(key, u"Title", title.c_str());
    return key;
}

std::vector<int32_t> CKWSourceFiles::FolderIdsBelow(int32_t folderKey) const {
    std::vector<int32_t> ids;
    if (folderKey != 0)
        VisitFolders(folderKey, [&](int32_t key) {
            if (const int32_t id = FolderIdOf(key); id > 0)
                ids.push_back(id);
            return false;
        });
    return ids;
}

bool CKWSourceFiles::IsAtOrBelow(int32_t key, int32_t ancestor) const {
    // Climbs parent keys until it reaches key 0, so a key counts as at or below itself.
    for (int32_t at = key; at != 0; at = Db().GetParentKeyId(at))
        if (at == ancestor)
            return true;
    return false;
}

// Answers the absolute name only for a name that resolves to a project entry.
std::optional<CKWStr> FindSourceFile(CKWProjectRecord& record, const CKWStr& name) {
    const CKWSourceFiles files(record);
    const KWSourceFile* file = files.ByName(name.View());
    return file != nullptr ? std::optional(files.AbsoluteOf(*file)) : std::nullopt;
}
