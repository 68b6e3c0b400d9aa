#include "TargetProgram.h"

#include "services/KWDBAccess.h"

namespace {

int32_t ProjectKey(int32_t projectId) { return KWDatabase().ProjectTop(u"GetCurrentDBProjTop", projectId); }

// The current makefile entry (CurMakeFileID, else the first); 0 when none.
int32_t CurrentMakefile(int32_t projectKey) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t list = db.GetKeyIdByName(db.GetKeyIdByName(projectKey, u"MakeEnv"), u"MakeFileList");
    if (list == 0)
        return 0;
    const int32_t current = db.GetInt(list, u"CurMakeFileID", 0);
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
    const std::string folder = KWDatabase().GetStr(entry, u"ExFilePath").ToUtf8();
    const std::string name = KWDatabase().GetStr(entry, u"ExFileName").ToUtf8();
    if (name.empty())
        return {};
    return name.front() == '/' || folder.empty() ? name : folder + "/" + name;
}

CKWStr ProjectSeries(int32_t projectId) {
    const int32_t projectKey = ProjectKey(projectId);
    return projectKey != 0 ? KWDatabase().GetStr(projectKey, u"ProjSeries") : CKWStr();
}
