// KWPrjSrcFile: a project's source files from command lines. Every form takes /ProjId= for another open
// project than the request's. A project, file or folder that does not exist, or wrong arguments, answer
// -10 with the result unchanged.
#include "KWSourceFiles.h"
#include "KWSourceListWatch.h"
#include "KWStdFileExt.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"
#include "ProjectQuestions.h"
#include "SourceFileForms.h"

#include "core/KWFile.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <unordered_set>

namespace kwsource {

namespace {

// Declared ahead because Words and NamesCarriedFirst need the form words, and kForms is only
// defined at the end of the namespace.
std::span<const KWSubCommand> Forms();

// The message for a name that holds a quote the command line cannot carry.
constexpr char16_t kNotCarried[] = u"Name_Quote_Not_Carried";

// Words that are options and not names; PlainWords skips them, together with the forms and the
// value prefixes, so that only names remain.
constexpr const char16_t* kOptionWords[] = {u"/NoCheck", u"/F", u"/Other", u"/Win", u"/Refresh"};
constexpr const char16_t* kValuePrefixes[] = {u"/Logical=", u"/Type=",      u"/Folderid=",   u"/ProjId=",
                                              u"/Psid=",    u"/Dsid=",      u"/DB=",         u"/ProjName=",
                                              u"/SrcProjId=", u"/DestProjId=", u"/Before="};

} // namespace

// The option named by prefix picks the project. Without that option, the request's own project is
// used.
CKWProjectRecord* ProjectOf(const KWCommandCall& call, const char16_t* prefix) {
    const std::optional<int32_t> id = NumberOption(call, prefix);
    // A present option that does not parse gives null, instead of falling back, so a mistyped id
    // never acts on the request's project.
    if (!id && call.tokens.FindPrefix(prefix) >= 0)
        return nullptr; // an id that is no number names no project
    return CKWProjectManager::Instance().Find(id.value_or(call.projectId));
}

std::optional<int32_t> NumberOption(const KWCommandCall& call, const char16_t* prefix) {
    const CKWStr value = OptionValue(call, prefix);
    if (value.IsEmpty())
        return std::nullopt;
    // INT32_MIN marks a failed parse, so that value itself is treated as no number.
    const int32_t number = ParseWholeNumber(value.c_str(), 0, INT32_MIN);
    return number == INT32_MIN ? std::nullopt : std::optional(number);
}

std::vector<CKWStr> Words(const KWCommandCall& call) { return PlainWords(call, {Forms(), kOptionWords, kValuePrefixes}); }

// Psid wins over /Dsid=, which wins over /DB=, and the first plain word (taken as a name) comes
// last. An option that does not parse falls through to the next way.
const KWSourceFile* FileOf(const CKWSourceFiles& files, const KWCommandCall& call) {
    if (const auto psid = NumberOption(call, u"/Psid="))
        return files.ByPsid(*psid);
    if (const auto dsid = NumberOption(call, u"/Dsid="))
        return files.ByDsid(*dsid);
    if (const auto dsid = NumberOption(call, u"/DB="))
        return files.ByDsid(*dsid);
    const std::vector<CKWStr> words = Words(call);
    return words.empty() ? nullptr : files.ByName(words.front().View());
}

// The names are quoted and joined with " && ". For example, form "/Add," with a.c and b.c sends
// /Add,"a.c" && "b.c". A quote inside a name could not be carried in this form.
void NotifyChange(const CKWProjectRecord& record, const char16_t* form, const std::vector<CKWStr>& names) {
    CKWStr text(form);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += u" && ";
        text += u"\"";
        text += names[i].View();
        text += u"\"";
    }
    SendAsHost(u"KWNotifyChangeProjectSrc", text.c_str(), nullptr, record.projectId);
}

void SendMakefile(const CKWProjectRecord& record, const char16_t* arguments) {
    SendAsHost(u"KWMakefile", arguments, nullptr, record.projectId);
}

bool IsLibrary(const CKWStr& name) { return kwfileext::HasExtension(u"Library", name.View()); }

