#include "KWSupportLogFiles.h"

#include "mainwnd/KWCustomizationFile.h"
#include "project/KWProjectFiles.h"
#include "project/KWProjectGroup.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWUserConfFolder.h"

#include "core/KWText.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <climits>
#include <algorithm>
#include <cstdlib>

namespace kwsupportlog {
namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

std::optional<std::string> RealPath(const CKWStr& path) {
    if (path.IsEmpty())
        return std::nullopt;
    char resolved[PATH_MAX];
    if (::realpath(path.ToUtf8().c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

// The folder of a file path ("/a/b/c" -> "/a/b").
CKWStr FolderOf(const CKWStr& file) {
    const std::u16string_view text = file.View();
    const std::size_t slash = text.rfind(u'/');
    return slash == std::u16string_view::npos ? CKWStr() : CKWStr(text.substr(0, slash));
}

// Environment and board files are small texts: anything larger is no such file.
constexpr off_t kMostEnvironmentBytes = 1 << 20;

// The entries of folder whose names match pattern (ASCII case ignored), in name order, at most 1 MiB
// each; each is still checked by OwnFile before it is copied, so a link among them that leads out, or to
// a file of another ending (a key linked as "keys.env"), is passed over.
std::vector<KWSupportFile> Matching(const CKWStr& folder, const char* pattern, std::u16string_view ending) {
    std::vector<std::string> names;
    const std::string place = folder.ToUtf8();
    if (DIR* listing = folder.IsEmpty() ? nullptr : ::opendir(place.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            struct stat info {};
            if (::fnmatch(pattern, entry->d_name, FNM_CASEFOLD) == 0 &&
                ::stat((place + "/" + entry->d_name).c_str(), &info) == 0 && info.st_size <= kMostEnvironmentBytes)
                names.emplace_back(entry->d_name);
        }
        ::closedir(listing);
    }
    std::sort(names.begin(), names.end());
    std::vector<KWSupportFile> files;
    for (const std::string& name : names)
        files.push_back({kwpath::Join(folder.View(), CKWStr::FromUtf8(name).View()), folder, ending});
    return files;
}

} // namespace

std::optional<std::string> OwnFile(const KWSupportFile& file) {
    // A folder that is not set (an empty "UserDir") would make the place depend on the current folder.
    if (!kwpath::IsAbsolute(file.folder.View()) || !kwpath::IsAbsolute(file.path.View()))
        return std::nullopt;
    const std::optional<std::string> real = RealPath(file.path);
    const std::optional<std::string> folder = RealPath(file.folder);
    if (!real || !folder)
        return std::nullopt;
    const std::string prefix = *folder == "/" ? *folder : *folder + "/";
    if (real->size() <= prefix.size() || real->compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    // Neither the file nor a folder between is hidden: every part below the folder begins otherwise.
    const std::string_view below = std::string_view(*real).substr(prefix.size());
    for (std::size_t start = 0; start < below.size();) {
        if (below[start] == '.')
            return std::nullopt;
        const std::size_t slash = below.find('/', start);
        start = slash == std::string_view::npos ? below.size() : slash + 1;
    }
    const std::size_t slash = below.rfind('/');
    const CKWStr name = CKWStr::FromUtf8(below.substr(slash == std::string_view::npos ? 0 : slash + 1));
    if (!file.ending.empty() && !EndsWithNoCase(name.c_str(), CKWStr(file.ending).c_str()))
        return std::nullopt;
    struct stat info {};
    if (::stat(real->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return real;
}

CKWStr GroupFile() {
    const int32_t group = Db().Root(KWRoot::ProjGrp);
    const CKWStr name = Db().GetStr(group, u"Name");
    if (name.IsEmpty())
        return {};
    CKWStr file = name;
    file += u".kwgrp5";
    return kwpath::Join(Db().GetStr(group, u"Dir").View(), file.View());
}

CKWStr CurrentMakefile(int32_t projectTop) {
    const int32_t list = Db().GetKeyIdByName(Db().GetKeyIdByName(projectTop, u"MakeEnv"), u"MakeFileList");
    const int32_t makefile = list != 0 ? Db().GetInt(list, u"CurMakefileKey", 0) : 0;
    if (makefile <= 0)
        return {};
    CKWStr folder = Db().GetStr(makefile, u"MakeFilePath");
    const CKWStr name = Db().GetStr(makefile, u"MakeFileName");
    if (folder.IsEmpty() && name.IsEmpty())
        return {};
    // Kept relative to the project's folder where it lies inside it.
    if (!kwpath::IsAbsolute(folder.View()))
        folder = kwpath::Join(Db().GetStr(projectTop, u"ProjDir").View(), folder.View());
    return kwpath::Join(folder.View(), name.View());
}

std::vector<KWSupportFile> SupportFiles() {
    std::vector<KWSupportFile> files;
    const int32_t top = Db().ProjectTop(u"GetCurrentDBProjTop", 0);
    const CKWStr projectDir = Db().GetStr(top, u"ProjDir");
    const CKWStr projectName = Db().GetStr(top, u"ProjName");
    if (!projectName.IsEmpty()) {
        files.push_back({kwproject::ProjectFile(projectDir.View(), projectName.View()), projectDir, u".kwp5"});
        files.push_back({kwproject::UserFile(projectDir.View(), projectName.View()), projectDir, u".kwt5"});
    }
    const CKWStr groupDir = Db().GetStr(Db().Root(KWRoot::ProjGrp), u"Dir");
    if (const CKWStr group = GroupFile(); !group.IsEmpty()) {
        files.push_back({group, groupDir, u".kwgrp5"});
        files.push_back({CKWProjectGroup::SettingsFile(group), groupDir, u".kwgrp5set"});
    }
    const CKWStr customisation = kwcustomize::FilePath();
    files.push_back({customisation, FolderOf(customisation), u".conf"});
    if (!projectDir.IsEmpty())
        files.push_back({CurrentMakefile(top), projectDir, u""});
    if (!groupDir.IsEmpty())
        files.push_back({kwpath::Join(groupDir.View(), u"ErrorLog.log"), groupDir, u"ErrorLog.log"});
    const CKWStr userFolder = Db().GetAppStr(u"MyAppDataDir");
    if (!userFolder.IsEmpty())
        files.push_back({kwpath::Join(userFolder.View(), u"ErrorLog.log"), userFolder, u"ErrorLog.log"});
    const CKWStr conf = kwuserconf::Folder();
    files.push_back({kwpath::Join(conf.View(), u"SystemCmdLog.txt"), conf, u"SystemCmdLog.txt"});
    // The build's environment files beside the project, and the board files beside the program.
    const std::vector<KWSupportFile> environments = Matching(projectDir, "*.env", u".env");
    files.insert(files.end(), environments.begin(), environments.end());
    const CKWStr programFolder = kwpath::Join(InstallFolder().View(), u"Bin");
    for (const char* pattern : {"env*.txt", "FlashDef*.txt"}) {
        const std::vector<KWSupportFile> found = Matching(programFolder, pattern, u".txt");
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

} // namespace kwsupportlog
