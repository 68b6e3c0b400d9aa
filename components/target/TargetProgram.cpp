/*
 * Reads the project's debug settings from the studio database and writes back where the last load
 * went. Each reader first resolves the project's top key through ProjectKey. It falls back to an
 * empty or default result when any key on the way is 0. ProjectSearchFolders instead asks the
 * KWSearchPath component over the bus.
 */
#include "components/target/TargetProgram.h"
#include "components/target/memory/ProgramLoadAddress.h"
#include "components/target/memory/TargetMemory.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <algorithm>
#include <filesystem>

namespace {

int32_t ProjectKey(int32_t projectId) { return KWDatabase().ProjectTop(u"GetCurrentDBProjTop", projectId); }

// The current makefile entry (CurMakeFileID, else the first); 0 when none.
int32_t CurrentMakefile(int32_t projectKey) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetKeyIdByName(db.GetKeyIdByName(projectKey, u"MakeEnv"), u"MakeFileList");
    if (list == 0)
        return 0;
    const int32_t current = db.GetInt(list, u"CurMakeFileID", 0);
    // A stored id is used only if it still sits under this list; otherwise the first entry is
    // used.
    if (current != 0 && db.GetParentKeyId(current) == list)
        return current;
    const std::vector<int32_t> entries = db.GetKeyIdList(list);
    return entries.empty() ? 0 : entries.front();
}

} // namespace

std::string ProjectProgram(int32_t projectId) {
    const int32_t projectKey = ProjectKey(projectId);
    const int32_t entry = projectKey != 0 ? CurrentMakefile(projectKey) : 0;
    if (entry == 0)
        return {};
    const std::filesystem::path name(KWDatabase().GetStr(entry, u"ExFileName").ToUtf8());
    if (name.empty())
        return {};
    // A relative folder ("build") is the project folder's, wherever the studio runs.
    const std::filesystem::path projectFolder(KWDatabase().GetStr(projectKey, u"ProjDir").ToUtf8());
    // Under std::filesystem's operator/, an absolute ExFilePath replaces ProjDir. With ProjDir
    // "/work/p", ExFilePath "build/../out" and ExFileName "app.elf", the result is
    // "/work/p/out/app.elf".
    const std::filesystem::path folder = projectFolder / KWDatabase().GetStr(entry, u"ExFilePath").ToUtf8();
    return (folder / name).lexically_normal().string();
}

bool ProjectRunsToMain(int32_t projectId) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t projectKey = ProjectKey(projectId);
    const int32_t options = projectKey != 0 ? db.GetKeyIdByName(projectKey, u"DebugOption") : 0;
    const int32_t general = options != 0 ? db.GetKeyIdByName(options, u"General") : 0;
    const CKWStr value = general != 0 ? db.GetStr(general, u"RunToMain") : CKWStr();
    // Only "false" in any case, or "0", turns it off, so a missing option means run to main.
    return !EqualsNoCase(value.c_str(), u"false") && value.View() != u"0";
}

CKWStr ProjectSeries(int32_t projectId) {
    const int32_t projectKey = ProjectKey(projectId);
    return projectKey != 0 ? KWDatabase().GetStr(projectKey, u"ProjSeries") : CKWStr();
}

std::vector<std::string> ProjectSearchFolders(CKWSock* sender, int32_t projectId) {
    CKWStr list;
    // A failed request gives an empty list rather than an error.
    if (SendForResult(sender, u"KWSearchPath", u"/GetList", &list, projectId) < 0)
        return {};
    std::vector<std::string> folders;
    std::u16string_view rest = list.View();
    while (!rest.empty()) {
        // find's npos is clamped to the end, and so is the prefix removal below, so the last
        // folder needs no trailing newline. For example, "a\n\n b \n" yields "a" and "b".
        const std::size_t end = std::min(rest.find(u'\n'), rest.size());
        if (const std::u16string_view folder = TrimBlanks(rest.substr(0, end)); !folder.empty())
            folders.push_back(CKWStr(folder).ToUtf8());
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return folders;
}

void WriteLoadInfo(int32_t projectId, int index, const std::string& elf) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t top = db.ProjectTop(u"GetCurrentDBDftTop", projectId);
    if (top == 0)
        return;
    const int32_t info = db.GetKeyIdByName(db.GetKeyIdByName(top, u"DebugSetting", true), u"LoadInfo", true);
    db.SetInt(info, u"index", index);
    const std::optional<uint32_t> lowest = LowestLoadAddress(elf);
    // start is left empty when the ELF gives no lowest load address.
    db.SetValue(info, u"start", lowest ? kwtarget::HexWord(*lowest).c_str() : u"");
}
