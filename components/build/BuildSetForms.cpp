// KWBuildSet: the project's libraries, folders and files' own options, the makefile entry's values, and
// the tool chain.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildOptions.h"
#include "BuildProject.h"
#include "Toolchain.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"

#include <set>

using namespace kwbuild;

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

// The project folder, each folder holding a build target, the include folders: absolute, each once.
CKWStr ProjectFolders(CKWSock* sender, int32_t projectId, int32_t projectKey) {
    const std::string project = ProjectFolder(projectKey);
    std::vector<std::string> folders{AbsoluteIn("/", project)};
    for (const std::string& target : BuildTargets(sender, projectId))
        folders.push_back(AbsoluteIn("/", target.substr(0, target.rfind('/') + 1)));
    for (const std::string& include : ListLines(ReadCompilerSettings(projectKey).includeDirs))
        folders.push_back(AbsoluteIn(project, include));
    std::set<std::string> seen;
    std::string lines;
    for (const std::string& folder : folders)
        if (seen.insert(folder).second)
            lines += (lines.empty() ? "" : "\n") + folder;
    return CKWStr::FromUtf8(lines);
}

} // namespace

int32_t CBuildSock::BuildSet(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const std::u16string form = FormOf(arguments);
    if (form == u"/isusermaketool") {
        result = u"false";
        return kKWDone;
    }
    if (form == u"/getbuiltinccpath") {
        result = BuiltinToolchainFolder();
        return kKWDone;
    }
    if (form == u"/getccversion") {
        result = ToolchainVersion();
        return kKWDone;
    }
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0) {
        result = Message(u"Build_No_Project");
        return kKWRefused;
    }
    if (form == u"/getlibfiles") {
        result = Db().GetStr(SettingsKey(projectKey, false), kLibrariesValue);
        return kKWDone;
    }
    if (form == u"/setlibfiles") {
        const std::size_t comma = arguments.find(u',');
        const std::u16string_view list = comma == std::u16string_view::npos ? std::u16string_view() : WithoutQuotes(TrimBlanks(arguments.substr(comma + 1)));
        Db().SetValue(SettingsKey(projectKey, true), kLibrariesValue, CKWStr(list).c_str());
        MarkStale(projectKey);
        return kKWDone;
    }
    if (form == u"/getdirs") {
        result = ProjectFolders(this, projectId, projectKey);
        return kKWDone;
    }
    if (form == u"/clearlocalopt") {
        const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
        const std::u16string file = WordAt(tokens, 1);
        const std::optional<KWSourceEntry> entry = FindSource(this, projectId, file);
        if (!entry) {
            result = Message(u"Build_Unknown_File", file);
            return kKWRefused;
        }
        Db().DeleteValue(entry->key, kLocalOptionsValue);
        MarkStale(projectKey);
        return kKWDone;
    }
    if (form == u"/isnomake")
        return kKWDone;
    if (form == u"/getmakefileinfo") {
        const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
        const std::u16string_view value = TrimBlanks(tokens.GetToken(tokens.Count() - 1));
        const int32_t entry = CurrentMakefile(MakefileList(projectKey));
        // The makefile's folder is answered whole, as it is stored relative to the project.
        if (entry != 0 && SameTextNoCase(value, u"MakeFilePath"))
            result = CKWStr::FromUtf8(MakefileFolder(entry));
        else if (entry != 0 && !value.empty() && value.front() != u'/')
            result = Db().GetStr(entry, std::u16string(value).c_str());
        return kKWDone;
    }
    result = Message(u"Build_Unknown_Form", TrimBlanks(arguments));
    return kKWRefused;
}
