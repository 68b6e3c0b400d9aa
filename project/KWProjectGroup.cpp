#include "KWProjectGroup.h"

#include "KWFileHistory.h"
#include "KWGroupLinks.h"
#include "KWProjectFiles.h"
#include "KWProjectTrust.h"
#include "ProjectGroup.h"
#include "ProjectQuestions.h"

#include "core/KWConfinedFile.h"
#include "core/KWBusClient.h"
#include "core/KWSettingsFile.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWPrompt.h"
#include "services/KWRegistry.h"
#include "services/KWStrDic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

constexpr char16_t kReadError[] = u"ProjectGroupFile_Read_Error";
constexpr char16_t kWriteError[] = u"ProjectGroupFile_Write_Error";
constexpr char16_t kSettingsWriteError[] = u"ProjectGroupSettings_Write_Error";
constexpr char16_t kNotSpecified[] = u"ProjectGroupFile_Not_Specified";
constexpr char16_t kBadName[] = u"ERR_FILE_NAME";

const CKWDBAccess& Db() { return KWDatabase(); }
CKWProjects& Projects() { return CKWProjects::Instance(); }
CKWProjectManager& Manager() { return CKWProjectManager::Instance(); }
int32_t GroupKey() { return kwgroup::GroupKey(); }
int32_t SettingsKey() { return Db().Root(KWRoot::ProjGrpSet); }
int32_t ListKey(bool create = false) { return Db().GetKeyIdByName(GroupKey(), u"ProjectList", create); }

void SetInitializing(int32_t value) { Db().SetInt(Db().Root(KWRoot::App), u"ProjectGroupInitializing", value); }

// Bookkeeping that is no change of the group: its modified mark stays as it was.
template <typename Change>
void Unwatched(Change change) {
    Db().ModFlagMonitor(GroupKey(), false);
    change();
    Db().ModFlagMonitor(GroupKey(), true);
}

bool HasGroupExtension(const CKWStr& file) { return EndsWithNoCase(file.c_str(), kGroupExtension); }

// "/a/b/Demo.kwgrp5" -> "Demo".
CKWStr GroupNameOf(const CKWStr& file) {
    const CKWStr name = kwproject::NameOfFile(file.View());
    return HasGroupExtension(name) ? CKWStr(name.View().substr(0, name.Length() - std::size(kGroupExtension) + 1)) : name;
}

CKWStr CurrentProjectFolder() { return Db().GetStr(Db().Root(KWRoot::Proj), u"CurProjDir"); }

// A relative name is taken from the current project folder, else from the working folder.
CKWStr AbsoluteFile(const CKWStr& given) {
    CKWStr file = kwpath::WithSlashes(given.View());
    if (kwpath::IsAbsolute(file.View()))
        return file;
    CKWStr base = CurrentProjectFolder();
    if (base.IsEmpty()) {
        char folder[4096];
        base = CKWStr::FromUtf8(getcwd(folder, sizeof folder) != nullptr ? folder : "/");
    }
    return kwpath::Join(base.View(), file.View());
}

void Log(const char16_t* dictionaryName, const CKWStr& file) {
    CKWStr line = CKWStrDic::Instance().Translate(dictionaryName);
    line += u" ";
    line += file.View();
    SendAsHost(u"KWAddCmdLog", line.c_str());
}

// A group document holds group values and a project list whose entries name their files; a project
// file or any other document of the database's format is not one.
bool IsGroupDocument(int32_t key) {
    if (Db().HasValue(key, u"ProjName") || Db().HasValue(key, u"ProjSeries"))
        return false;
    const int32_t list = Db().GetKeyIdByName(key, u"ProjectList");
    for (const int32_t entry : Db().GetKeyIdList(list))
        if (Db().GetStr(entry, u"File").IsEmpty())
            return false;
    return true;
}

