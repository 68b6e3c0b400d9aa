/*
 * Backs the build settings pages: the compiler options, one file's own options, and the
 * environment (makefile, program name, libraries). Read turns a request's arguments into a
 * KWSettingsRequest that names the page, the project and, for file options, the source entry. A
 * model built on that request reads its values from the database on each getter call. Each store
 * method trims, validates and rechecks with StillThere before writing anything, and reports a
 * successful write through m_changed with the project key. A failed check leaves the database
 * untouched and puts the reason in why.
 */
#include "BuildSettingsModel.h"

#include "BuildArguments.h"
#include "MakefileText.h"
#include "Toolchain.h"

#include "core/KWConfinedFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"

namespace {

using namespace kwbuild;

const CKWDBAccess& Db() { return KWDatabase(); }

// The lines of a list, trimmed, one line feed between.
CKWStr JoinedLines(const CKWStr& text) {
    std::string joined;
    for (const std::string& line : ListLines(text))
        joined += (joined.empty() ? "" : "\n") + line;
    return CKWStr::FromUtf8(joined);
}

CKWStr Trimmed(const CKWStr& text) { return CKWStr(TrimBlanks(text.View())); }

} // namespace

int32_t CBuildSettingsModel::Read(CKWSock* sender, std::u16string_view arguments, int32_t projectId, KWSettingsRequest& request, CKWStr& why) {
    const std::u16string page = FormOf(arguments);
    // Other pages are not refused here but answered kKWUnknown, so a caller can tell them apart
    // from a bad request.
    if (page != u"compopt" && page != u"envirset")
        return kKWUnknown;
    // A /ProjName option takes precedence over /ProjId. An unknown name is refused using the name
    // as given.
    if (const auto name = OptionValue(arguments, u"/ProjName")) {
        projectId = ProjectIdNamed(*name);
        if (projectId == 0) {
            why = Message(u"Build_Unknown_Project", *name);
            return kKWRefused;
        }
    } else {
        // /ProjId defaults to the caller's projectId, and only this path goes through
        // ResolvedProjectId.
        const std::optional<int32_t> named = NumberOption(arguments, u"/ProjId", projectId, why);
        if (!named)
            return kKWRefused;
        projectId = ResolvedProjectId(*named);
    }
    // Cleared here, so no field from an earlier request survives into this one.
    request = {};
    request.projectId = projectId;
    request.projectKey = ProjectKeyOf(projectId);
    if (projectId == 0 || request.projectKey == 0) {
        why = Message(u"Build_No_Project");
        return kKWRefused;
    }
    request.projectName = Db().GetStr(request.projectKey, u"ProjName");
    request.page = page == u"envirset" ? KWSettingsPage::Environment : KWSettingsPage::Compiler;
    // /FileName counts only on the compiler page and is ignored with envirset. The file must be a
    // source of the project, and then the page becomes FileOptions.
    if (const auto file = OptionValue(arguments, u"/FileName"); file && request.page == KWSettingsPage::Compiler) {
        const std::optional<KWSourceEntry> entry = FindSource(sender, projectId, *file);
        if (!entry) {
            why = Message(u"Build_Unknown_File", *file);
            return kKWRefused;
        }
        request.page = KWSettingsPage::FileOptions;
        request.file = *entry;
        // Kept as given, or empty when the option is absent.
        request.fileType = CKWStr(OptionValue(arguments, u"/FileType").value_or(u""));
    }
    return kKWDone;
}

CBuildSettingsModel::CBuildSettingsModel(CKWSock* sender, KWSettingsRequest request, std::function<void(int32_t)> changed)
    : m_sender(sender), m_request(std::move(request)), m_changed(std::move(changed)) {}

// Joins the page number, the project key and the file's absolute path with "|". Two models on the
// same page, project and file give equal strings. Pages without a file end in whatever the
// default-constructed file holds.
std::u16string CBuildSettingsModel::Identity() const {
    std::u16string identity = CKWStr(int32_t(m_request.page)).Text() + u"|" + CKWStr(m_request.projectKey).Text();
    return identity + u"|" + CKWStr::FromUtf8(m_request.file.absolute).Text();
}

bool CBuildSettingsModel::StillThere(CKWStr& why) {
    // A deleted project, or an id now given to another project, maps to a different key, so the
    // stored request no longer applies.
    if (ProjectKeyOf(m_request.projectId) != m_request.projectKey) {
        why = Message(u"Build_Unknown_Project", m_request.projectName.View());
        return false;
    }
    if (m_request.page != KWSettingsPage::FileOptions)
        return true;
    // The entry's key may have gone with the file, and been given to another.
    const std::optional<KWSourceEntry> file = FindSource(m_sender, m_request.projectId, CKWStr::FromUtf8(m_request.file.absolute).View());
    // The file is looked up again by path. It is accepted only if it still has the same entry key.
    if (!file || file->key != m_request.file.key) {
        why = Message(u"Build_Unknown_File", CKWStr::FromUtf8(m_request.file.absolute).View());
        return false;
    }
    return true;
}

KWCompilerSettings CBuildSettingsModel::Compiler() const {
    KWCompilerSettings settings = ReadCompilerSettings(m_request.projectKey);
    // An empty stored optimisation is shown as kDefaultOptimisation rather than blank.
    if (settings.optimisation.IsEmpty())
        settings.optimisation = CKWStr::FromUtf8(kDefaultOptimisation);
    return settings;
}

