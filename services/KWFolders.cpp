/*
 * Resolves folder names to paths from database values: the project's settings, the \DB_APP values,
 * the project group key and the compiler path from the build component. WellKnownFolder maps a
 * name, compared without regard to case, to one of these sources. FolderGroup reads a named value
 * under the project's FolderGroup key and resolves a "$$$" name through WellKnownFolder once,
 * writing the path back. InstallFolderDefinition joins fixed $(...) names with folders derived
 * from the install folder and \DB_APP.
 */
#include "KWFolders.h"

#include "KWDBAccess.h"
#include "KWHostSock.h"
#include "KWInstallFolder.h"
#include "KWPath.h"
#include "KWQtText.h"

#include "core/KWText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The built-in compiler's folder from the build component; empty without one.
CKWStr CompilerFolder(int32_t projectId) {
    CKWStr path;
    // A negative answer means the build component gave no path, so whatever text is in path is
    // dropped; the trailing separator is then removed so callers can append "/Bin" and the like.
    if (SendAsHost(u"KWBuildSet", u"/GetBuiltinCCPath", &path, projectId) < 0)
        path.Clear();
    return kwpath::WithoutTrailingSeparator(path.View());
}

// The project's "ProjDir"; else the current project's folder; else the user folder.
CKWStr ProjectFolder(int32_t projectId) {
    // Only a positive id is looked up; 0 or below goes straight to the current project's
    // "CurProjDir" under the project root, and then to the \DB_APP "UserDir".
    CKWStr folder = projectId > 0 ? ProjectDir(projectId) : CKWStr();
    if (folder.IsEmpty())
        folder = KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), u"CurProjDir");
    if (folder.IsEmpty())
        folder = KWDatabase().GetAppStr(u"UserDir");
    return folder;
}

} // namespace

CKWStr ProjectDir(int32_t projectId) {
    return KWDatabase().GetStr(KWDatabase().ProjectTop(u"GetCurrentDBProjTop", projectId), u"ProjDir");
}

std::optional<CKWStr> WellKnownFolder(const char16_t* name, int32_t projectId) {
    // A null, empty or "Project" name gives the project folder with its fallbacks.
    if (name == nullptr || *name == 0 || EqualsNoCase(name, u"Project"))
        return ProjectFolder(projectId);
    const struct {
        const char16_t* name;
        const char16_t* value; // of \DB_APP
    } kAppFolders[] = {{u"User", u"UserDir"},
                       {u"Appdata", u"AppDataDir"},
                       {u"MyAppdata", u"MyAppDataDir"},
                       {u"Install", u"InstallPath"}};
    // Each row maps a name to a \DB_APP value, which is returned as stored.
    for (const auto& folder : kAppFolders)
        if (EqualsNoCase(name, folder.name))
            return KWDatabase().GetAppStr(folder.value);
    if (EqualsNoCase(name, u"ProjectGroup"))
        return KWDatabase().GetStr(KWDatabase().Root(KWRoot::ProjGrp), u"Dir");
    if (EqualsNoCase(name, u"Bin"))
        return kwpath::Join(KWDatabase().GetAppStr(u"InstallPath").View(), u"Bin");
    const struct {
        const char16_t* name;
        const char16_t* suffix;
    } kCompilerFolders[] = {{u"CCBin", u"/Bin"}, {u"CCInclude", u"/Include"}, {u"CCLib", u"/Lib"}};
    // The compiler names append their suffix to the compiler folder, e.g. "/opt/cc" and "CCLib"
    // give "/opt/cc/Lib".
    for (const auto& folder : kCompilerFolders) {
        if (EqualsNoCase(name, folder.name)) {
            CKWStr path = CompilerFolder(projectId);
            path += folder.suffix;
            return path;
        }
    }
    // An unknown name gives nothing, as distinct from a known name whose stored value is empty.
    return std::nullopt;
}

CKWStr DesktopFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Falls back to the home folder when Qt gives no desktop location or it is not an existing
    // folder.
    return ToKWStr(QFileInfo(desktop).isDir() ? desktop : QDir::homePath());
}

