/*
 * Works out from the key database what a project tree node is: the loaded project record whose key
 * lies at or above it, and whether the key is that project, a make file entry, a source file entry
 * or a root or folder below the project's CustomView. DescribeTreeNode adds the kind that the
 * definition's type name gives, and keyless nodes borrow their project and folder from a keyed
 * ancestor. Every call reads the database and the manager's records again.
 */
#include "ProjectTreeNode.h"

#include "core/KWText.h"
#include "project/KWProjectManager.h"
#include "project/KWSourceFiles.h"
#include "services/KWDBAccess.h"

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// The project key at or above key: the one whose parent is \DB_Proj.
int32_t ProjectKeyOf(int32_t key) {
    // Stops at the key whose parent is the projects' root; reaching key 0 first, as for a key
    // outside \DB_Proj, gives 0.
    const int32_t top = Db().Root(KWRoot::Proj);
    for (int32_t at = key; at != 0; at = Db().GetParentKeyId(at))
        if (Db().GetParentKeyId(at) == top)
            return at;
    return 0;
}

int32_t CustomViewKey(const CKWProjectRecord& record) {
    const int32_t view = Db().GetKeyIdByName(record.makeEnvKey, u"View");
    return view != 0 ? Db().GetKeyIdByName(view, u"CustomView") : 0;
}

// Whether the folder key lies below the other files' root.
bool BelowOtherRoot(int32_t folderKey, int32_t customView) {
    // Climbs to the child of CustomView that holds the folder, and that child's name alone
    // decides; a folder never found below CustomView does not count as other.
    for (int32_t at = folderKey; at != 0; at = Db().GetParentKeyId(at))
        if (Db().GetParentKeyId(at) == customView)
            return Db().GetKeyName(at).View() == CKWSourceFiles::kOtherRoot;
    return false;
}

void DescribeFolder(KWProjectNode& node, int32_t folderKey, int32_t customView) {
    const CKWSourceFiles files(*node.project);
    node.folderKey = folderKey;
    node.folderId = folderKey != 0 ? files.FolderIdOf(folderKey) : 0;
    node.other = folderKey != 0 && BelowOtherRoot(folderKey, customView);
}

} // namespace

KWProjectNodeKind ProjectNodeKindOf(std::u16string_view typeName) {
    static constexpr std::pair<const char16_t*, KWProjectNodeKind> kKinds[] = {
        {u"group", KWProjectNodeKind::Group},   {u"project", KWProjectNodeKind::Project},
        {u"target", KWProjectNodeKind::Target}, {u"exe", KWProjectNodeKind::Exe},
        {u"makefile", KWProjectNodeKind::MakeFile}, {u"root", KWProjectNodeKind::Root},
        {u"folder", KWProjectNodeKind::Folder}, {u"layer", KWProjectNodeKind::Layer},
        {u"file", KWProjectNodeKind::File}};
    const CKWStr name(typeName);
    for (const auto& [word, kind] : kKinds)
        if (EqualsNoCase(name.c_str(), word))
            return kind;
    return KWProjectNodeKind::None;
}

CKWProjectRecord* ProjectRecordOfKey(int32_t key) {
    const int32_t projectKey = ProjectKeyOf(key);
    if (projectKey == 0)
        return nullptr;
    // A key below a project the manager has no record for yields null, as does a key below no
    // project.
    for (const auto& record : CKWProjectManager::Instance().Records())
        if (record->projectKey == projectKey)
            return record.get();
    return nullptr;
}

KWProjectNode DescribeProjectKey(int32_t key) {
    KWProjectNode node;
    CKWProjectRecord* record = key != 0 ? ProjectRecordOfKey(key) : nullptr;
    if (record == nullptr)
        return node;
    node.key = key;
    node.project = record;
    node.projectId = record->projectId;
    node.projectKey = record->projectKey;
    node.projectName = CKWProjectManager::Instance().NameOf(*record);
    const int32_t parent = Db().GetParentKeyId(key);
    const int32_t customView = CustomViewKey(*record);
    const CKWSourceFiles files(*record);
    // The tests run in this order; a key matching none keeps kind None but still carries the
    // project's fields, which DescribeTreeNode needs before it applies a type name.
    if (key == record->projectKey) {
        node.kind = KWProjectNodeKind::Project;
    } else if (parent == record->makeFileListKey) {
        node.kind = KWProjectNodeKind::MakeFile;
        node.makeFileName = Db().GetStr(key, u"MakeFileName");
    } else if (parent == record->srcFileListKey) {
        node.kind = KWProjectNodeKind::File;
        // The entry's key name is its psid in decimal; a name that does not parse gives 0, which
        // IsFileEntry rejects.
        node.psid = ParseWholeNumber(Db().GetKeyName(key).c_str(), 10, 0);
        node.fileName = Db().GetStr(key, u"FileName");
        node.filePath = Db().GetStr(key, u"FilePath");
        // The absolute name and folder are filled only when the list's file with that psid points
        // back at this key through dsid; otherwise IsFileEntry stays false.
        if (const KWSourceFile* file = files.ByPsid(node.psid); file != nullptr && file->dsid == key) {
            node.absolute = files.AbsoluteOf(*file);
            DescribeFolder(node, files.FolderKey(file->folderId), customView);
            // DescribeFolder sets folderId 0 when the folder has no key, so the file's own
            // folderId is written back afterwards.
            node.folderId = file->folderId;
        }
    } else if (customView != 0 && key != customView && files.IsAtOrBelow(key, customView) && files.FolderIdOf(key) > 0) {
        node.kind = files.IsRoot(key) ? KWProjectNodeKind::Root : KWProjectNodeKind::Folder;
        DescribeFolder(node, key, customView);
    }
    return node;
}

KWProjectNode DescribeTreeNode(std::u16string_view typeName, int32_t key, int32_t ancestorKey) {
    const KWProjectNodeKind named = ProjectNodeKindOf(typeName);
    if (key != 0) {
        KWProjectNode node = DescribeProjectKey(key);
        // A kind found from the key's place always wins; the type name only replaces None, and
        // only for a key inside a project.
        if (node.kind == KWProjectNodeKind::None && named != KWProjectNodeKind::None && node.InProject())
            node.kind = named;
        return node;
    }
    KWProjectNode node;
    // A keyless node copies the ancestor's project, and its folder only when that ancestor is a
    // root or folder; its own key stays 0.
    if (ancestorKey != 0) {
        const KWProjectNode above = DescribeProjectKey(ancestorKey);
        node.project = above.project;
        node.projectId = above.projectId;
        node.projectKey = above.projectKey;
        node.projectName = above.projectName;
        if (above.IsFolderNode()) {
            node.folderKey = above.folderKey;
            node.folderId = above.folderId;
            node.other = above.other;
        }
    }
    node.kind = named;
    return node;
}