// Whether the document element of the file names a key other than the group's: a settings file or
// another key's file saved by the studio. A document without a name is judged by its content.
bool NamesAnotherKey(const CKWStr& file) {
    std::ifstream in(file.ToUtf8(), std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    head.resize(std::size_t(in.gcount()));
    const std::size_t element = head.find("<kwdb");
    if (element == std::string::npos)
        return false;
    const std::string_view tag = std::string_view(head).substr(element, head.find('>', element) - element);
    const std::size_t name = tag.find(" n=\"");
    return name != std::string_view::npos && tag.substr(name + 4, tag.find('"', name + 4) - name - 4) != "DB_ProjGrp";
}

// The group file loaded into a scratch key and checked; nothing (and no key left) when it is no group.
std::optional<int32_t> LoadScratch(const CKWStr& file) {
    const int32_t scratch = Db().AddKey(Db().Root(KWRoot::CurWS), u"GroupLoad");
    if (scratch == 0)
        return std::nullopt;
    if (NamesAnotherKey(file) || !Db().LoadXMLFile(scratch, file.c_str()) || !IsGroupDocument(scratch)) {
        Db().DeleteKey(scratch);
        return std::nullopt;
    }
    return scratch;
}

// The group file named by given, made absolute, checked and loaded aside into scratch: a file that is no
// group changes nothing.
KWProjectResult ReadGroupFile(const CKWStr& given, CKWStr& file, int32_t& scratch) {
    file = AbsoluteFile(given);
    if (!HasGroupExtension(file))
        return KWProjectResult::Failed(kBadName);
    if (!kwproject::FileExists(file))
        return KWProjectResult::Failed(u"CouldNot_Find_ProjectGroupFile");
    const std::optional<int32_t> loaded = LoadScratch(file);
    if (!loaded)
        return KWProjectResult::Failed(kReadError);
    scratch = *loaded;
    return {};
}

// Moves the values and sub-keys of from into the emptied to, and deletes from.
void MoveContent(int32_t from, int32_t to) {
    Db().EmptyKey(to);
    for (int32_t i = 0, count = Db().GetValueCount(from); i < count; ++i)
        Db().AddValue(to, Db().GetValueNameByIndex(from, i).c_str(), Db().GetStrByIndex(from, i).c_str());
    for (const int32_t key : Db().GetKeyIdList(from))
        Db().MoveKey(key, to);
    Db().DeleteKey(from);
}

// The project files of the list, absolute, by entry.
std::vector<std::pair<int32_t, CKWStr>> ListedFiles(const CKWStr& folder) {
    std::vector<std::pair<int32_t, CKWStr>> files;
    for (const int32_t entry : Db().GetKeyIdList(ListKey())) {
        const CKWStr stored = kwpath::WithSlashes(Db().GetStr(entry, u"File").View());
        files.emplace_back(entry, kwpath::Combine(folder.View(), stored.View()).value_or(stored));
    }
    return files;
}

// The group as it was before a save, put back when the save fails: its keys, file and modified mark.
struct GroupSnapshot {
    CKWStr key = Db().Serialize(GroupKey());
    CKWStr file = kwgroup::GroupFile();
    bool modified = kwgroup::IsModified();

    void Restore() const {
        Db().EmptyKey(GroupKey());
        Db().Unserialize(GroupKey(), key.c_str());
        kwgroup::GroupFile() = file;
        Db().SetModFlag(GroupKey(), modified);
    }
};

std::vector<kwlinks::KWLinkedProject> OpenProjectFiles() {
    std::vector<kwlinks::KWLinkedProject> projects;
    for (const auto& record : Manager().Records()) {
        const CKWStr name = Manager().NameOf(*record);
        projects.push_back({kwproject::ProjectFile(Db().GetStr(record->projectKey, u"ProjDir").View(), name.View()), name});
    }
    return projects;
}

void Broadcast(const CKWStr& name) { SendAsHost(u"KWNotifyOpenProjectGroup", name.c_str()); }

} // namespace

CKWProjectGroup& CKWProjectGroup::Instance() {
    static CKWProjectGroup group;
    return group;
}

CKWStr CKWProjectGroup::SettingsFile(const CKWStr& groupFile) {
    CKWStr file = kwpath::Join(kwproject::FolderOfFile(groupFile.View()).View(), GroupNameOf(groupFile).View());
    file += u".";
    file += kwproject::UserName().View();
    file += u".kwgrp5set";
    return file;
}

CKWStr CKWProjectGroup::ChooseFile(bool save, const CKWStr& folder, const CKWStr& offered) {
    return AskForProjectFile(u"ProjectGroupFile_Specification", u"File_Filter_ProjectGroup", kGroupExtension, save, folder, offered);
}

