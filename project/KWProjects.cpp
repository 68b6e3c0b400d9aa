#include "KWProjects.h"
#include "KWProjectTrust.h"

#include "KWFileHistory.h"
#include "KWGroupLinks.h"
#include "KWProjectGroup.h"
#include "KWProjectFiles.h"
#include "KWSampleFiles.h"
#include "KWTemplates.h"
#include "ProjectGroup.h"
#include "ProjectQuestions.h"

#include "core/KWConfinedFile.h"
#include "core/KWFile.h"
#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <string>

namespace {

constexpr char16_t kReadError[] = u"ProjectFile_Read_Error";
constexpr char16_t kWriteError[] = u"ProjectFile_Write_Error";
constexpr char16_t kNotOpen[] = u"Specified_Project_Not_Exists";

const CKWDBAccess& Db() { return KWDatabase(); }
CKWProjectManager& Manager() { return CKWProjectManager::Instance(); }

CKWStr NameOf(const CKWProjectRecord& record) { return Manager().NameOf(record); }
CKWStr FolderOf(const CKWProjectRecord& record) { return Db().GetStr(record.projectKey, u"ProjDir"); }
CKWStr FileOf(const CKWProjectRecord& record) {
    return kwproject::ProjectFile(FolderOf(record).View(), NameOf(record).View());
}

CKWStr Triple(const CKWProjectRecord& record) { return Manager().Triple(record); }

int32_t Notify(const char16_t* notification, const CKWStr& arguments, int32_t projectId = 0) {
    return SendAsHost(notification, arguments.c_str(), nullptr, projectId);
}

void SendMakefile(const char16_t* arguments, const CKWProjectRecord& record) {
    SendAsHost(u"KWMakefile", arguments, nullptr, record.projectId);
}

// A change made while the key is not watched leaves its modified mark as it was.
template <typename Change>
void Unwatched(int32_t key, Change change) {
    Db().ModFlagMonitor(key, false);
    change();
    Db().ModFlagMonitor(key, true);
}

int32_t RootKey(KWRoot root, const CKWStr& name, bool create = false) {
    return Db().GetKeyIdByName(Db().Root(root), name.c_str(), create);
}

// The highest id below key, at any depth: a numeric key name (source files, sub-folders) or a logical
// folder's "ID" (the two roots hold theirs only there). Files and folders share one id counter.
int32_t HighestIdBelow(int32_t key) {
    int32_t highest = 0;
    std::vector<int32_t> pending;
    if (key != 0)
        pending.push_back(key);
    while (!pending.empty()) {
        const int32_t next = pending.back();
        pending.pop_back();
        for (const int32_t child : Db().GetKeyIdList(next)) {
            highest = std::max({highest, ParseWholeNumber(Db().GetKeyName(child).c_str(), 10, 0),
                                ParseWholeNumber(Db().GetStr(child, u"ID").c_str(), 10, 0)});
            pending.push_back(child);
        }
    }
    return highest;
}

int32_t KeyBelow(int32_t key, std::initializer_list<const char16_t*> path) {
    for (const char16_t* name : path)
        key = key != 0 ? Db().GetKeyIdByName(key, name) : 0;
    return key;
}

// The highest id a file or folder of the project holds.
int32_t HighestFileId(int32_t projectKey) {
    return std::max({HighestIdBelow(KeyBelow(projectKey, {u"MakeEnv", u"SrcFileList"})),
                     HighestIdBelow(KeyBelow(projectKey, {u"View", u"CustomView"})),
                     HighestIdBelow(KeyBelow(projectKey, {u"MakeEnv", u"View", u"CustomView"}))});
}

void RecomputeMaxFileId(int32_t projectKey) { Db().SetInt(projectKey, u"MaxFileId", HighestFileId(projectKey)); }

// A file of an older version keeps a copy "<file>.bak" beside it, made once.
void BackUpOlderFile(const CKWStr& file, const CKWStr& version) {
    const CKWStr own = Db().GetAppStr(u"Ver");
    const std::u16string_view limit =
        kwproject::CompareVersions(own.View(), kwproject::kBackupBelowVersion) < 0 ? own.View() : kwproject::kBackupBelowVersion;
    if (kwproject::CompareVersions(version.View(), limit) >= 0)
        return;
    CKWStr backup = file;
    backup += u".bak";
    std::string content;
    std::string refused;
    // Beside the project file, never through a link planted under the backup's name.
    if (!kwproject::FileExists(backup) && ReadWholeFile(file.ToUtf8(), content) &&
        !ReplaceFileInside(kwproject::FolderOfFile(file.View()).ToUtf8(), backup.ToUtf8(), content, refused))
        SendAsHost(u"KWAddCmdLog", CKWStr::FromUtf8(refused).c_str());
}

// Loads file into a fresh scratch key; nothing (and no key left) when it does not load.
std::optional<int32_t> LoadScratch(const CKWStr& file) {
    const int32_t scratch = Db().AddKey(Db().Root(KWRoot::CurWS), u"ProjectLoad");
    if (scratch == 0)
        return std::nullopt;
    if (!Db().LoadXMLFile(scratch, file.c_str())) {
        Db().DeleteKey(scratch);
        return std::nullopt;
    }
    return scratch;
}

// Moves a loaded scratch key to root under name, replacing what was there.
int32_t Install(int32_t scratch, KWRoot root, const CKWStr& name) {
    if (const int32_t old = RootKey(root, name); old != 0)
        Db().DeleteKey(old);
    Db().ChangeKeyName(scratch, name.c_str());
    Db().MoveKey(scratch, Db().Root(root));
    return scratch;
}

void SetCurrentValuesEmpty() {
    const int32_t root = Db().Root(KWRoot::Proj);
    for (const char16_t* name : {u"CurProj", u"CurProjDir", u"CurProjId", u"CurProjKey", u"CurProjSeries"})
        Db().SetValue(root, name, u"");
}

} // namespace

