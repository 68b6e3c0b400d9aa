// The logical-folder forms of KWPrjSrcFile: folders are added, renamed, moved (never below themselves,
// also into another project) and deleted (the two roots never; a deleted folder takes its files out of
// the project, never off the disk); a file changes folder, also into another project.
#include "ProjectCommandKit.h"
#include "SourceFileForms.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"

namespace kwsource {

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// "<folder id>, ..." as the first word.
std::optional<int32_t> FirstNumber(const std::vector<CKWStr>& words, std::size_t index = 0) {
    if (words.size() <= index)
        return std::nullopt;
    const int32_t number = ParseWholeNumber(words[index].c_str(), 10, INT32_MIN);
    return number == INT32_MIN ? std::nullopt : std::optional(number);
}

// The project a folder or file comes from and the one it goes to (/SrcProjId=, /DestProjId=, else the
// line's project).
struct Projects {
    CKWProjectRecord* source;
    CKWProjectRecord* destination;
};

Projects Between(const KWCommandCall& call) {
    CKWProjectRecord* line = ProjectOf(call);
    CKWProjectRecord* source = call.tokens.FindPrefix(u"/SrcProjId=") >= 0 ? ProjectOf(call, u"/SrcProjId=") : line;
    CKWProjectRecord* destination = call.tokens.FindPrefix(u"/DestProjId=") >= 0 ? ProjectOf(call, u"/DestProjId=") : line;
    return {source, destination};
}

// Copies the folder below parent in the destination, moving its files there; answers the new key.
int32_t TransferFolder(CKWProjectRecord& source, int32_t folderKey, CKWProjectRecord& destination, int32_t parentKey) {
    CKWSourceFiles from(source), to(destination);
    const int32_t copy = to.AddFolder(parentKey, Db().GetStr(folderKey, u"Title"));
    const int32_t copyId = to.FolderIdOf(copy);
    for (const int32_t psid : from.PsidsIn({from.FolderIdOf(folderKey)}))
        TransferFile(source, psid, destination, copyId);
    for (const int32_t child : Db().GetKeyIdList(folderKey))
        if (from.FolderIdOf(child) > 0)
            TransferFolder(source, child, destination, copy);
    return copy;
}

} // namespace

bool TransferFile(CKWProjectRecord& source, int32_t psid, CKWProjectRecord& destination, int32_t folderId) {
    CKWSourceFiles from(source), to(destination);
    const KWSourceFile* file = from.ByPsid(psid);
    if (file == nullptr)
        return false;
    const CKWStr absolute = from.AbsoluteOf(*file);
    if (to.ByName(absolute.View()) != nullptr)
        return false;
    const KWFileClass kind = from.ClassOf(*file);
    RemoveFiles(source, {psid});
    SendMakefile(destination, u"/Lock");
    const KWSourceFile& added = to.Add(to.StoredForm(absolute.View()), folderId, kind.type.View());
    if (to.ClassOf(added).IsBuildTarget())
        NotifyChange(destination, u"/Add,", {added.FullName()});
    if (IsLibrary(added.name))
        ChangeLibraryList(destination, {added.FullName()}, {});
    SendMakefile(destination, u"/Unlock");
    SendMakefile(destination, u"/Gen");
    return true;
}

// "[/Other,] [<parent folder id>,] <name>" => "<folder id>,<folder key>".
int32_t AddLogicalFolder(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    const std::vector<CKWStr> words = Words(call);
    if (record == nullptr || words.empty())
        return kKWRefused;
    CKWSourceFiles files(*record);
    files.EnsureRoots();
    int32_t parent = files.RootKey(HasWord(call, u"/Other"));
    if (words.size() >= 2) {
        const std::optional<int32_t> parentId = FirstNumber(words);
        parent = parentId ? files.FolderKey(*parentId) : 0;
    }
    if (parent == 0)
        return kKWRefused;
    const int32_t key = files.AddFolder(parent, words.back());
    call.result.AppendInt(files.FolderIdOf(key));
    call.result += u",";
    call.result.AppendInt(key);
    return kKWDone;
}

int32_t DeleteLogicalFolder(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    const std::optional<int32_t> id = FirstNumber(Words(call));
    if (record == nullptr || !id)
        return kKWRefused;
    CKWSourceFiles files(*record);
    const int32_t key = files.FolderKey(*id);
    if (key == 0 || files.IsRoot(key))
        return kKWRefused;
    RemoveFiles(*record, files.PsidsIn(files.FolderIdsBelow(key)));
    Db().DeleteKey(key);
    return kKWDone;
}