void ChangeLibraryList(const CKWProjectRecord& record, const std::vector<CKWStr>& added, const std::vector<CKWStr>& removed) {
    // Nothing to add or remove means no round trip to KWBuildSet.
    if (added.empty() && removed.empty())
        return;
    CKWStr stored;
    SendAsHost(u"KWBuildSet", u"/GetLIBFILES", &stored, record.projectId);
    // The stored list is read back, empty lines and removed names are dropped, and only added
    // names not yet present are appended. For example, list "x.lib\ny.lib" with y.lib removed and
    // z.lib added is written as "x.lib\nz.lib".
    std::vector<CKWStr> list;
    const CKWTokenList lines(stored.c_str(), u'\n', true, true, true);
    for (int i = 0; i < lines.Count(); ++i)
        if (const CKWStr line(lines.GetToken(i)); !line.IsEmpty() &&
            std::none_of(removed.begin(), removed.end(), [&](const CKWStr& gone) { return gone == line; }))
            list.push_back(line);
    for (const CKWStr& name : added)
        if (std::find(list.begin(), list.end(), name) == list.end())
            list.push_back(name);
    CKWStr text(u"/SetLIBFILES,\"");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += u"\n";
        text += list[i].View();
    }
    text += u"\"";
    SendAsHost(u"KWBuildSet", text.c_str(), nullptr, record.projectId);
}

int RemoveFiles(CKWProjectRecord& record, const std::vector<int32_t>& psids) {
    CKWSourceFiles files(record);
    std::vector<CKWStr> targets, libraries;
    int removed = 0;
    // Classes and full names are collected before files.Remove, while the entries still exist.
    // Psids with no file are skipped and not counted.
    for (const int32_t psid : psids) {
        const KWSourceFile* file = files.ByPsid(psid);
        if (file == nullptr)
            continue;
        const CKWStr full = file->FullName();
        if (files.ClassOf(*file).IsBuildTarget())
            targets.push_back(full);
        if (IsLibrary(file->name))
            libraries.push_back(full);
        ++removed;
    }
    // When none of the psids named a file, no list change and no notification is sent.
    if (removed == 0)
        return 0;
    files.Remove(psids);
    ChangeLibraryList(record, {}, libraries);
    if (!targets.empty())
        NotifyChange(record, u"/Delete,", targets);
    SendMakefile(record, u"/Unlock");
    SendMakefile(record, u"/Gen");
    return removed;
}