int32_t CKWProjects::NotifyProject(const char16_t* notification, const CKWProjectRecord& record) {
    return Notify(notification, Triple(record), record.projectId);
}

CKWProjects& CKWProjects::Instance() {
    static CKWProjects projects;
    return projects;
}

CKWProjectRecord* CKWProjects::RecordNamed(const CKWStr& name) const {
    for (const auto& record : Manager().Records())
        if (Equals(NameOf(*record).c_str(), name.c_str()))
            return record.get();
    return nullptr;
}

std::vector<int32_t> CKWProjects::ProjectsNamed(const CKWStr& name) const {
    std::vector<int32_t> ids;
    for (const auto& record : Manager().Records())
        if (name.IsEmpty() || Equals(NameOf(*record).c_str(), name.c_str()))
            ids.push_back(record->projectId);
    return ids;
}

bool CKWProjects::AnyModified() const {
    return std::any_of(Manager().Records().begin(), Manager().Records().end(),
                       [](const auto& record) { return Db().GetModFlag(record->projectKey); });
}

CKWStr CKWProjects::List() const {
    CKWStr list;
    // Database order: the order of the keys below \DB_Proj.
    for (const int32_t key : Db().GetKeyIdList(Db().Root(KWRoot::Proj))) {
        const auto& records = Manager().Records();
        const auto record = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r->projectKey == key; });
        if (record == records.end())
            continue;
        if (!list.IsEmpty())
            list += u"\n";
        list += NameOf(**record).View();
        list += u",";
        list += FileOf(**record).View();
    }
    return list;
}

CKWStr CKWProjects::CurrentText() const {
    const int32_t root = Db().Root(KWRoot::Proj);
    const CKWStr name = Db().GetStr(root, u"CurProj");
    CKWStr text = name;
    text += u",";
    if (!name.IsEmpty())
        text += kwproject::ProjectFile(Db().GetStr(root, u"CurProjDir").View(), name.View()).View();
    text += u",";
    text += Db().GetStr(root, u"CurProjId").View();
    text += u",";
    text += Db().GetStr(root, u"CurProjSeries").View();
    return text;
}

CKWStr CKWProjects::FolderOf(const CKWStr& name) const {
    const CKWProjectRecord* record = RecordNamed(name);
    return record != nullptr ? ::FolderOf(*record) : CKWStr();
}

// --- Create ---