int32_t RenameLogicalFolder(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    const std::vector<CKWStr> words = Words(call);
    const std::optional<int32_t> id = FirstNumber(words);
    if (record == nullptr || !id || words.size() < 2)
        return kKWRefused;
    const int32_t key = CKWSourceFiles(*record).FolderKey(*id);
    if (key == 0)
        return kKWRefused;
    Db().SetValue(key, u"Title", words[1].c_str());
    return kKWDone;
}

// "<folder id>, <new parent id> [, <sibling id it goes before>]".
int32_t MoveLogicalFolder(const KWCommandCall& call) {
    const auto [source, destination] = Between(call);
    const std::vector<CKWStr> words = Words(call);
    const std::optional<int32_t> id = FirstNumber(words), parentId = FirstNumber(words, 1);
    if (source == nullptr || destination == nullptr || !id || !parentId)
        return kKWRefused;
    CKWSourceFiles from(*source), to(*destination);
    const int32_t key = from.FolderKey(*id);
    const int32_t parent = to.FolderKey(*parentId);
    if (key == 0 || parent == 0 || from.IsRoot(key))
        return kKWRefused;
    if (source != destination) {
        // A file the destination has already would stay behind in a folder that is gone: nothing moves.
        for (const int32_t psid : from.PsidsIn(from.FolderIdsBelow(key)))
            if (to.ByName(from.AbsoluteOf(*from.ByPsid(psid)).View()) != nullptr)
                return kKWRefused;
        const int32_t copy = TransferFolder(*source, key, *destination, parent);
        Db().DeleteKey(key);
        call.result.AppendInt(to.FolderIdOf(copy));
        return kKWDone;
    }
    if (from.IsAtOrBelow(parent, key))
        return kKWRefused; // never below itself
    int32_t before = 0;
    if (const std::optional<int32_t> siblingId = FirstNumber(words, 2)) {
        before = from.FolderKey(*siblingId);
        if (before == 0 || Db().GetParentKeyId(before) != parent)
            return kKWRefused;
    }
    return Db().MoveKey(key, parent, before) ? kKWDone : kKWRefused;
}

// The file (/Psid=, /Dsid= or its name) goes to the folder of /Folderid= or /Logical=; with /Before=<psid>
// it takes the place just before that file, which must lie in the destination folder.
int32_t ChangeLogicalFolder(const KWCommandCall& call) {
    const auto [source, destination] = Between(call);
    if (source == nullptr || destination == nullptr)
        return kKWRefused;
    const KWSourceFile* file = FileOf(CKWSourceFiles(*source), call);
    CKWSourceFiles to(*destination);
    to.EnsureRoots();
    int32_t folderKey = 0;
    if (const auto folderId = NumberOption(call, u"/Folderid="))
        folderKey = to.FolderKey(*folderId);
    else if (const CKWStr logical = OptionValue(call, u"/Logical="); !logical.IsEmpty())
        folderKey = to.FolderNamed(logical.View());
    if (file == nullptr || folderKey == 0)
        return kKWRefused;
    const int32_t folderId = to.FolderIdOf(folderKey);
    std::optional<int32_t> before;
    if (call.tokens.FindPrefix(u"/Before=") >= 0) {
        before = NumberOption(call, u"/Before=");
        const KWSourceFile* next = before ? to.ByPsid(*before) : nullptr;
        if (next == nullptr || next->folderId != folderId)
            return kKWRefused;
    }
    const int32_t psid = file->psid;
    if (source == destination) {
        to.MoveToFolder(psid, folderId);
        if (before && !to.MoveBefore(psid, *before))
            return kKWRefused;
        return kKWDone;
    }
    const CKWStr absolute = CKWSourceFiles(*source).AbsoluteOf(*file);
    if (!TransferFile(*source, psid, *destination, folderId))
        return kKWRefused;
    if (before)
        if (const KWSourceFile* added = to.ByName(absolute.View()); added == nullptr || !to.MoveBefore(added->psid, *before))
            return kKWRefused;
    return kKWDone;
}

int32_t GetLogicalFolderName(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    const std::optional<int32_t> id = FirstNumber(Words(call));
    if (record == nullptr || !id)
        return kKWRefused;
    const int32_t key = CKWSourceFiles(*record).FolderKey(*id);
    if (key == 0)
        return kKWRefused;
    call.result = Db().GetStr(key, u"Title");
    return kKWDone;
}

} // namespace kwsource
