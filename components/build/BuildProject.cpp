/*
 * Reads and writes a project's build state in the database and asks the project layer on the bus
 * for its files. Project ids turn into keys through ProjectKeyOf, and the settings and makefile
 * entries hang under the project's MakeEnv key. A makefile entry keeps its folder relative to the
 * project folder, so paths follow a moved project. MakefilePlaceAllowed and RenameMakefile check
 * that a makefile stays inside that folder before it is touched, and ProjectOpened reports each
 * entry that does not. Source lists come back from KWPrjSrcFile as text lines parsed here.
 */
#include "BuildProject.h"

#include "BuildArguments.h"
#include "MakefileText.h"

#include "core/KWConfinedFile.h"
#include "core/KWBusClient.h"
#include "core/KWFile.h"
#include "core/KWText.h"
#include "services/KWCallbacks.h"
#include "services/KWDBAccess.h"

#include <QDir>
#include <QFileInfo>

namespace kwbuild {

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

std::string Utf8(const CKWStr& text) { return text.ToUtf8(); }

CKWStr Text(const std::string& utf8) { return CKWStr::FromUtf8(utf8); }

} // namespace

int32_t ProjectKeyOf(int32_t projectId) { return Db().ProjectTop(u"GetCurrentDBProjTop", projectId); }

int32_t ResolvedProjectId(int32_t projectId) {
    if (projectId > 0)
        return projectId;
    // Without the callback there is no current project, and the answer is 0.
    const auto current = Db().Callback<KWGetCurrentProjIdProc>(u"GetCurrentProjId");
    return current != nullptr ? current() : 0;
}

int32_t ProjectIdNamed(std::u16string_view name) {
    const int32_t key = Db().GetKeyIdByName(Db().Root(KWRoot::Proj), std::u16string(name).c_str());
    const int32_t id = Db().GetInt(key, u"ProjId", 0);
    // The id counts only if it leads back to the same key, so a missing key or a ProjId that now
    // belongs to another project gives 0.
    return key != 0 && id > 0 && ProjectKeyOf(id) == key ? id : 0;
}

std::string ProjectFolder(int32_t projectKey) { return Utf8(Db().GetStr(projectKey, u"ProjDir")); }

std::string AbsoluteIn(const std::string& folder, const std::string& name) {
    // cleanPath drops "." and ".." parts: folder /p with name ../q gives /q.
    return QDir::cleanPath(QDir(QString::fromStdString(folder)).absoluteFilePath(QString::fromStdString(name))).toStdString();
}

int32_t SettingsKey(int32_t projectKey, bool create) {
    return Db().GetKeyIdByName(Db().GetKeyIdByName(projectKey, u"MakeEnv", create), u"BuildSet", create);
}

KWCompilerSettings ReadCompilerSettings(int32_t projectKey) {
    const int32_t key = SettingsKey(projectKey, false);
    // Looked up without creating, so reading settings never adds keys to the project.
    return {Db().GetStr(key, kOptimisationValue), Db().GetStr(key, kDefinesValue), Db().GetStr(key, kIncludeDirsValue),
            Db().GetStr(key, kCompilerOptionsValue), Db().GetStr(key, kLinkerOptionsValue), Db().GetStr(key, kLinkerScriptValue)};
}

int32_t MakefileList(int32_t projectKey) { return Db().GetKeyIdByName(Db().GetKeyIdByName(projectKey, u"MakeEnv", true), u"MakeFileList", true); }

int32_t CurrentMakefile(int32_t list) {
    // A stored id counts only while it is still a child of this list; otherwise the first entry,
    // or 0 for an empty list.
    const int32_t current = Db().GetInt(list, u"CurMakeFileID", 0);
    if (current != 0 && Db().GetParentKeyId(current) == list)
        return current;
    const std::vector<int32_t> entries = Db().GetKeyIdList(list);
    return entries.empty() ? 0 : entries.front();
}

void MakeCurrent(int32_t list, int32_t entry) {
    // All three are written together so the key and the name stay in step.
    Db().SetInt(list, u"CurMakeFileID", entry);
    Db().SetInt(list, u"CurMakefileKey", entry);
    Db().SetValue(list, u"CurMakeFileName", Db().GetStr(entry, u"MakeFileName").c_str());
}