// The checks of Create. A missing folder is made only after the user agreed, an existing file replaced
// only after the user agreed (or with /Overwrite); what is not asked is not made.
KWProjectResult CKWProjects::CheckCreate(const KWCreateRequest& request, CreateQuestions ask, CKWStr& file,
                                         bool& overwriting) {
    if (!kwproject::IsValidName(request.name.View()))
        return KWProjectResult::Failed(u"Invalid_ProjectName");
    if (!request.noConflictCheck && RecordNamed(request.name) != nullptr)
        return KWProjectResult::Failed(u"Same_Project_Name_Exists");
    CKWStr folder = request.folder.IsEmpty() ? kwproject::DefaultFolder() : request.folder;
    folder = kwpath::WithoutTrailingSeparator(kwpath::WithSlashes(folder.View()).View());
    if (!kwpath::IsAbsolute(folder.View()))
        return KWProjectResult::Failed(u"Invalid_ProjectFolder");
    file = kwproject::ProjectFile(folder.View(), request.name.View());
    overwriting = kwproject::FileExists(file);
    const bool folderExists = kwproject::FolderExists(folder);
    if (folderExists)
        if (const auto problem = kwproject::ProjectFileProblem(file))
            return KWProjectResult::Failed(*problem);
    if (ask == CreateQuestions::None)
        return {};
    if (!folderExists) {
        if (AskProjectQuestion(u"Specified_folder_does_not_exist_create") != KWAnswer::Yes)
            return KWProjectResult::Refused();
        std::error_code error;
        std::filesystem::create_directories(folder.ToUtf8(), error);
        if (error)
            return KWProjectResult::Failed(kWriteError);
        if (const auto problem = kwproject::ProjectFileProblem(file))
            return KWProjectResult::Failed(*problem);
    }
    if (ask == CreateQuestions::All && overwriting && !request.overwrite &&
        AskProjectQuestion(u"Same_ProjectFileName_Exists_OK_to_Overwrite") != KWAnswer::Yes)
        return KWProjectResult::Refused();
    return {};
}

KWProjectResult CKWProjects::CreateCheck(const KWCreateRequest& request, CKWStr& answer) {
    CKWStr file;
    bool overwriting = false;
    const KWProjectResult checked = CheckCreate(request, CreateQuestions::Folder, file, overwriting);
    if (!checked.Done())
        answer = checked.message.IsEmpty() ? CKWStr(u"false") : checked.message;
    else
        answer = CKWStr(overwriting ? u"overwrite" : u"true");
    return checked.Done() ? KWProjectResult{overwriting ? 1 : kKWDone, {}, {}} : checked;
}

// A template's "SampleSrc" ("<folder>,<sub-folder>"): that set of sample sources, brought up to date in
// the per-user copy, copied into the project folder where a file of its name is not there yet.
static void CopySampleSources(int32_t projectKey, const CKWStr& folder) {
    const CKWStr set = Db().GetStr(projectKey, u"SampleSrc");
    Db().DeleteValue(projectKey, u"SampleSrc"); // a word to the fill, not a setting of the project
    const std::size_t comma = set.View().find(u',');
    if (comma == std::u16string_view::npos)
        return;
    const std::u16string_view sampleFolder = TrimBlanks(set.View().substr(0, comma));
    const std::u16string_view subFolder = TrimBlanks(set.View().substr(comma + 1));
    if (sampleFolder.empty() || subFolder.empty() || !kwsample::IsPlainFolderName(sampleFolder) ||
        !kwsample::IsPlainFolderName(subFolder))
        return;
    const CKWStr relative = CKWStr(sampleFolder) + u"/" + subFolder + u"/";
    // The set's sources; a project file of the set is the sample's own, not the new project's.
    const auto isSource = [](std::u16string_view name) {
        return !EndsWithNoCase(CKWStr(name).c_str(), kwproject::kProjectExtension) &&
               !EndsWithNoCase(CKWStr(name).c_str(), u".kwt5");
    };
    for (const CKWStr& file : kwsample::Refresh(relative.View(), isSource)) {
        const std::u16string_view name = file.View().substr(file.View().rfind(u'/') + 1);
        kwsample::CopyFileAtomically(file, folder + u"/" + name, false); // a file already there stays
    }
}