namespace {

// --- Add and New ---

struct AddRequest {
    // The names as written; each is turned into its stored and absolute form only in AddFiles.
    std::vector<CKWStr> names;
    int32_t folderId = 0;
    CKWStr type;
    // When set, a name already in the project is added again instead of being reported.
    bool noCheck = false;
};

// A name whose last part is no file name ("", ".", "..") or that names a folder is no source file.
bool NamesAFile(const CKWStr& stored, const CKWStr& absolute) {
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is used;
    // "src/.." yields "..".
    const std::u16string_view name = stored.View().substr(stored.View().rfind(u'/') + 1);
    struct stat info {};
    // A path that stat cannot find passes, so New can name a file it has not yet created.
    return !name.empty() && name != u"." && name != u".." &&
           !(stat(absolute.ToUtf8().c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// The folder a file goes into: /Folderid=, the folder titled by /Logical=, else the source-file root.
std::optional<int32_t> TargetFolder(CKWSourceFiles& files, const KWCommandCall& call) {
    const int32_t root = files.EnsureRoots();
    if (const auto id = NumberOption(call, u"/Folderid="))
        return files.FolderKey(*id) != 0 ? std::optional(*id) : std::nullopt;
    if (const CKWStr logical = OptionValue(call, u"/Logical="); !logical.IsEmpty()) {
        const int32_t key = files.FolderNamed(logical.View());
        return key != 0 ? std::optional(files.FolderIdOf(key)) : std::nullopt;
    }
    return files.FolderIdOf(root);
}

// The makefile is locked while entries change and unlocked on every way out.
class MakefileLock {
public:
    explicit MakefileLock(const CKWProjectRecord& record) : m_record(record) { SendMakefile(record, u"/Lock"); }
    ~MakefileLock() {
        SendMakefile(m_record, u"/Unlock");
        if (m_changed)
            SendMakefile(m_record, u"/Gen");
    }
    void Changed() { m_changed = true; }

private:
    const CKWProjectRecord& m_record;
    bool m_changed = false;
};

// Adds the names; answers "<psid>,<dsid>" per added file, nothing when none was added.
std::optional<CKWStr> AddFiles(CKWProjectRecord& record, const AddRequest& request) {
    CKWSourceFiles files(record);
    std::vector<CKWStr> already, targets, libraries;
    CKWStr result;
    {
    // The inner block ends the lock, sending Unlock and maybe Gen, before the duplicate message
    // below is shown.
    MakefileLock makefile(record);
    files.EnsureRoots();
    for (const CKWStr& name : request.names) {
        const CKWStr stored = files.StoredForm(name.View());
        const std::optional<CKWStr> absolute = files.Absolute(stored.View());
        if (!absolute || !NamesAFile(stored, *absolute))
            continue;
        // Duplicates are collected and reported once at the end, and they are not added.
        if (!request.noCheck && files.ByName(absolute->View()) != nullptr) {
            already.push_back(name);
            continue;
        }
        // A path that is too long is reported and skipped, and the other names still go on.
        if (!FitsTheFileSystem(*absolute)) {
            ShowProjectMessage(CKWStr(u"Path_Is_Long"));
            continue;
        }
        const KWSourceFile& added = files.Add(stored, request.folderId, request.type.View());
        makefile.Changed();
        if (!result.IsEmpty())
            result += u"\n";
        result.AppendInt(added.psid);
        result += u",";
        result.AppendInt(added.dsid);
        if (files.ClassOf(added).IsBuildTarget())
            targets.push_back(added.FullName());
        if (IsLibrary(added.name))
            libraries.push_back(added.FullName());
    }
    // Notifications and the library list change are sent while the makefile is still locked.
    if (!targets.empty())
        NotifyChange(record, u"/Add,", targets);
    ChangeLibraryList(record, libraries, {});
    }
    // Told once the makefile is unlocked and regenerated.
    if (!already.empty())
        ShowProjectMessage(CKWStr(u"already_registered"), already);
    // When nothing was added, even if every name was only a duplicate, the answer is nothing and
    // Add refuses.
    return result.IsEmpty() ? std::nullopt : std::optional(result);
}

int32_t Add(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    CKWSourceFiles files(*record);
    // folderId is filled in below, once the target folder is known.
    AddRequest request{Words(call), 0, OptionValue(call, u"/Type="), HasWord(call, u"/NoCheck")};
    const std::optional<int32_t> folder = TargetFolder(files, call);
    if (request.names.empty() || !folder)
        return kKWRefused;
    request.folderId = *folder;
    const std::optional<CKWStr> added = AddFiles(*record, request);
    if (!added)
        return kKWRefused;
    call.result = *added;
    return kKWDone;
}

const char16_t* FilterOf(std::u16string_view type) {
    const std::u16string lower = CKWStr(type).Text();
    // ecp and cpp share one filter, and any unlisted type gets the all-files filter.
    if (EqualsNoCase(lower.c_str(), u"ecp") || EqualsNoCase(lower.c_str(), u"cpp"))
        return u"File_Filter_Src_ecp";
    if (EqualsNoCase(lower.c_str(), u"c"))
        return u"File_Filter_Src";
    if (EqualsNoCase(lower.c_str(), u"asm"))
        return u"File_Filter_Asm";
    if (EqualsNoCase(lower.c_str(), u"h"))
        return u"File_Filter_Header";
    if (EqualsNoCase(lower.c_str(), u"txt"))
        return u"File_Filter_txt";
    return u"File_Filter_All";
}

// The new file's name from the save dialog, starting in the folder group "Src", which then remembers
// the chosen folder; empty when cancelled.
CKWStr ChosenNewFile(std::u16string_view type) {
    IKWPrompt* prompt = KWPrompt();
    // With no prompt, the name stays empty and New refuses.
    if (prompt == nullptr)
        return {};
    KWFileRequest request;
    request.save = true;
    request.caption = CKWStrDic::Instance().Translate(u"New_File");
    request.filter = CKWStrDic::Instance().Translate(FilterOf(type));
    CKWStr folder;
    SendAsHost(u"KWFolder", u"/GetFolderGroup,Src", &folder);
    request.folder = folder;
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (files.empty())
        return {};
    CKWStr remember(u"/SetFolderGroup,Src,\"");
    // The chosen file's folder, without its trailing separator, is remembered; for example,
    // /w/src/a.c stores /w/src.
    remember += kwpath::WithoutTrailingSeparator(CKWStr(files.front().View().substr(0, files.front().View().rfind(u'/'))).View()).View();
    remember += u"\"";
    SendAsHost(u"KWFolder", remember.c_str());
    return files.front();
}

// Creates an empty file (an existing one only after the user agreed, replaced atomically) and adds it.
int32_t New(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    CKWSourceFiles files(*record);
    const CKWStr type = OptionValue(call, u"/Type=");
    std::vector<CKWStr> words = Words(call);
    // A line without a name word asks for the name in the save dialog.
    CKWStr name = words.empty() ? ChosenNewFile(type.View()) : words.front();
    if (name.View().find(u'"') != std::u16string_view::npos) { // the notifications could not name it
        ShowProjectMessage(CKWStr(kNotCarried), {name});
        return kKWRefused;
    }
    const std::optional<int32_t> folder = TargetFolder(files, call);
    const std::optional<CKWStr> absolute = name.IsEmpty() ? std::nullopt : files.Absolute(name.View());
    // An empty name, from a cancelled dialog, has no absolute form and is refused here.
    if (!absolute || !folder || !NamesAFile(files.StoredForm(absolute->View()), *absolute))
        return kKWRefused;
    if (!FitsTheFileSystem(*absolute)) {
        ShowProjectMessage(CKWStr(u"Path_Is_Long"));
        return kKWRefused;
    }
    if (files.ByName(absolute->View()) != nullptr) {
        ShowProjectMessage(CKWStr(u"already_registered"), {*absolute});
        return kKWRefused;
    }
    // For an existing file, any answer other than Yes refuses, and the file is left untouched.
    if (access(absolute->ToUtf8().c_str(), F_OK) == 0 && AskProjectQuestion(u"File_already_exists_overwrite") != KWAnswer::Yes)
        return kKWRefused;
    // The file is written with empty contents before any entry is added, so a failed write adds
    // nothing.
    if (!ReplaceFile(absolute->ToUtf8(), {})) {
        ShowProjectMessage(CKWStr(u"FileEncode_Cannot_Write"), {*absolute});
        return kKWRefused;
    }
    const std::optional<CKWStr> added = AddFiles(*record, {{*absolute}, *folder, type, false});
    if (!added)
        return kKWRefused;
    // Only the psid from "<psid>,<dsid>" is kept, then the absolute name follows, giving for
    // example "12,/w/a.c".
    call.result = CKWStr(added->View().substr(0, added->View().find(u',')));
    call.result += u",";
    call.result += absolute->View();
    return kKWDone;
}

// Adds no entries; it only announces the listed psids that are build targets. Words that do not
// parse become 0 and find no file.
int32_t AddPsidList(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    const CKWSourceFiles files(*record);
    std::vector<CKWStr> targets;
    for (const CKWStr& word : Words(call))
        if (const KWSourceFile* file = files.ByPsid(ParseWholeNumber(word.c_str(), 10, 0));
            file != nullptr && files.ClassOf(*file).IsBuildTarget())
            targets.push_back(file->FullName());
    if (!targets.empty())
        NotifyChange(*record, u"/Add,", targets);
    return kKWDone;
}

// Runs form on the project and the file the line names; refused when either is missing.
template <typename Form>
int32_t WithFile(const KWCommandCall& call, Form form) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    const CKWSourceFiles files(*record);
    const KWSourceFile* file = FileOf(files, call);
    if (file == nullptr)
        return kKWRefused;
    form(*record, files, *file);
    return kKWDone;
}

// --- Delete ---

int32_t Delete(const KWCommandCall& call) {
    // RemoveFiles only takes the entry out of the project; the file on disk stays.
    return WithFile(call, [](CKWProjectRecord& record, const CKWSourceFiles&, const KWSourceFile& file) {
        RemoveFiles(record, {file.psid});
    });
}

// With /Folderid= (the project tree's "delete all files of this folder") only the files of that folder
// and the folders below it go.
int32_t DeleteAll(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    CKWSourceFiles files(*record);
    // With a folder, the removal goes through RemoveFiles for each file. Without one, the whole
    // list is cleared at once, and the library list is emptied in a single message.
    if (const auto folderId = NumberOption(call, u"/Folderid=")) {
        const int32_t key = files.FolderKey(*folderId);
        if (key == 0)
            return kKWRefused;
        RemoveFiles(*record, files.PsidsIn(files.FolderIdsBelow(key)));
        return kKWDone;
    }
    files.RemoveAll();
    SendAsHost(u"KWBuildSet", u"/SetLIBFILES,\"\"", nullptr, record->projectId);
    SendAsHost(u"KWNotifyChangeProjectSrc", u"/DeleteAll", nullptr, record->projectId);
    return kKWDone;
}

// --- Rename, Move, SaveAs, RenameDB ---

template <bool onDisk>
int32_t Rename(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    CKWSourceFiles files(*record);
    const KWSourceFile* file = FileOf(files, call);
    const std::vector<CKWStr> words = Words(call);
    // The new name follows the old one unless /Psid= or /Dsid= named the file.
    const bool namedByWord = !NumberOption(call, u"/Psid=") && !NumberOption(call, u"/Dsid=") && !NumberOption(call, u"/DB=");
    if (file == nullptr || words.size() < (namedByWord ? 2u : 1u))
        return kKWRefused;
    const CKWStr stored = files.StoredForm(words.back().View());
    const std::optional<CKWStr> target = files.Absolute(stored.View());
    if (!target || !NamesAFile(stored, *target))
        return kKWRefused;
    if (!FitsTheFileSystem(*target)) {
        ShowProjectMessage(CKWStr(u"New_FilePath_Is_Long"));
        return kKWRefused;
    }
    // Another entry already holding the target is refused; the same entry is allowed, so a rename
    // to its own name passes.
    if (const KWSourceFile* other = files.ByName(target->View()); other != nullptr && other->psid != file->psid)
        return kKWRefused;
    const CKWStr source = files.AbsoluteOf(*file);
    // The entry changes only once the file has moved; an existing target is never replaced.
    if (onDisk && source != *target && !MoveFileNoReplace(source.ToUtf8(), target->ToUtf8()))
        return kKWRefused;
    const int32_t psid = file->psid;
    const CKWStr oldFull = file->FullName();
    const KWFileClass oldClass = files.ClassOf(*file);
    const bool wasTarget = oldClass.IsBuildTarget();
    // A type the user gave (one the extension would not give) stays with the file.
    const KWFileClass byExtension = ClassifyFile(file->name.View(), {});
    // Empty when the old class is just what the old extension gives, so the new extension decides;
    // for example, a.c renamed to b.h becomes a header.
    const CKWStr keptType = oldClass.type == byExtension.type && oldClass.buildTarget == byExtension.buildTarget ? CKWStr() : oldClass.type;
    const bool wasLibrary = IsLibrary(file->name);
    files.Rename(psid, stored, keptType.View());
    // Read again by psid so the full name and class come from the renamed entry.
    const KWSourceFile* renamed = files.ByPsid(psid);
    const CKWStr newFull = renamed->FullName();
    // A rename is told as a delete of the old name and an add of the new one, each only if that
    // name is a build target.
    if (wasTarget)
        NotifyChange(*record, u"/Delete,", {oldFull});
    if (files.ClassOf(*renamed).IsBuildTarget())
        NotifyChange(*record, u"/Add,", {newFull});
    ChangeLibraryList(*record, IsLibrary(renamed->name) ? std::vector{newFull} : std::vector<CKWStr>{},
                      wasLibrary ? std::vector{oldFull} : std::vector<CKWStr>{});
    return kKWDone;
}

// --- Names and lists ---

int32_t Name(const KWCommandCall& call) {
    return WithFile(call, [&](CKWProjectRecord&, const CKWSourceFiles& files, const KWSourceFile& file) {
        call.result = HasWord(call, u"/F") ? files.AbsoluteOf(file) : file.FullName();
    });
}

int32_t GetFullPath(const KWCommandCall& call) {
    return WithFile(call, [&](CKWProjectRecord&, const CKWSourceFiles& files, const KWSourceFile& file) {
        call.result = files.AbsoluteOf(file);
    });
}

int32_t CheckBuildTarget(const KWCommandCall& call) {
    return WithFile(call, [&](CKWProjectRecord&, const CKWSourceFiles& files, const KWSourceFile& file) {
        // Only an exact "false" answers false; an empty or any other value answers true.
        call.result = files.ClassOf(file).buildTarget.View() == u"false" ? u"false" : u"true";
    });
}

enum class ListKind { Names, BuildTargets, Psids, Dsids, Folders, AbsoluteFolders };

// /ProjName= names the project for /List and /ListBuildTgt.
CKWProjectRecord* ListedProject(const KWCommandCall& call) {
    const CKWStr name = OptionValue(call, u"/ProjName=");
    if (name.IsEmpty())
        return ProjectOf(call);
    // Only an exact name match selects a project; no match refuses the line.
    for (const auto& record : CKWProjectManager::Instance().Records())
        if (Equals(CKWProjectManager::Instance().NameOf(*record).c_str(), name.c_str()))
            return record.get();
    return nullptr;
}

template <ListKind kind>
int32_t List(const KWCommandCall& call) {
    CKWProjectRecord* record = ListedProject(call);
    if (record == nullptr)
        return kKWRefused;
    const CKWSourceFiles files(*record);
    // /F makes any listing use absolute names, and /GetPathList always does.
    const bool absolute = HasWord(call, u"/F") || kind == ListKind::AbsoluteFolders;
    std::unordered_set<std::u16string> folders;
    CKWStr list;
    const auto line = [&](const CKWStr& text) {
        if (!list.IsEmpty())
            list += u"\n";
        list += text.View();
    };
    for (const KWSourceFile& file : files.Files()) {
        const CKWStr name = absolute ? files.AbsoluteOf(file) : file.FullName();
        switch (kind) {
        case ListKind::Names: line(name); break;
        case ListKind::BuildTargets:
            if (files.ClassOf(file).buildTarget.View() != u"false")
                line(name);
            break;
        // Each line is "<psid>,<name>", for example "7,src/a.c".
        case ListKind::Psids: line((CKWStr().AppendInt(file.psid) += u",") += name.View()); break;
        case ListKind::Dsids: line((CKWStr().AppendInt(file.dsid) += u",") += name.View()); break;
        case ListKind::Folders:
        case ListKind::AbsoluteFolders: {
            // Absolute folders keep their trailing slash; folders are listed once each, in the
            // order their first file comes.
            const CKWStr folder = absolute ? CKWStr(name.View().substr(0, name.View().rfind(u'/') + 1)) : file.folder;
            if (folders.insert(folder.Text()).second)
                line(folder);
            break;
        }
        }
    }
    call.result = list;
    return kKWDone;
}

int32_t ChangeProjectDir(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    const std::vector<CKWStr> words = Words(call);
    if (record == nullptr || words.size() < 2)
        return kKWRefused;
    // The old and new folders are compared without trailing separators, so "/w/" and "/w" match.
    CKWSourceFiles(*record).ChangeProjectFolder(kwpath::WithoutTrailingSeparator(words[0].View()),
                                                kwpath::WithoutTrailingSeparator(words[1].View()));
    return kKWDone;
}

int32_t CreateDefaultFolderKey(const KWCommandCall& call) {
    CKWProjectRecord* record = ProjectOf(call);
    if (record == nullptr)
        return kKWRefused;
    CKWSourceFiles(*record).EnsureRoots();
    return kKWDone;
}

// A form that changes the list; once it succeeds the watches hear of each project it names.
template <KWCommandForm form>
int32_t Changing(const KWCommandCall& call) {
    const int32_t code = form(call);
    // A refused or failed form announces nothing.
    if (code < 0)
        return code;
    std::unordered_set<int32_t> told;
    // An absent prefix falls back to the request's project, and the set keeps each project to one
    // announcement. For example, /SrcProjId=3 /DestProjId=4 on project 3 tells 3 once and 4 once.
    for (const char16_t* prefix : {u"/ProjId=", u"/SrcProjId=", u"/DestProjId="})
        if (const CKWProjectRecord* record = ProjectOf(call, prefix); record != nullptr && told.insert(record->projectId).second)
            CKWSourceListWatch::Announce(record->projectId);
    return code;
}

// Each word that begins with another form's word comes before it: /AddPsidList before /Add,
// /DeleteAll before /Delete, /ListBuildTgt before /List. Only forms that change the list are
// wrapped in Changing.
constexpr KWSubCommand kForms[] = {
    {u"/New", KWWhere::Any, &Changing<&New>},
    {u"/AddPsidList", KWWhere::Any, &Changing<&AddPsidList>},
    {u"/AddLogicalFolder", KWWhere::Any, &Changing<&AddLogicalFolder>},
    {u"/Add", KWWhere::Any, &Changing<&Add>},
    {u"/DeleteLogicalFolder", KWWhere::Any, &Changing<&DeleteLogicalFolder>},
    {u"/DeleteAll", KWWhere::Any, &Changing<&DeleteAll>},
    {u"/Delete", KWWhere::Any, &Changing<&Delete>},
    {u"/RenameLogicalFolder", KWWhere::Any, &Changing<&RenameLogicalFolder>},
    {u"/RenameDB", KWWhere::Any, &Changing<&Rename<false>>},
    {u"/Rename", KWWhere::Any, &Changing<&Rename<true>>},
    {u"/MoveLogicalFolder", KWWhere::Any, &Changing<&MoveLogicalFolder>},
    {u"/Move", KWWhere::Any, &Changing<&Rename<true>>},
    {u"/SaveAs", KWWhere::Any, &Changing<&Rename<false>>},
    {u"/ChangeLogicalFolder", KWWhere::Any, &Changing<&ChangeLogicalFolder>},
    {u"/GetLogicalFolderName", KWWhere::Any, &GetLogicalFolderName},
    {u"/Name", KWWhere::Any, &Name},
    {u"/ListBuildTgt", KWWhere::Any, &List<ListKind::BuildTargets>},
    {u"/ListPsid", KWWhere::Any, &List<ListKind::Psids>},
    {u"/ListDsid", KWWhere::Any, &List<ListKind::Dsids>},
    {u"/List", KWWhere::Any, &List<ListKind::Names>},
    {u"/PathList", KWWhere::Any, &List<ListKind::Folders>},
    {u"/GetPathList", KWWhere::Any, &List<ListKind::AbsoluteFolders>},
    {u"/GetFullPath", KWWhere::Any, &GetFullPath},
    {u"/CheckBuildTarget", KWWhere::Any, &CheckBuildTarget},
    {u"/ChangeProjectDir", KWWhere::Any, &Changing<&ChangeProjectDir>},
    {u"/CreateDefaultFolderKey", KWWhere::Any, &Changing<&CreateDefaultFolderKey>},
};
int32_t UnknownWord(const KWCommandCall&) { return kKWRefused; }

// Before any form: a name the line cannot carry is refused, named as it was written, rather than a
// different file taken in its place.
int32_t NamesCarriedFirst(const KWCommandCall& call) {
    // Uncarried words are named to the user exactly as written, and no form runs at all.
    if (const std::vector<CKWStr> uncarried = UncarriedWords(call, {Forms(), kOptionWords, kValuePrefixes}); !uncarried.empty()) {
        ShowProjectMessage(CKWStr(kNotCarried), uncarried);
        return kKWRefused;
    }
    return KWFindForm(kForms, call.tokens, &UnknownWord)(call);
}

// The table has no forms of its own, so every line goes to NamesCarriedFirst.
constexpr KWCommandTable kTable{{}, &NamesCarriedFirst};

std::span<const KWSubCommand> Forms() { return kForms; }

} // namespace

} // namespace kwsource

int32_t KWPrjSrcFileCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kwsource::kTable, arguments, result, projectId, requester);
}
