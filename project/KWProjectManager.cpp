/*
 * Keeps one record per open project, built from that project's keys in the database. AddRecord
 * makes the project's sub-keys, loads its macro list, search path and source files, and writes
 * default folder groups. CreateSkeleton writes a new project's naming values, then builds its
 * record through AddRecord. Find, Remove and Clear share one recursive lock over the records, and
 * Find with an id of 0 or less answers for the project MakeCurrent last set. Callbacks offered to
 * the database answer the current project's top keys, name and id through Find.
 */
#include "KWProjectManager.h"

#include "KWSearchPath.h"
#include "KWSourceFiles.h"

#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"

#include "core/KWBusClient.h"

#include <algorithm>
#include <string>

namespace {

// The true argument creates the key when missing, so building a record also restores sub-keys a
// project lacks.
int32_t Child(int32_t parent, const char16_t* name) { return KWDatabase().GetKeyIdByName(parent, name, true); }

} // namespace

CKWProjectManager& CKWProjectManager::Instance() {
    static CKWProjectManager manager;
    return manager;
}

CKWStr CKWProjectManager::NameOf(const CKWProjectRecord& record) const {
    return KWDatabase().GetKeyName(record.projectKey);
}

// Project "Demo" with id 3 and key 57 gives "Demo,3,57".
CKWStr CKWProjectManager::Triple(const CKWProjectRecord& record) const {
    CKWStr triple = NameOf(record);
    triple += u",";
    triple.AppendInt(record.projectId);
    triple += u",";
    triple.AppendInt(record.projectKey);
    return triple;
}

CKWProjectRecord* CKWProjectManager::AddRecord(int32_t projectKey, int32_t projectId) {
    // Held for the whole build; the lock is recursive, so LoadPathMacros can take it again on the
    // same thread.
    std::lock_guard lock(m_lock);
    auto record = std::make_unique<CKWProjectRecord>();
    record->projectId = projectId;
    record->projectKey = projectKey;
    record->makeEnvKey = Child(projectKey, u"MakeEnv");
    record->srcFileListKey = Child(record->makeEnvKey, u"SrcFileList");
    record->makeFileListKey = Child(record->makeEnvKey, u"MakeFileList");
    // Made so the logical folders exist, but the key is not kept in the record.
    Child(Child(record->makeEnvKey, u"View"), u"CustomView"); // the logical folders
    record->pathMacroKey = Child(projectKey, u"PathMacro");
    record->searchPathKey = Child(projectKey, u"SearchPath");
    LoadPathMacros(*record);
    LoadSearchPath(*record);
    CKWSourceFiles(*record).Load();
    m_records.push_back(std::move(record));
    // Taken after the push: the unique_ptr's target does not move when the vector reallocates, so
    // the pointer stays valid until Remove or Clear.
    CKWProjectRecord* added = m_records.back().get();
    // The default folder groups the project does not have yet refer to their well-known folder.
    const int32_t settings = KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Dft), NameOf(*added).c_str(), true);
    const int32_t groups = KWDatabase().GetKeyIdByName(settings, u"FolderGroup", true);
    for (const auto& [group, folder] : m_defaultFolderGroups) {
        // A group the project already has keeps its value, so only missing groups get the default.
        if (KWDatabase().HasValue(groups, group.c_str()))
            continue;
        // The stored value is "$$$" followed by the folder text, e.g. folder "Docs" gives
        // "$$$Docs".
        CKWStr deferred(u"$$$");
        deferred += folder.View();
        KWDatabase().SetValue(groups, group.c_str(), deferred.c_str());
    }
    return added;
}

void CKWProjectManager::LoadPathMacros(CKWProjectRecord& record) {
    std::lock_guard lock(m_lock);
    // Cleared first so a reload does not duplicate entries; any entries appended after an earlier
    // load are dropped as well.
    record.pathMacros.clear();
    for (const int32_t macro : KWDatabase().GetKeyIdList(record.pathMacroKey))
        record.pathMacros.push_back({KWDatabase().GetKeyName(macro), KWDatabase().GetStr(macro, u"Path")});
    const CKWStr name = NameOf(record);
    const CKWStr folder = KWDatabase().GetStr(record.projectKey, u"ProjDir");
    const CKWStr install = InstallFolder();
    CKWStr fileName = name;
    fileName += u".kwp5";
    CKWStr pathName = kwpath::WithTrailingSeparator(folder.View());
    pathName += fileName.View();
    // Project "Demo" gives $(ProjectFileName) "Demo.kwp5", and $(ProjectPathName) is the project
    // folder with its separator followed by that name.
    const std::pair<const char16_t*, CKWStr> builtIns[] = {
        {u"$(ProjectDir)", kwpath::WithTrailingSeparator(folder.View())},
        {u"$(ProjectPath)", kwpath::WithoutTrailingSeparator(folder.View())},
        {u"$(ProjectExt)", CKWStr(u".kwp5")},
        {u"$(ProjectFileName)", fileName},
        {u"$(ProjectPathName)", pathName},
        {u"$(KWInstallDir)", kwpath::WithTrailingSeparator(install.View())},
        {u"$(KWInstallPath)", kwpath::WithoutTrailingSeparator(install.View())},
    };
    for (const auto& [macro, path] : builtIns)
        record.pathMacros.push_back({CKWStr(macro), path});
}