// The project key and its settings key from the template; the skeleton while no template is found.
// The sub-keys are made when missing, never emptied. A skeleton is the database part alone: it copies
// no sample source into the folder.
static int32_t FillProjectKey(const KWCreateRequest& request, const CKWStr& folder, bool copySources = true) {
    const int32_t projectKey = RootKey(KWRoot::Proj, request.name, true);
    const int32_t settingsKey = RootKey(KWRoot::Dft, request.name, true);
    const CKWStr chosen = kwtemplate::Choose(InstallFolder() + u"conf/", request.templateName.View(),
                                             request.series.View(), Db().GetAppStr(u"Lang").View());
    if (!chosen.IsEmpty()) {
        kwtemplate::Fill(chosen, projectKey, settingsKey);
        if (copySources)
            CopySampleSources(projectKey, folder);
    }
    Db().SetValue(projectKey, u"ProjSeries", request.series.c_str());
    Db().SetValue(projectKey, u"ProjName", request.name.c_str());
    Db().SetValue(projectKey, u"ProjDir", folder.c_str());
    // What the template put in stays; ids above 65536 start again at 1; and the next id is past every
    // file and folder the template holds.
    int32_t maxFileId = Db().GetInt(projectKey, u"MaxFileId", 0);
    if (maxFileId > 65536)
        maxFileId = 1;
    Db().SetInt(projectKey, u"MaxFileId", std::max(maxFileId, HighestFileId(projectKey)));
    const int32_t makeEnv = Db().GetKeyIdByName(projectKey, u"MakeEnv", true);
    Db().GetKeyIdByName(projectKey, u"View", true);
    Db().GetKeyIdByName(makeEnv, u"SrcFileList", true);
    Db().GetKeyIdByName(makeEnv, u"MakeFileList", true);
    return projectKey;
}

KWProjectResult CKWProjects::CreateSkeleton(const KWCreateRequest& request, CKWStr& triple) {
    CKWStr file;
    bool overwriting = false;
    if (const KWProjectResult checked = CheckCreate(request, CreateQuestions::None, file, overwriting); !checked.Done())
        return checked;
    if (RecordNamed(request.name) != nullptr) // an open project's key is never made over
        return KWProjectResult::Failed(u"Same_Project_Name_Exists");
    FillProjectKey(request, kwproject::FolderOfFile(file.View()), false);
    CKWProjectRecord* record = Manager().CreateSkeleton(request.name, kwproject::FolderOfFile(file.View()), request.series);
    if (record == nullptr)
        return KWProjectResult::Failed(kWriteError);
    triple = Triple(*record);
    return {};
}

KWProjectResult CKWProjects::Create(const KWCreateRequest& request, bool intoGroup) {
    if (m_waitingClose)
        return KWProjectResult::Refused();
    CKWStr file;
    bool overwriting = false;
    if (const KWProjectResult checked = CheckCreate(request, CreateQuestions::All, file, overwriting); !checked.Done())
        return checked;
    // Modified projects are offered a save first, as before opening.
    if (!QueryClose())
        return KWProjectResult::Refused();
    const CKWStr folder = kwproject::FolderOfFile(file.View());
    // The studio vouches only for a folder whose whole content it makes: what lay there before (a
    // start-up macro, a dependency file make would read) came from elsewhere.
    KWCreateRequest made = request;
    std::error_code error;
    const bool there = std::filesystem::exists(folder.ToUtf8(), error);
    made.freshFolder = !error && (!there || (std::filesystem::is_empty(folder.ToUtf8(), error) && !error));
    if (!intoGroup)
        if (const KWProjectResult grouped = NewGroup(folder); !grouped.Done())
            return grouped;
    if (const KWProjectResult created = OpenFile(file, intoGroup ? OpenMode::CreateAdd : OpenMode::Create, &made, std::nullopt);
        !created.Done())
        return created;
    return SaveTemporaryGroup(folder);
}

KWProjectResult CKWProjects::SaveTemporaryGroup(const CKWStr& projectFolder) {
    if (!kwgroup::GroupFile().IsEmpty() && !kwgroup::IsTemporary())
        return {};
    if (Db().GetStr(kwgroup::GroupKey(), u"Dir").IsEmpty())
        kwgroup::SetFolder(projectFolder);
    const KWProjectResult saved = CKWProjectGroup::Instance().Save(CKWProjectGroup::SaveBy::Automatic);
    if (saved.Done())
        kwgroup::MarkTemporary(); // written as it stands: nothing for the user to save
    return saved;
}

// --- Open ---

// A new group for a project opened or created alone: every project closed, the group emptied.
KWProjectResult CKWProjects::NewGroup(const CKWStr& folder) {
    if (kwgroup::ChangedWithProjects() && AskProjectQuestion(u"ProjectGroup_Changed_OK_to_Delete") != KWAnswer::Yes)
        return KWProjectResult::Refused();
    if (const KWProjectResult closed = CloseAll(); !closed.Done())
        return closed;
    kwgroup::StartNew(folder);
    return {};
}