CKWStr CKWProjectGroup::AutomaticFile(const CKWStr& folder) {
    for (int32_t number = 1;; ++number) {
        CKWStr name(u"ProjectGroup");
        name.AppendInt(number);
        name += kGroupExtension;
        // Any entry takes a name, a link whose target is missing too, and so does a link in place of
        // its per-user file: saving would write through it. A per-user file left behind is replaced.
        struct stat entry {};
        CKWStr file = kwpath::Join(folder.View(), name.View());
        const bool settingsLinked = lstat(SettingsFile(file).ToUtf8().c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
        if (lstat(file.ToUtf8().c_str(), &entry) != 0 && !settingsLinked)
            return file;
    }
}

// --- Open and create ---

// The close query first (a modified group is offered a save), then the question about changes the user
// kept unsaved.
KWProjectResult CKWProjectGroup::CloseForNewGroup() {
    if (!Projects().QueryClose())
        return KWProjectResult::Refused();
    if (kwgroup::ChangedWithProjects() && AskProjectQuestion(u"ProjectGroup_Changed_OK_to_Delete") != KWAnswer::Yes)
        return KWProjectResult::Refused();
    SetInitializing(1);
    if (const KWProjectResult closed = Projects().CloseAll(); !closed.Done()) {
        SetInitializing(0);
        return closed;
    }
    return {};
}

KWProjectResult CKWProjectGroup::Open(const CKWStr& given) {
    CKWStr file;
    int32_t scratch = 0;
    if (const KWProjectResult read = ReadGroupFile(given, file, scratch); !read.Done())
        return read;
    if (const KWProjectResult closed = CloseForNewGroup(); !closed.Done()) {
        Db().DeleteKey(scratch);
        return closed;
    }
    Db().DeleteAllSubKey(Db().Root(KWRoot::Proj));
    Db().EmptyKey(SettingsKey());
    MoveContent(scratch, GroupKey());
    kwgroup::GroupFile() = file;
    kwhistory::Add(kwhistory::kGroupFiles, file);
    ReadSettings(file);
    kwgroup::SetFolder(kwproject::FolderOfFile(file.View()));
    Db().SetValue(GroupKey(), u"Name", GroupNameOf(file).c_str());
    OpenProjects();
    Opened(file);
    // The project the user worked in last is current again.
    const CKWStr last = Information(CKWStr(u"CurProjName"));
    if (!last.IsEmpty() && !Equals(last.c_str(), Db().GetStr(Db().Root(KWRoot::Proj), u"CurProj").c_str()) &&
        Db().GetKeyIdByName(Db().Root(KWRoot::Proj), last.c_str()) != 0)
        Projects().Change(last);
    return {};
}

// Open step 5: missing project files leave the list (a line in the log names each), the others open in
// list order.
KWProjectResult CKWProjectGroup::OpenProjects() {
    std::vector<CKWStr> present;
    for (const auto& [entry, file] : ListedFiles(Db().GetStr(GroupKey(), u"Dir"))) {
        if (!kwproject::FileExists(file)) {
            Log(u"ProjectFile_Left_Out_Of_Group", file);
            Db().DeleteKey(entry);
            continue;
        }
        // An entry is named by its project; a second entry of one project would open it twice.
        const CKWStr name = kwproject::NameOfFile(file.View());
        if (const int32_t named = Db().GetKeyIdByName(ListKey(), name.c_str()); named != 0 && named != entry) {
            Db().DeleteKey(entry);
            continue;
        }
        Db().ChangeKeyName(entry, name.c_str());
        present.push_back(file);
    }
    for (const CKWStr& file : present)
        if (const KWProjectResult opened = Projects().Open(file, CKWProjects::OpenMode::Add); !opened.Done())
            Log(u"ProjectFile_Not_Opened_In_Group", file);
    return {};
}

void CKWProjectGroup::Opened(const CKWStr& file) {
    Unwatched([&] { Db().SetValue(GroupKey(), u"TimeStamp", kwproject::FileTimeStamp(file).c_str()); });
    SetInitializing(0);
    Db().SetModFlag(GroupKey(), false);
    if (m_layout != nullptr)
        m_layout->Apply(m_read);
    Broadcast(Db().GetStr(GroupKey(), u"Name"));
    SendAsHost(u"KWMainMenu", u"/Update");
}

KWProjectResult CKWProjectGroup::Create(const CKWStr& given) {
    const CKWStr file = AbsoluteFile(given);
    if (!HasGroupExtension(file))
        return KWProjectResult::Failed(kBadName);
    // Checked before anything closes: a group that cannot be written changes nothing.
    if (kwproject::ProjectFileProblem(file))
        return KWProjectResult::Failed(kWriteError);
    if (const KWProjectResult closed = CloseForNewGroup(); !closed.Done())
        return closed;
    // A group made in a folder that held nothing makes all the folder holds: the studio vouches for it,
    // as for a project made so, and the projects created into it next are trusted with it.
    const CKWStr folder = kwproject::FolderOfFile(file.View());
    std::error_code error;
    const bool fresh = !std::filesystem::exists(folder.ToUtf8(), error) ? !error
                                                                        : std::filesystem::is_empty(folder.ToUtf8(), error) && !error;
    Db().DeleteAllSubKey(Db().Root(KWRoot::Proj));
    kwgroup::StartNew(folder);
    Db().SetValue(GroupKey(), u"Name", GroupNameOf(file).c_str());
    const KWProjectResult saved = Save(SaveBy::User, file);
    SetInitializing(0);
    if (!saved.Done())
        return saved;
    if (fresh)
        kwtrust::Trust(folder.View());
    Broadcast(GroupNameOf(file));
    SendAsHost(u"KWMainMenu", u"/Update");
    return {};
}

KWProjectResult CKWProjectGroup::LoadSetting(const CKWStr& given) {
    CKWStr file;
    int32_t scratch = 0;
    if (const KWProjectResult read = ReadGroupFile(given, file, scratch); !read.Done())
        return read;
    Db().EmptyKey(SettingsKey());
    MoveContent(scratch, GroupKey());
    kwgroup::GroupFile() = file;
    ReadSettings(file);
    kwgroup::SetFolder(kwproject::FolderOfFile(file.View()));
    Db().SetValue(GroupKey(), u"Name", GroupNameOf(file).c_str());
    Db().SetModFlag(GroupKey(), false);
    return {};
}

// --- Save ---

KWProjectResult CKWProjectGroup::Save(SaveBy by, const CKWStr& given) {
    CKWStr keywords;
    if (SendAsHost(u"KWEditorKeyword", u"/GetAll", &keywords) >= 0)
        Unwatched([&] { Db().SetValue(GroupKey(), u"KWEditorKeyword", keywords.c_str()); });
    const CKWStr oldFolder = Db().GetStr(GroupKey(), u"Dir");
    const CKWStr name = Db().GetStr(GroupKey(), u"Name");
    CKWStr file = given.IsEmpty() ? kwgroup::GroupFile() : AbsoluteFile(given);
    if (file.IsEmpty() && !oldFolder.IsEmpty() && !name.IsEmpty()) {
        file = kwpath::Join(oldFolder.View(), name.View());
        file += kGroupExtension;
    }
    if (file.IsEmpty()) {
        const CKWStr folder = oldFolder.IsEmpty() ? kwproject::DefaultFolder() : oldFolder;
        if (by == SaveBy::Automatic)
            file = AutomaticFile(folder);
        else if ((file = ChooseFile(true, folder, kwproject::NameOfFile(AutomaticFile(folder).View()))).IsEmpty())
            return KWProjectResult::Failed(kNotSpecified);
    }
    if (!HasGroupExtension(file))
        return KWProjectResult::Failed(kBadName);
    if (kwproject::ProjectFileProblem(file))
        return KWProjectResult::Failed(kWriteError);

    // A write that fails leaves the group as it was, modified mark and "TempGrp" included.
    const GroupSnapshot before;
    const CKWStr folder = kwproject::FolderOfFile(file.View());
    const auto listed = ListedFiles(oldFolder);
    Unwatched([&] {
        kwgroup::SetFolder(folder);
        Db().SetValue(GroupKey(), u"Name", GroupNameOf(file).c_str());
        if (Db().GetStr(GroupKey(), u"CodePage").IsEmpty())
            Db().SetValue(GroupKey(), u"CodePage", kwproject::kSystemCodePage);
        Db().SetValue(GroupKey(), u"SystemCodePage", kwproject::kSystemCodePage);
        Db().SetInt(GroupKey(), u"TempGrp", by == SaveBy::User ? 0 : 1);
        for (const auto& [entry, projectFile] : listed)
            Db().SetValue(entry, u"File", kwpath::Relative(folder.View(), projectFile.View()).value_or(projectFile).c_str());
    });
    if (!Db().SaveXMLFile(GroupKey(), file.c_str())) {
        before.Restore();
        return KWProjectResult::Failed(kWriteError);
    }
    kwlinks::Update(file, OpenProjectFiles());
    Unwatched([&] { Db().SetValue(GroupKey(), u"TimeStamp", kwproject::FileTimeStamp(file).c_str()); });
    kwhistory::Add(kwhistory::kGroupFiles, file);
    kwgroup::GroupFile() = file;
    // The group file is written; a per-user file that is not keeps the modified mark and says so.
    const bool settingsWritten = WriteSettings(file);
    if (by == SaveBy::User && settingsWritten)
        Db().SetModFlag(GroupKey(), false);
    SendAsHost(u"KWMainMenu", u"/Update");
    return settingsWritten ? KWProjectResult{} : KWProjectResult::Failed(kSettingsWriteError);
}

KWProjectResult CKWProjectGroup::SaveNew() {
    const GroupSnapshot before;
    if (const int32_t list = ListKey(); list != 0)
        Db().DeleteAllSubKey(list);
    kwgroup::GroupFile() = CKWStr();
    const CKWStr file = AutomaticFile(kwproject::DefaultFolder());
    if (const KWProjectResult saved = Save(SaveBy::Automatic, file); !saved.Done()) {
        if (!kwproject::FileExists(file))
            before.Restore(); // nothing was written: the group is as it was
        return saved;
    }
    Broadcast(GroupNameOf(file));
    return {};
}

bool CKWProjectGroup::QuerySave(bool studioCloses) {
    if (Manager().Records().empty())
        return true;
    const bool temporary = kwgroup::IsTemporary();
    if (studioCloses && (temporary || kwgroup::GroupFile().IsEmpty())) {
        if (kwgroup::IsModified() || kwgroup::GroupFile().IsEmpty())
            Save(SaveBy::Automatic); // a failure is no reason to keep the studio open: the projects are saved
        return true;
    }
    if (!kwgroup::IsModified())
        return true;
    switch (AskProjectQuestion(temporary ? u"Do_you_save_project_group" : u"Project_group_modified_do_you_save_project_group", true)) {
    case KWAnswer::Cancel: return false;
    case KWAnswer::No: return true;
    case KWAnswer::Yes: break;
    }
    return Save(SaveBy::User).Done(); // nothing is closed unsaved
}

KWProjectResult CKWProjectGroup::Close() {
    if (!Projects().QueryClose())
        return KWProjectResult::Refused();
    return Projects().NewGroup({});
}

KWProjectResult CKWProjectGroup::SaveAll() {
    bool complete = true;
    for (const auto& record : Manager().Records())
        if (Db().GetModFlag(record->projectKey))
            complete = Projects().Save(Manager().NameOf(*record)).Done() && complete;
    Projects().WriteUserFiles();
    if (IsCommandServed(u"KWEditor") && SendAsHost(u"KWEditor", u"/SaveAll") < 0)
        complete = false;
    if (kwgroup::IsModified())
        complete = Save(SaveBy::User).Done() && complete;
    if (m_writeCustomization != nullptr && !m_writeCustomization())
        complete = false;
    SendAsHost(u"KWMainMenu", u"/Update");
    if (!kwgroup::GroupFile().IsEmpty())
        kwlinks::Update(kwgroup::GroupFile(), OpenProjectFiles());
    return complete ? KWProjectResult{} : KWProjectResult::Failed(u"Not_Everything_Saved");
}

// --- The per-user settings file ---

void CKWProjectGroup::ForgetSettings() {
    m_information.clear();
    m_read = {};
}

// A file that is missing or does not read leaves the per-user state empty.
void CKWProjectGroup::ReadSettings(const CKWStr& groupFile) {
    ForgetSettings();
    const std::optional<std::u16string> text = ReadSettingsFile(SettingsFile(groupFile).ToUtf8());
    if (!text)
        return;
    m_read = ParseGroupSettings(*text);
    m_information = m_read.information;
    if (!m_read.xml.IsEmpty() && !Db().Unserialize(SettingsKey(), m_read.xml.c_str()))
        Db().EmptyKey(SettingsKey());
}

bool CKWProjectGroup::WriteSettings(const CKWStr& groupFile) {
    SetInformation(CKWStr(u"CurProjName"), Db().GetStr(Db().Root(KWRoot::Proj), u"CurProj"));
    KWGroupSettings settings = m_read;
    if (m_layout != nullptr)
        m_layout->Record(settings);
    settings.information = m_information;
    settings.xml = Db().Serialize(SettingsKey());
    // The per-user file is the studio's own: never written through a link planted under its name.
    const std::string file = SettingsFile(groupFile).ToUtf8();
    if (const std::string refused = ConfinedWriteFailure(kwproject::FolderOfFile(groupFile.View()).ToUtf8(), file); !refused.empty()) {
        SendAsHost(u"KWAddCmdLog", CKWStr::FromUtf8(refused).c_str());
        return false;
    }
    if (!WriteSettingsFile(file, FormatGroupSettings(settings), KWLineEnd::Lf))
        return false;
    m_read = settings;
    // The layout scratch area goes; the window placement kept beside it stays.
    CKWRegistry::DeleteKey(kKWLayoutScratchRegistryKey);
    return true;
}

// --- Information and lists ---

CKWStr CKWProjectGroup::Describe() const {
    CKWStr text = Db().GetStr(GroupKey(), u"Name");
    text += u",";
    text += kwgroup::GroupFile().View();
    return text;
}

CKWStr CKWProjectGroup::ProjectNames() const {
    CKWStr names;
    for (const int32_t key : Db().GetKeyIdList(Db().Root(KWRoot::Proj))) {
        if (!names.IsEmpty())
            names += u"\n";
        names += Db().GetStr(key, u"ProjName").View();
    }
    return names;
}

CKWStr CKWProjectGroup::Information(const CKWStr& name) const {
    for (const auto& [key, text] : m_information)
        if (Equals(key.c_str(), name.c_str()))
            return text;
    return {};
}

void CKWProjectGroup::SetInformation(const CKWStr& name, const CKWStr& text) {
    for (auto& [key, value] : m_information)
        if (Equals(key.c_str(), name.c_str())) {
            value = text;
            return;
        }
    m_information.emplace_back(name, text);
}

CKWStr CKWProjectGroup::BuildAllList() const {
    std::vector<CKWStr> names;
    const auto consider = [&](const CKWStr& name) {
        if (!name.IsEmpty() && std::none_of(names.begin(), names.end(), [&](const CKWStr& n) { return Equals(n.c_str(), name.c_str()); }))
            names.push_back(name);
    };
    const CKWStr order = Db().GetStr(GroupKey(), u"MakerOrder");
    const CKWTokenList ordered(order.c_str(), 0, u',');
    for (int i = 0; i < ordered.Count(); ++i)
        consider(CKWStr(TrimBlanks(ordered.GetToken(i))));
    for (const int32_t entry : Db().GetKeyIdList(ListKey()))
        consider(Db().GetKeyName(entry));

    CKWStr list;
    for (const CKWStr& name : names) {
        const auto& records = Manager().Records();
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const auto& r) { return Equals(Manager().NameOf(*r).c_str(), name.c_str()); });
        if (record == records.end())
            continue;
        // A project never built has no makefile yet: the build component judges the project itself.
        const auto buildable = [&](int32_t makefile) {
            CKWStr ask(u"/IsNoMake");
            if (makefile != 0) {
                ask += u",/MakefileKey=";
                ask.AppendInt(makefile);
            }
            return SendAsHost(u"KWBuildSet", ask.c_str(), nullptr, (*record)->projectId) == 0;
        };
        const std::vector<int32_t> makefiles = Db().GetKeyIdList((*record)->makeFileListKey);
        if (makefiles.empty() ? !buildable(0) : std::none_of(makefiles.begin(), makefiles.end(), buildable))
            continue;
        if (!list.IsEmpty())
            list += u",";
        list += name.View();
    }
    return list;
}

void CKWProjectGroup::SetBuildAllList(const std::vector<CKWStr>& names) {
    CKWStr order;
    for (const CKWStr& name : names) {
        if (!order.IsEmpty())
            order += u",";
        order += name.View();
    }
    Db().SetValue(GroupKey(), u"MakerOrder", order.c_str());
}