namespace {

// The project key of a makefile entry: entry, MakeFileList, MakeEnv, project.
int32_t ProjectKeyOfEntry(int32_t entry) { return Db().GetParentKeyId(Db().GetParentKeyId(Db().GetParentKeyId(entry))); }

// Where every makefile of ours puts the program.
std::string ProgramFolder(int32_t projectKey) { return ProjectFolder(projectKey) + "/" + kKWBuildFolder; }

} // namespace

std::vector<CKWStr> ProjectOpened(int32_t projectKey) {
    const int32_t list = MakefileList(projectKey);
    const std::vector<int32_t> entries = Db().GetKeyIdList(list);
    std::vector<CKWStr> refused;
    for (const int32_t entry : entries) {
        // Each entry's program folder is rewritten to the project folder as it is now, refused
        // entries included, since only the makefile's place is checked.
        Db().SetValue(entry, u"ExFilePath", Text(ProgramFolder(projectKey)).c_str());
        if (CKWStr why; !MakefilePlaceAllowed(entry, why))
            refused.push_back(std::move(why));
    }
    // The current makefile is found again by its stored name; failing that the first entry becomes
    // current, and with no entries nothing changes.
    const int32_t named = MakefileNamed(list, Db().GetStr(list, u"CurMakeFileName").View());
    if (named != 0 || !entries.empty())
        MakeCurrent(list, named != 0 ? named : entries.front());
    return refused;
}

bool MakefilePlaceAllowed(int32_t entry, CKWStr& why) {
    const CKWStr stored = Db().GetStr(entry, u"MakeFilePath");
    // The name is a plain file name: "../x" there would reach out of the folder as well.
    if (StaysInsideFolder(stored.ToUtf8()) && IsPlainMakeName(Db().GetStr(entry, u"MakeFileName").ToUtf8()))
        return true;
    // The message shows the name and the stored folder as name (folder).
    CKWStr detail = Db().GetStr(entry, u"MakeFileName");
    detail += u" (";
    detail += stored.View();
    detail += u")";
    why = Message(u"Build_Makefile_Outside", detail.View());
    return false;
}

std::string MakefileFolder(int32_t entry) {
    const std::string stored = Utf8(Db().GetStr(entry, u"MakeFilePath"));
    // An empty MakeFilePath means the project folder itself.
    return AbsoluteIn(ProjectFolder(ProjectKeyOfEntry(entry)), stored.empty() ? "." : stored);
}

CKWStr StoredFolderForm(int32_t projectKey, const std::string& absolute) {
    const std::string folder = ProjectFolder(projectKey);
    // The project folder itself is stored as ".", which MakefileFolder turns back into the folder.
    if (absolute == folder)
        return u".";
    return Text(SourceForm(folder, absolute));
}

int32_t AddMakefile(int32_t projectKey, int32_t list, const std::string& file) {
    // A name without a slash is placed in the project folder.
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? ProjectFolder(projectKey) : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    // The program takes the makefile's name without its last extension: "app.mk" gives app.elf,
    // and a name with no dot is kept whole because rfind's npos makes substr take everything.
    const std::string program = name.substr(0, name.rfind('.'));
    // Entries are named by number and the first unused number is taken: with entries 1 and 3, the
    // new one is 2.
    int32_t number = 1;
    while (Db().GetKeyIdByName(list, CKWStr(number).c_str()) != 0)
        ++number;
    const int32_t entry = Db().GetKeyIdByName(list, CKWStr(number).c_str(), true);
    Db().SetValue(entry, u"MakeFileName", Text(name).c_str());
    Db().SetValue(entry, u"MakeFilePath", StoredFolderForm(projectKey, folder).c_str());
    Db().SetValue(entry, u"ExFileName", Text(program + ".elf").c_str());
    Db().SetValue(entry, u"ExFilePath", Text(ProgramFolder(projectKey)).c_str());
    Db().SetValue(entry, u"MakeFileType", u"Make");
    MakeCurrent(list, entry);
    return entry;
}

int32_t MakefileNamed(int32_t list, std::u16string_view name) {
    // Names compare without case, and the first match in list order wins.
    for (const int32_t entry : Db().GetKeyIdList(list))
        if (SameTextNoCase(Db().GetStr(entry, u"MakeFileName").View(), name))
            return entry;
    return 0;
}