std::optional<KWProjectResult> CKWProjects::OpenLinkedGroup(const CKWStr& file) {
    const CKWStr group = kwlinks::GroupOf(file);
    if (group.IsEmpty())
        return std::nullopt;
    // The group open already is not opened again: the project is made current in it.
    if (!kwpath::SamePath(group.View(), kwgroup::GroupFile().View())) {
        const KWProjectResult opened = CKWProjectGroup::Instance().Open(group);
        if (!opened.Done() && opened.message.IsEmpty())
            return opened; // the user or a component declined
        if (!opened.Done()) {
            // A group file that no longer reads does not keep the project from opening alone.
            CKWStr line = CKWStrDic::Instance().Translate(u"ProjectGroup_Link_Not_Usable");
            line += u" ";
            line += group.View();
            SendAsHost(u"KWAddCmdLog", line.c_str());
            return std::nullopt;
        }
    }
    // The group no longer lists the project: it joins the group.
    const CKWStr name = kwproject::NameOfFile(file.View());
    if (RecordNamed(name) == nullptr)
        return Open(file, OpenMode::Add);
    return Change(name);
}

CKWStr CKWProjects::ProjectFilePath(const CKWStr& given) {
    CKWStr file = kwpath::WithSlashes(given.View());
    if (!kwpath::IsAbsolute(file.View()))
        file = kwpath::Join(Db().GetStr(Db().Root(KWRoot::Proj), u"CurProjDir").View(), file.View());
    return file;
}

KWProjectResult CKWProjects::Open(const CKWStr& given, OpenMode mode, bool saveGroup) {
    if (m_waitingClose)
        return KWProjectResult::Refused();
    const CKWStr file = ProjectFilePath(given);
    if (!kwproject::HasProjectExtension(file.View()))
        return KWProjectResult::Failed(u"Invalid_ProjectFileName");
    if (!kwproject::IsValidName(kwproject::NameOfFile(file.View()).View()))
        return KWProjectResult::Failed(u"Invalid_ProjectName");
    if (!kwproject::FileExists(file))
        return KWProjectResult::Failed(u"CouldNot_Find_ProjectFile");
    if (mode == OpenMode::Open)
        if (auto linked = OpenLinkedGroup(file))
            return *linked; // the linked group stays the user's: no automatic save
    // The file is loaded aside first: one that does not load changes nothing, not even the group.
    const std::optional<int32_t> scratch = LoadScratch(file);
    if (!scratch)
        return KWProjectResult::Failed(kReadError);
    if (mode == OpenMode::Open) {
        KWProjectResult made = QueryClose() ? NewGroup(kwproject::FolderOfFile(file.View())) : KWProjectResult::Refused();
        if (!made.Done()) {
            Db().DeleteKey(*scratch);
            return made;
        }
    }
    const KWProjectResult opened = OpenFile(file, mode, nullptr, *scratch);
    if (!opened.Done() || !saveGroup || mode != OpenMode::Open)
        return opened;
    return CKWProjectGroup::Instance().Save(CKWProjectGroup::SaveBy::Automatic);
}

KWProjectResult CKWProjects::Reopen(const CKWStr& name) {
    if (m_waitingClose)
        return KWProjectResult::Refused();
    const CKWProjectRecord* record = name.IsEmpty() ? Manager().Find(0) : RecordNamed(name);
    if (record == nullptr)
        return KWProjectResult::Failed(kNotOpen);
    const CKWStr file = FileOf(*record);
    const std::optional<int32_t> scratch = LoadScratch(file);
    if (!scratch)
        return KWProjectResult::Failed(kReadError); // never saved over: the file stays as it is
    return OpenFile(file, OpenMode::Reopen, nullptr, *scratch);
}