CKWProjectRecord* CKWProjectManager::CreateSkeleton(const CKWStr& name, const CKWStr& folder,
                                                    const CKWStr& series) {
    std::lock_guard lock(m_lock);
    const int32_t projectKey = KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Proj), name.c_str(), true);
    // Nothing else is written when the project key cannot be made.
    if (projectKey == 0)
        return nullptr;
    const int32_t projectId = NextProjectId();
    KWDatabase().SetValue(projectKey, u"ProjName", name.c_str());
    KWDatabase().SetValue(projectKey, u"ProjDir", kwpath::WithoutTrailingSeparator(folder.View()).c_str());
    KWDatabase().SetInt(projectKey, u"ProjId", projectId);
    KWDatabase().SetValue(projectKey, u"ProjSeries", series.c_str());
    // The project's key in \DB_Dft is made here, so TopIn finds it for that root.
    KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot::Dft), name.c_str(), true);
    CKWProjectRecord* record = AddRecord(projectKey, projectId);
    if (record != nullptr)
        record->ownsFiles = false;
    return record;
}

void CKWProjectManager::MakeCurrent(const CKWProjectRecord& record) {
    // Takes no lock; it only writes the id and the \DB_Proj values that name the current project.
    m_currentProjectId = record.projectId;
    const int32_t root = KWDatabase().Root(KWRoot::Proj);
    KWDatabase().SetValue(root, u"CurProj", NameOf(record).c_str());
    KWDatabase().SetValue(root, u"CurProjDir", KWDatabase().GetStr(record.projectKey, u"ProjDir").c_str());
    KWDatabase().SetInt(root, u"CurProjId", record.projectId);
    KWDatabase().SetInt(root, u"CurProjKey", record.projectKey);
    KWDatabase().SetValue(root, u"CurProjSeries", KWDatabase().GetStr(record.projectKey, u"ProjSeries").c_str());
}

CKWProjectRecord* CKWProjectManager::Find(int32_t projectId) {
    std::lock_guard lock(m_lock);
    // Null is returned when no record carries the resulting id.
    if (projectId <= 0)
        projectId = m_currentProjectId;
    const auto it = std::find_if(m_records.begin(), m_records.end(),
                                 [&](const auto& record) { return record->projectId == projectId; });
    return it == m_records.end() ? nullptr : it->get();
}

void CKWProjectManager::Remove(int32_t projectId) {
    std::lock_guard lock(m_lock);
    // The erased record is destroyed, so pointers to it from Find or AddRecord must not be used
    // afterwards.
    std::erase_if(m_records, [&](const auto& record) { return record->projectId == projectId; });
    if (m_currentProjectId == projectId)
        m_currentProjectId = 0;
}

void CKWProjectManager::Clear() {
    std::lock_guard lock(m_lock);
    m_records.clear();
    m_currentProjectId = 0;
}

int32_t CKWProjectManager::TopIn(int root, int32_t projectId) {
    const CKWProjectRecord* record = Find(projectId);
    if (record == nullptr)
        return 0;
    if (KWRoot(root) == KWRoot::Proj)
        return record->projectKey;
    // Other roots hold a key named as the project; this lookup does not create it and yields 0
    // when missing.
    return KWDatabase().GetKeyIdByName(KWDatabase().Root(KWRoot(root)), NameOf(*record).c_str());
}

void CKWProjectManager::AddDefaultFolderGroup(const CKWStr& group, const CKWStr& folder) {
    // Only records built afterwards get this group; existing records are not changed.
    m_defaultFolderGroups.emplace_back(group, folder);
}

namespace {

// One instantiation per root gives each callback name its own plain function pointer.
template <KWRoot root>
int32_t TopCallback(int32_t projectId) {
    return CKWProjectManager::Instance().TopIn(int(root), projectId);
}

const char16_t* CurrentNameCallback() {
    // Static, so the returned pointer stays valid after returning, until the next call overwrites
    // the text.
    static CKWStr name;
    const CKWProjectRecord* record = CKWProjectManager::Instance().Find(0);
    name = record != nullptr ? CKWProjectManager::Instance().NameOf(*record) : CKWStr();
    return name.c_str();
}

int32_t CurrentIdCallback() {
    const CKWProjectRecord* record = CKWProjectManager::Instance().Find(0);
    return record != nullptr ? record->projectId : 0;
}

} // namespace

void CKWProjectManager::RegisterCallbacks() {
    const CKWDBAccess& db = KWDatabase();
    db.OfferCallback<KWGetCurrentDBTopProc>(u"GetCurrentDBProjTop", &TopCallback<KWRoot::Proj>);
    db.OfferCallback<KWGetCurrentDBTopProc>(u"GetCurrentDBDftTop", &TopCallback<KWRoot::Dft>);
    db.OfferCallback<KWGetCurrentDBTopProc>(u"GetCurrentDBViewTop", &TopCallback<KWRoot::View>);
    db.OfferCallback<KWGetCurrentDBTopProc>(u"GetCurrentDBReadTop", &TopCallback<KWRoot::Read>);
    db.OfferCallback<KWGetCurrentDBTopProc>(u"GetCurrentDBWriteTop", &TopCallback<KWRoot::Write>);
    db.OfferCallback<KWGetCurrentProjNameProc>(u"GetCurrentProjName", &CurrentNameCallback);
    db.OfferCallback<KWGetCurrentProjIdProc>(u"GetCurrentProjId", &CurrentIdCallback);
}

void CKWProjectManager::TellBusWhereTheCurrentIdLives(CKWSock* sender) const {
    // The address is sent as decimal text; it stays valid because the manager is the
    // function-local static living to program exit.
    const CKWStr address = CKWStr::FromUtf8(std::to_string(reinterpret_cast<uintptr_t>(&m_currentProjectId)));
    SendAnonymous(sender, u"KWSetProjectIDPointer", address.c_str());
}
