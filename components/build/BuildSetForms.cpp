// KWBuildSet: the project's libraries, folders and files' own options, the makefile entry's values, and
// the tool chain.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildOptions.h"
#include "BuildProject.h"
#include "Toolchain.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <iterator>
#include <set>

using namespace kwbuild;

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// The project folder, each folder holding a build target, the include folders: absolute, each once.
CKWStr ProjectFolders(CKWSock* sender, int32_t projectId, int32_t projectKey) {
    const std::string project = ProjectFolder(projectKey);
    // The project folder always comes first. It is made absolute from the root, as the target
    // folders are.
    std::vector<std::string> folders{AbsoluteIn("/", project)};
    for (const std::string& target : BuildTargets(sender, projectId))
        folders.push_back(AbsoluteIn("/", target.substr(0, target.rfind('/') + 1)));
    for (const std::string& include : ListLines(ReadCompilerSettings(projectKey).includeDirs))
        folders.push_back(AbsoluteIn(project, include));
    // The set drops a folder already listed but keeps the first-seen order, so the project folder
    // stays first.
    std::set<std::string> seen;
    std::string lines;
    for (const std::string& folder : folders)
        if (seen.insert(folder).second)
            lines += (lines.empty() ? "" : "\n") + folder;
    return CKWStr::FromUtf8(lines);
}

// The values of a makefile entry that /GetMakeFileInfo answers, as stored.
constexpr std::u16string_view kMakefileValues[] = {u"MakeFileName", u"MakeFilePath", u"ExFileName", u"ExFilePath", u"MakeFileType"};

} // namespace

// Forms that need no project are answered first. Every form after the project-key check is refused
// when the id maps to no project.
int32_t CBuildSock::BuildSet(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const std::u16string form = FormOf(arguments);
    if (form == u"/isusermaketool") {
        // Always answered "false"; nothing is looked up.
        result = u"false";
        return kKWDone;
    }
    if (form == u"/getbuiltinccpath") {
        result = BuiltinToolchainFolder();
        return kKWDone;
    }
    if (form == u"/getccversion") {
        result = m_toolchain->Text();
        return kKWDone;
    }
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0) {
        result = Message(u"Build_No_Project");
        return kKWRefused;
    }
    if (form == u"/getlibfiles") {
        // Reads with SettingsKey(…, false), while the stores below use true.
        result = Db().GetStr(SettingsKey(projectKey, false), kLibrariesValue);
        return kKWDone;
    }
    // The words after the form that are not options: "/ProjId=" may come anywhere.
    const std::vector<std::u16string> words = Words(arguments);
    const std::u16string first = words.empty() ? std::u16string() : words.front();
    if (form == u"/setlibfiles") {
        // One (quoted) word, line feeds between the libraries; `""` empties the list.
        if (words.empty()) {
            result = Message(u"Build_Missing_List");
            return kKWRefused;
        }
        // Only the first word is stored, whole. Like every store in this method, it is followed by
        // MarkStale for the project.
        Db().SetValue(SettingsKey(projectKey, true), kLibrariesValue, CKWStr(first).c_str());
        MarkStale(projectKey);
        return kKWDone;
    }
    if (form == u"/getdirs") {
        result = ProjectFolders(this, projectId, projectKey);
        return kKWDone;
    }
    if (form == u"/clearlocalopt") {
        // The name must be a source of this project. Otherwise nothing is deleted and the file is
        // named in the refusal.
        if (first.empty()) {
            result = Message(u"Build_Missing_Name");
            return kKWRefused;
        }
        const std::optional<KWSourceEntry> entry = FindSource(this, projectId, first);
        if (!entry) {
            result = Message(u"Build_Unknown_File", first);
            return kKWRefused;
        }
        Db().DeleteValue(entry->key, kLocalOptionsValue);
        MarkStale(projectKey);
        return kKWDone;
    }
    if (form == u"/isnomake") {
        // A missing /MakefileKey means entry 0. A malformed one is refused, with the reason
        // already in result.
        const std::optional<int32_t> entry = NumberOption(arguments, u"/MakefileKey", 0, result);
        if (!entry)
            return kKWRefused;
        const bool buildable = CanBuild(this, projectId, *entry);
        // The answer is inverted to match the form's name: "1" and return value 1 when the entry
        // cannot be built.
        result = buildable ? u"0" : u"1";
        return buildable ? 0 : 1;
    }
    if (form == u"/getmakefileinfo") {
        // Matched case-insensitively, so "exfilename" finds "ExFileName". The database is then
        // read with the table's spelling.
        const auto value = std::find_if(std::begin(kMakefileValues), std::end(kMakefileValues),
                                        [&](std::u16string_view name) { return SameTextNoCase(name, first); });
        if (value == std::end(kMakefileValues)) {
            result = Message(u"Build_Unknown_Value", first);
            return kKWRefused;
        }
        // 0 means the project's makefile list has no current entry.
        const int32_t entry = CurrentMakefile(MakefileList(projectKey));
        if (entry == 0) {
            result = Message(u"Build_No_Makefile");
            return kKWRefused;
        }
        // The makefile's folder is answered whole, as it is stored relative to the project.
        result = *value == u"MakeFilePath" ? CKWStr::FromUtf8(MakefileFolder(entry)) : Db().GetStr(entry, std::u16string(*value).c_str());
        return kKWDone;
    }
    // Any form not matched above is refused, and the trimmed arguments are echoed.
    result = Message(u"Build_Unknown_Form", TrimBlanks(arguments));
    return kKWRefused;
}