KWProjectResult CKWProjects::Attach(const CKWStr& name, OpenMode mode) {
    const int32_t projectKey = RootKey(KWRoot::Proj, name);
    if (projectKey == 0)
        return KWProjectResult::Failed(kNotOpen);
    if (mode == OpenMode::AttachDBInit) {
        CKWProjectRecord* record = RecordNamed(name);
        if (record == nullptr)
            return KWProjectResult::Failed(kNotOpen);
        Initialise(*record, mode, nullptr);
        NotifyProject(u"KWNotifySaveProject", *record);
        if (const KWProjectResult saved = SaveRecord(*record); !saved.Done())
            return saved;
        FinishOpen(*record);
        return {};
    }
    if (RecordNamed(name) != nullptr)
        return KWProjectResult::Failed(u"Same_Project_Name_Exists");
    // The stored id is kept while no open project holds it; later ids lie above it.
    int32_t projectId = Db().GetInt(projectKey, u"ProjId", 0);
    if (projectId <= 0 || Manager().Find(projectId) != nullptr)
        projectId = Manager().NextProjectId();
    else
        Manager().RaiseProjectIds(projectId);
    Db().SetInt(projectKey, u"ProjId", projectId);
    Db().SetInt(projectKey, u"ProjectInitializing", 1);
    RecomputeMaxFileId(projectKey);
    CKWProjectRecord* record = Manager().AddRecord(projectKey, projectId);
    MakeCurrent(record, false);
    kwgroup::AddProject(name, FileOf(*record));
    NotifyProject(u"KWNotifyOpenProject", *record);
    SendMakefile(u"/Lock", *record);
    return {};
}

// Opening proper: the file is loaded aside first, so a file that does not load changes nothing; an open
// project of the same name is closed properly before its replacement comes.
KWProjectResult CKWProjects::OpenFile(const CKWStr& file, OpenMode mode, const KWCreateRequest* create,
                                      std::optional<int32_t> scratch) {
    const bool creating = create != nullptr;
    const CKWStr name = kwproject::NameOfFile(file.View());
    const CKWStr folder = kwproject::FolderOfFile(file.View());
    // An open project of the same name goes properly first, after the user agreed to lose its changes.
    if (const CKWProjectRecord* same = RecordNamed(name); same != nullptr) {
        const bool agreed = !Db().GetModFlag(same->projectKey) ||
                            AskProjectQuestion(u"Project_Changed_OK_to_Delete") == KWAnswer::Yes;
        const KWProjectResult closed = agreed ? CloseProjects({same->projectId}, false, false, false) : KWProjectResult::Refused();
        if (!closed.Done()) {
            if (scratch)
                Db().DeleteKey(*scratch);
            return closed;
        }
        Db().SetModFlag(kwgroup::GroupKey(), true);
    }
    const int32_t projectKey = creating ? FillProjectKey(*create, folder) : Install(*scratch, KWRoot::Proj, name);
    if (!creating) {
        const CKWStr userFile = kwproject::UserFile(folder.View(), name.View());
        const std::optional<int32_t> settings = kwproject::FileExists(userFile) ? LoadScratch(userFile) : std::nullopt;
        if (settings)
            Install(*settings, KWRoot::Dft, name);
        else
            RootKey(KWRoot::Dft, name, true);
    }
    Db().SetValue(projectKey, u"ProjName", name.c_str());
    Db().SetValue(projectKey, u"ProjDir", folder.c_str());
    if (!creating) {
        BackUpOlderFile(file, Db().GetStr(projectKey, u"Ver"));
        RecomputeMaxFileId(projectKey); // a created project has its count from the template
    }
    Db().SetInt(projectKey, u"ProjectInitializing", 1);
    const int32_t projectId = Manager().NextProjectId();
    Db().SetInt(projectKey, u"ProjId", projectId);
    CKWProjectRecord* record = Manager().AddRecord(projectKey, projectId);
    MakeCurrent(record, false);
    kwgroup::AddProject(name, file);
    if (mode == OpenMode::Open || mode == OpenMode::Create)
        kwgroup::MarkTemporary(); // the project's own group, saved by itself, not a change of the user's
    NotifyProject(u"KWNotifyOpenProject", *record);
    Initialise(*record, mode, create);
    if (creating || mode == OpenMode::Reopen) {
        NotifyProject(u"KWNotifySaveProject", *record);
        if (const KWProjectResult saved = SaveRecord(*record); !saved.Done()) {
            // A project that could not be written is not left half open: it closes again.
            CloseProjects({record->projectId}, false, creating, false);
            return saved;
        }
        if (mode == OpenMode::Create && Manager().Records().size() == 1)
            kwgroup::SetFolder(folder);
    }
    FinishOpen(*record);
    return {};
}