bool CBuildSettingsModel::StoreCompiler(const KWCompilerSettings& settings, CKWStr& why) {
    // Initialised by position, so the order must follow KWCompilerSettings' members. Values are
    // trimmed and joined before the check, so what CompilerWords accepts is exactly what gets
    // written.
    const KWCompilerSettings stored{Trimmed(settings.optimisation), JoinedLines(settings.defines), JoinedLines(settings.includeDirs),
                                    Trimmed(settings.compilerOptions), Trimmed(settings.linkerOptions), Trimmed(settings.linkerScript)};
    // Validation comes before StillThere. If either fails, nothing is written.
    if (!CompilerWords(stored, why) || !StillThere(why))
        return false;
    const int32_t key = SettingsKey(m_request.projectKey, true);
    // All six values are rewritten on each store, changed or not.
    for (const auto& [name, value] : {std::pair{kOptimisationValue, &stored.optimisation}, {kDefinesValue, &stored.defines},
                                      {kIncludeDirsValue, &stored.includeDirs}, {kCompilerOptionsValue, &stored.compilerOptions},
                                      {kLinkerOptionsValue, &stored.linkerOptions}, {kLinkerScriptValue, &stored.linkerScript}})
        Db().SetValue(key, name, value->c_str());
    m_changed(m_request.projectKey);
    return true;
}

CKWStr CBuildSettingsModel::FileOptions() const { return Db().GetStr(m_request.file.key, kLocalOptionsValue); }

bool CBuildSettingsModel::StoreFileOptions(const CKWStr& options, CKWStr& why) {
    const CKWStr stored = Trimmed(options);
    if (!OptionWords(stored, why) || !StillThere(why))
        return false;
    // Empty options remove the value instead of storing an empty string.
    if (stored.IsEmpty())
        Db().DeleteValue(m_request.file.key, kLocalOptionsValue);
    else
        Db().SetValue(m_request.file.key, kLocalOptionsValue, stored.c_str());
    m_changed(m_request.projectKey);
    return true;
}

KWEnvironmentSettings CBuildSettingsModel::Environment() const {
    KWEnvironmentSettings settings;
    const int32_t entry = CurrentMakefile(MakefileList(m_request.projectKey));
    const CKWStr folder = Db().GetStr(m_request.projectKey, u"ProjDir");
    // A project without makefiles gets these at its first /Gen.
    settings.makefileName = entry != 0 ? Db().GetStr(entry, u"MakeFileName") : CKWStr(m_request.projectName.View()) += u".mak";
    settings.makefileFolder = entry != 0 ? CKWStr::FromUtf8(MakefileFolder(entry)) : folder;
    settings.programName = entry != 0 ? Db().GetStr(entry, u"ExFileName") : CKWStr(m_request.projectName.View()) += u".elf";
    settings.libraries = Db().GetStr(SettingsKey(m_request.projectKey, false), kLibrariesValue);
    // Always the built-in tool chain's folder; the settings do not choose it.
    settings.toolFolder = BuiltinToolchainFolder();
    return settings;
}

bool CBuildSettingsModel::StoreEnvironment(const KWEnvironmentSettings& settings, CKWStr& why) {
    const CKWStr name = Trimmed(settings.makefileName);
    const CKWStr program = Trimmed(settings.programName);
    // The folder is made absolute against the project folder before it is checked and stored.
    const std::string folder = AbsoluteIn(ProjectFolder(m_request.projectKey), Trimmed(settings.makefileFolder).ToUtf8());
    for (const CKWStr* plain : {&name, &program})
        if (!IsPlainMakeName(plain->ToUtf8())) {
            why = Message(u"Build_Bad_Makefile_Name", plain->View());
            return false;
        }
    if (!MakeCanName(folder)) { // an empty folder is the project's
        why = Message(u"Build_Bad_File_Name", settings.makefileFolder.View());
        return false;
    }
    // The studio writes its makefile only inside the project folder.
    if (!StaysInsideFolder(SourceForm(ProjectFolder(m_request.projectKey), folder))) {
        why = Message(u"Build_Makefile_Outside", settings.makefileFolder.View());
        return false;
    }
    if (!StillThere(why))
        return false;
    const int32_t list = MakefileList(m_request.projectKey);
    int32_t entry = CurrentMakefile(list);
    // Keeping the current entry's own name is allowed. Only another entry with that name blocks
    // the store.
    if (const int32_t named = MakefileNamed(list, name.View()); named != 0 && named != entry) {
        why = Message(u"Build_Makefile_Exists", name.View());
        return false;
    }
    // With no current entry, a makefile is added at folder/name. Otherwise the current one is
    // renamed, and a failed rename returns with its reason.
    if (entry == 0)
        entry = AddMakefile(m_request.projectKey, list, folder + "/" + name.ToUtf8());
    else if (!RenameMakefile(entry, name.ToUtf8(), why))
        return false;
    // Written in StoredFolderForm's form, which MakefileFolder reads back in Environment and
    // /GetMakeFileInfo.
    Db().SetValue(entry, u"MakeFilePath", StoredFolderForm(m_request.projectKey, folder).c_str());
    Db().SetValue(entry, u"ExFileName", program.c_str());
    // Stored one library per line, trimmed, in the same value /GetLibFiles reads.
    Db().SetValue(SettingsKey(m_request.projectKey, true), kLibrariesValue, JoinedLines(settings.libraries).c_str());
    m_changed(m_request.projectKey);
    return true;
}