CKWStr InstallFolderDefinition() {
    const CKWStr install = kwpath::WithTrailingSeparator(InstallFolder().View());
    // The system's own folders of the other platform have these counterparts here.
    const std::pair<const char16_t*, CKWStr> pairs[] = {
        {u"$(Install)", install},
        {u"$(Bin)", kwpath::Join(install.View(), u"Bin")},
        {u"$(Doc)", kwpath::Join(install.View(), u"Doc/")},
        {u"$(Tool)", kwpath::Join(install.View(), u"Tool/")},
        {u"$(Plugin)", kwpath::Join(install.View(), u"Plugin/")},
        {u"$(User)", KWDatabase().GetAppStr(u"UserDir")},
        {u"$(AppData)", KWDatabase().GetAppStr(u"AppDataDir")},
        {u"$(MyAppData)", KWDatabase().GetAppStr(u"MyAppDataDir")},
        {u"$(Windows)", CKWStr(u"/usr/")},
        {u"$(System)", CKWStr(u"/usr/lib/")},
        {u"$(Desktop)", kwpath::WithTrailingSeparator(DesktopFolder().View())},
    };
    // Pairs are joined as name=value with ";" between them, in the array's order, e.g.
    // "$(Install)=/opt/kw/;$(Bin)=/opt/kw/Bin;...".
    CKWStr definition;
    for (const auto& [name, value] : pairs) {
        if (!definition.IsEmpty())
            definition += u";";
        definition += name;
        definition += u"=";
        definition += value.View();
    }
    return definition;
}

int32_t FolderGroupsKey(int32_t projectId) {
    const int32_t top = KWDatabase().ProjectTop(u"GetCurrentDBDftTop", projectId);
    // Answers 0 when the project has no top key; otherwise the FolderGroup key is created under
    // that top key when missing.
    return top != 0 ? KWDatabase().GetKeyIdByName(top, u"FolderGroup", true) : 0;
}

CKWStr FolderGroup(const char16_t* group, int32_t projectId) {
    const int32_t groups = FolderGroupsKey(projectId);
    // Without project settings the group name is not used: the project group's "Dir" is answered,
    // else the user folder.
    if (groups == 0) {
        const CKWStr groupFolder = KWDatabase().GetStr(KWDatabase().Root(KWRoot::ProjGrp), u"Dir");
        return !groupFolder.IsEmpty() ? groupFolder : KWDatabase().GetAppStr(u"UserDir");
    }
    // A group with no value gives the empty text and nothing is stored.
    if (!KWDatabase().HasValue(groups, group))
        return {};
    const CKWStr stored = KWDatabase().GetStr(groups, group);
    // Only a value starting with "$$$", in any case, is resolved; any other value is already a
    // path.
    if (!StartsWithNoCase(stored.c_str(), u"$$$"))
        return stored;
    const char16_t* name = stored.c_str() + 3;
    // "Bin" gets a trailing separator here, and "Project" reads ProjectDir without the fallbacks;
    // the last branch covers the other known names, while an empty or unknown name leaves path
    // empty.
    CKWStr path;
    if (EqualsNoCase(name, u"Bin"))
        path = kwpath::Join(KWDatabase().GetAppStr(u"InstallPath").View(), u"Bin/");
    else if (EqualsNoCase(name, u"CCBin") || EqualsNoCase(name, u"CCInclude") || EqualsNoCase(name, u"CCLib"))
        path = kwpath::WithTrailingSeparator(WellKnownFolder(name, projectId)->View());
    else if (EqualsNoCase(name, u"Project"))
        path = ProjectDir(projectId);
    else if (const auto folder = WellKnownFolder(name, projectId); folder && *name != 0)
        path = *folder;
    // The resolved path replaces the "$$$" value, so later reads return it unchanged; e.g.
    // "$$$CCInclude" with compiler folder "/opt/cc" stores "/opt/cc/Include/".
    KWDatabase().SetValue(groups, group, path.c_str());
    return path;
}