// Step 7 after KWNotifyOpenProject: the makefile requests and the initialising notifications.
void CKWProjects::Initialise(CKWProjectRecord& record, OpenMode mode, const KWCreateRequest* create) {
    if (create != nullptr) {
        SendMakefile(u"/Lock", record);
        if (!create->makefile.IsEmpty()) {
            CKWStr makefile(u"/Create,\"");
            makefile += create->makefile.View();
            makefile += u"\"";
            SendMakefile(makefile.c_str(), record);
        }
        // The build component would otherwise stay locked for the new project.
        SendMakefile(u"/Unlock", record);
    }
    if (mode == OpenMode::AttachDBInit)
        SendMakefile(u"/Unlock", record);
    NotifyProject(u"KWNotifyInitProject", record);
    // Nothing is written at open: the makefile is made when a build asks for it. What the folder would
    // run at open (its start-up macros, on the next notification) waits for the user's trust; a project
    // the studio makes now in a folder that held nothing is trusted as its maker.
    const CKWStr folder = ::FolderOf(record);
    if (create != nullptr && create->freshFolder)
        kwtrust::Trust(folder.View());
    else
        kwtrust::DecideAtOpen(folder.View(), ::NameOf(record).View());
    NotifyProject(u"KWNotifyPostInitProject", record);
}

void CKWProjects::FinishOpen(CKWProjectRecord& record) {
    const CKWStr file = FileOf(record);
    kwhistory::SetLastProject(file);
    Unwatched(record.projectKey, [&] {
        Db().SetValue(record.projectKey, u"TimeStamp", kwproject::FileTimeStamp(file).c_str());
        Db().SetInt(record.projectKey, u"ProjectInitializing", 0);
    });
    Db().SetModFlag(record.projectKey, false);
    SendAsHost(u"KWMainMenu", u"/Update");
}

// --- Save ---

KWProjectResult CKWProjects::Save(const CKWStr& name) {
    CKWProjectRecord* record = name.IsEmpty() ? Manager().Find(0) : RecordNamed(name);
    if (record == nullptr)
        return KWProjectResult::Failed(kNotOpen);
    NotifyProject(u"KWNotifySaveProject", *record);
    return SaveRecord(*record);
}

KWProjectResult CKWProjects::SaveRecord(CKWProjectRecord& record) {
    const int32_t key = record.projectKey;
    Unwatched(key, [&] {
        Db().SetValue(key, u"Ver", Db().GetAppStr(u"Ver").c_str());
        if (Db().GetStr(key, u"CodePage").IsEmpty())
            Db().SetValue(key, u"CodePage", kwproject::kSystemCodePage);
        Db().SetInt(key, u"ProjectInitializing", 0);
    });
    kwgroup::WriteCodePages();
    const CKWStr file = FileOf(record);
    // A failed write keeps the modified mark, the history and the last project as they were.
    if (!Db().SaveXMLFile(key, file.c_str()))
        return KWProjectResult::Failed(kWriteError);
    record.ownsFiles = true;
    kwhistory::Add(kwhistory::kProjectFiles, file);
    Unwatched(key, [&] { Db().SetValue(key, u"TimeStamp", kwproject::FileTimeStamp(file).c_str()); });
    kwhistory::SetLastProject(file);
    WriteUserFile(record);
    Db().SetModFlag(key, false);
    SendAsHost(u"KWMainMenu", u"/Update");
    return {};
}

void CKWProjects::WriteUserFile(const CKWProjectRecord& record) {
    if (!record.ownsFiles)
        return;
    const CKWStr name = NameOf(record);
    const CKWStr folder = ::FolderOf(record);
    const CKWStr file = kwproject::UserFile(folder.View(), name.View());
    // The per-user file is the studio's own: never written through a link planted under its name.
    if (const std::string refused = ConfinedWriteFailure(folder.ToUtf8(), file.ToUtf8()); !refused.empty()) {
        SendAsHost(u"KWAddCmdLog", CKWStr::FromUtf8(refused).c_str());
        return;
    }
    if (const int32_t settings = RootKey(KWRoot::Dft, name); settings != 0)
        Db().SaveXMLFile(settings, file.c_str());
}

