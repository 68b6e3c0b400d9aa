/*
 * Keeps the open project group's state in the database under the ProjGrp root key; the group file
 * is the one value held outside it, in a function-local static. Every read and write goes through
 * KWDatabase each time. The group's modified mark is handled by hand: RemoveProject sets it,
 * StartNew and MarkTemporary clear it after their writes, and WriteCodePages pauses its monitoring
 * so those writes do not count as a change.
 */
#include "ProjectGroup.h"

#include "KWProjectFiles.h"
#include "KWProjectGroup.h"

#include "services/KWDBAccess.h"
#include "services/KWPath.h"

namespace kwgroup {

CKWStr& GroupFile() {
    static CKWStr file;
    return file;
}

int32_t GroupKey() { return KWDatabase().Root(KWRoot::ProjGrp); }

bool IsModified() { return KWDatabase().GetModFlag(GroupKey()); }

bool ChangedWithProjects() {
    // Looks the list up without creating it, so a group that never listed a project answers false
    // even when it is marked modified.
    return IsModified() && KWDatabase().GetKeyCount(KWDatabase().GetKeyIdByName(GroupKey(), u"ProjectList")) > 0;
}

bool IsTemporary() { return KWDatabase().GetInt(GroupKey(), u"TempGrp", 0) != 0; }

void AddProject(const CKWStr& name, const CKWStr& projectFile) {
    const CKWDBAccess& db = KWDatabase();
    // Both the list and the entry are made when missing, so adding a name that is already listed
    // only rewrites its File.
    const int32_t list = db.GetKeyIdByName(GroupKey(), u"ProjectList", true);
    const int32_t entry = db.GetKeyIdByName(list, name.c_str(), true);
    const CKWStr folder = db.GetStr(GroupKey(), u"Dir");
    // With no Dir, or with a file that kwpath::Relative cannot express from that folder,
    // projectFile is stored unchanged.
    const auto relative = folder.IsEmpty() ? std::nullopt : kwpath::Relative(folder.View(), projectFile.View());
    db.SetValue(entry, u"File", relative.value_or(projectFile).c_str());
}

void RemoveProject(const CKWStr& name) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetKeyIdByName(GroupKey(), u"ProjectList");
    // A name that is not listed leaves both the group and its modified mark as they were.
    if (const int32_t entry = db.GetKeyIdByName(list, name.c_str()); entry != 0) {
        db.DeleteKey(entry);
        db.SetModFlag(GroupKey(), true);
    }
}

void StartNew(const CKWStr& folder) {
    const CKWDBAccess& db = KWDatabase();
    db.EmptyKey(GroupKey());
    db.EmptyKey(db.Root(KWRoot::ProjGrpSet));
    GroupFile() = CKWStr();
    CKWProjectGroup::Instance().ForgetSettings();
    SetFolder(folder);
    // The mark is cleared last, after the keys were emptied and the folder written, so the new
    // group starts out unmodified.
    db.SetModFlag(GroupKey(), false);
}

void MarkTemporary() {
    KWDatabase().SetInt(GroupKey(), u"TempGrp", 1);
    KWDatabase().SetModFlag(GroupKey(), false);
}

void SetFolder(const CKWStr& folder) {
    KWDatabase().SetValue(GroupKey(), u"Dir", folder.c_str());
    KWDatabase().SetValue(GroupKey(), u"CurProjDir", folder.c_str());
}

// Bookkeeping of every project save, not a change of the group: its modified mark stays.
void WriteCodePages() {
    const CKWDBAccess& db = KWDatabase();
    db.ModFlagMonitor(GroupKey(), false);
    if (db.GetStr(GroupKey(), u"CodePage").IsEmpty())
        db.SetValue(GroupKey(), u"CodePage", kwproject::kSystemCodePage);
    db.SetValue(GroupKey(), u"SystemCodePage", kwproject::kSystemCodePage);
    db.ModFlagMonitor(GroupKey(), true);
}

} // namespace kwgroup