bool RenameMakefile(int32_t entry, const std::string& name, CKWStr& why) {
    // Checked before any path is built from the stored folder and name.
    if (!MakefilePlaceAllowed(entry, why))
        return false;
    const std::string folder = MakefileFolder(entry);
    const std::string from = folder + "/" + Utf8(Db().GetStr(entry, u"MakeFileName"));
    const std::string to = folder + "/" + name;
    // Both names lie in the project folder for real, not through a linked folder.
    const std::string projectFolder = ProjectFolder(ProjectKeyOfEntry(entry));
    for (const std::string& file : {from, to})
        if (!LiesInsideFolder(projectFolder, file)) {
            why = Message(u"Build_Makefile_Outside", CKWStr::FromUtf8(file).View());
            return false;
        }
    // A makefile not yet written is only renamed in the database; a move that fails, such as one
    // onto an existing file, leaves the entry's name as it was.
    if (from != to && QFileInfo::exists(QString::fromStdString(from)) && !MoveFileNoReplace(from, to)) {
        why = Message(u"Build_Cannot_Rename", Text(to).View());
        return false;
    }
    Db().SetValue(entry, u"MakeFileName", Text(name).c_str());
    // The current makefile lasts in the project file by its name.
    if (const int32_t list = Db().GetParentKeyId(entry); CurrentMakefile(list) == entry)
        MakeCurrent(list, entry);
    return true;
}

std::vector<KWSourceEntry> SourceEntries(CKWSock* sender, int32_t projectId) {
    CKWStr lines;
    // Each answer line is "<key>,<absolute name>", the key in base 10; a line without a comma is
    // skipped.
    SendForResult(sender, u"KWPrjSrcFile", u"/ListDsid,/F", &lines, projectId);
    std::vector<KWSourceEntry> entries;
    ForEachLine(lines.View(), [&](std::u16string_view line) {
        const std::size_t comma = line.find(u',');
        if (comma != std::u16string_view::npos)
            entries.push_back({ParseWholeNumber(std::u16string(line.substr(0, comma)).c_str(), 10, 0), CKWStr(line.substr(comma + 1)).ToUtf8()});
    });
    return entries;
}

std::vector<std::string> BuildTargets(CKWSock* sender, int32_t projectId) {
    CKWStr lines;
    SendForResult(sender, u"KWPrjSrcFile", u"/ListBuildTgt,/F", &lines, projectId);
    return ListLines(lines);
}

std::vector<std::string> CompiledSources(CKWSock* sender, int32_t projectId) {
    std::vector<std::string> sources = BuildTargets(sender, projectId);
    // Only C and assembly targets are kept, so headers and linker scripts do not count as
    // something to compile.
    std::erase_if(sources, [](const std::string& name) { return !IsCompiledSource(name); });
    return sources;
}

bool CanBuild(CKWSock* sender, int32_t projectId, int32_t makefileEntry) {
    const int32_t list = MakefileList(ProjectKeyOf(projectId));
    // 0 stands for the current makefile; an entry that was named must belong to this project's
    // list, or the answer is false.
    const int32_t entry = makefileEntry != 0 ? makefileEntry : CurrentMakefile(list);
    if (makefileEntry != 0 && Db().GetParentKeyId(makefileEntry) != list)
        return false;
    // A project without any makefile entry is not refused here, since entry 0 skips the kind
    // check, and only a source to compile is needed.
    if (entry != 0 && !IsMakeKind(entry))
        return false;
    return !CompiledSources(sender, projectId).empty();
}

bool IsMakeKind(int32_t entry) {
    const CKWStr kind = Db().GetStr(entry, u"MakeFileType");
    return !SameTextNoCase(kind.View(), u"None") && !SameTextNoCase(kind.View(), u"Batch");
}

std::optional<KWSourceEntry> FindSource(CKWSock* sender, int32_t projectId, std::u16string_view name) {
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0 || TrimBlanks(name).empty())
        return std::nullopt;
    // Both sides are made absolute and cleaned, the wanted name against the project folder and
    // each entry's name against "/", so they compare in the same form; entries with key 0 never
    // match.
    const std::string wanted = AbsoluteIn(ProjectFolder(projectKey), CKWStr(TrimBlanks(name)).ToUtf8());
    for (const KWSourceEntry& entry : SourceEntries(sender, projectId))
        if (entry.key != 0 && AbsoluteIn("/", entry.absolute) == wanted)
            return entry;
    return std::nullopt;
}

} // namespace kwbuild