KWProjectResult CKWProjects::SaveAs(const CKWStr& name, const CKWStr& newName, const CKWStr& givenFolder, bool overwrite) {
    CKWProjectRecord* record = name.IsEmpty() ? Manager().Find(0) : RecordNamed(name);
    if (record == nullptr)
        return KWProjectResult::Failed(kNotOpen);
    if (!kwproject::IsValidName(newName.View()))
        return KWProjectResult::Failed(u"Invalid_ProjectName");
    const CKWStr oldName = NameOf(*record);
    if (!Equals(oldName.c_str(), newName.c_str()) && RecordNamed(newName) != nullptr)
        return KWProjectResult::Failed(u"Same_Project_Name_Exists");
    const CKWStr oldFolder = ::FolderOf(*record);
    const CKWStr folder = givenFolder.IsEmpty() ? oldFolder : kwpath::WithoutTrailingSeparator(kwpath::WithSlashes(givenFolder.View()).View());
    // Checked before anything is renamed: a save as that cannot be written changes nothing.
    const CKWStr target = kwproject::ProjectFile(folder.View(), newName.View());
    if (const auto problem = kwproject::ProjectFileProblem(target))
        return KWProjectResult::Failed(*problem);
    // Another project's files are not replaced unasked, nor written through a link that stands in their
    // place (one leading nowhere included); the project's own file is simply saved again.
    if (!overwrite && !kwpath::SamePath(target.View(), FileOf(*record).View()))
        for (const CKWStr& taken : {target, kwproject::UserFile(folder.View(), newName.View())})
            if (kwproject::NameTaken(taken))
                return KWProjectResult::Failed(u"Project_File_Exists_Not_Overwritten", taken);
    Db().SetInt(record->projectKey, u"ProjectInitializing", 1);
    for (const KWRoot root : {KWRoot::Proj, KWRoot::Dft, KWRoot::View, KWRoot::Read, KWRoot::Write})
        if (const int32_t key = RootKey(root, oldName); key != 0)
            Db().ChangeKeyName(key, newName.c_str());
    Db().SetValue(record->projectKey, u"ProjName", newName.c_str());
    Db().SetValue(record->projectKey, u"ProjDir", folder.c_str());
    Manager().LoadPathMacros(*record);
    kwgroup::RemoveProject(oldName);
    kwgroup::AddProject(newName, FileOf(*record));
    MakeCurrent(record, true);
    CKWStr change(u"/ChangeProjectDir,/ProjId=");
    change.AppendInt(record->projectId);
    change += u",\"";
    change += oldFolder.View();
    change += u"\",\"";
    change += folder.View();
    change += u"\"";
    SendAsHost(u"KWPrjSrcFile", change.c_str(), nullptr, record->projectId);
    CKWStr saveAs = newName;
    saveAs += u",";
    saveAs += oldName.View();
    saveAs += u",";
    saveAs.AppendInt(record->projectId);
    saveAs += u",";
    saveAs.AppendInt(record->projectKey);
    saveAs += u",";
    saveAs += folder.View();
    Notify(u"KWNotifySaveAsProject", saveAs, record->projectId);
    return SaveRecord(*record);
}

// --- Change ---

KWProjectResult CKWProjects::Change(const CKWStr& name) {
    if (m_waitingClose)
        return KWProjectResult::Refused();
    CKWProjectRecord* record = RecordNamed(name);
    if (record == nullptr)
        return KWProjectResult::Failed(kNotOpen);
    MakeCurrent(record, true);
    return {};
}

void CKWProjects::MakeCurrent(const CKWProjectRecord* record, bool notify, std::optional<CKWStr> oldTriple) {
    Notify(u"KWNotifyCloseAllThread", {});
    if (record == nullptr) {
        SetCurrentValuesEmpty();
        Manager().ClearCurrent();
        kwtrust::ShowCurrentTrust();
        return;
    }
    const CKWStr name = NameOf(*record);
    if (notify)
        Notify(u"KWNotifyPreChangeProject", name, record->projectId);
    if (!oldTriple) {
        const CKWProjectRecord* old = Manager().Find(0);
        oldTriple = old != nullptr ? Triple(*old) : CKWStr(u",0,0");
    }
    Manager().MakeCurrent(*record);
    for (const KWRoot root : {KWRoot::Dft, KWRoot::View, KWRoot::Read, KWRoot::Write})
        RootKey(root, name, true);
    [[maybe_unused]] const int changed = chdir(::FolderOf(*record).ToUtf8().c_str());
    if (notify) {
        CKWStr change = Triple(*record);
        change += u",";
        change += oldTriple->View();
        Notify(u"KWNotifyChangeProject", change, record->projectId);
    }
    const CKWStr series = Db().GetStr(record->projectKey, u"ProjSeries");
    CKWStr title(series.IsEmpty() ? u"/Project," : u"/ProjectSeries,");
    title += name.View();
    if (!series.IsEmpty()) {
        title += u",";
        title += series.View();
    }
    Post(KWHostSock(), u"KWSetMainTitle", title.c_str());
    kwtrust::ShowCurrentTrust();
}
