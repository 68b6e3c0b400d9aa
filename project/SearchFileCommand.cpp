// KWSearchFile: the full name of a file named by the debug information or the user. An existing absolute
// file is its own answer; otherwise the project's source files are asked, then the debugger's source
// component ("KWDbgSrc /GetFullPathName,<name>"), and when nobody serves it or it knows nothing, the
// host walks the project's search path itself. A name found nowhere, an empty name, a missing project
// or an unknown word is refused with an empty result.
#include "KWPathMacros.h"
#include "KWProjectFiles.h"
#include "KWSearchPath.h"
#include "KWSourceFiles.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"

#include "core/KWBusClient.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"

#include <mutex>
#include <optional>
#include <vector>

namespace {

std::optional<CKWStr> FromDebugger(int32_t projectId, const CKWStr& name) {
    if (!IsCommandServed(u"KWDbgSrc"))
        return std::nullopt;
    CKWStr arguments(u"/GetFullPathName,");
    arguments += name.View();
    CKWStr answer;
    if (SendAsHost(u"KWDbgSrc", arguments.c_str(), &answer, projectId) < 0 || answer.IsEmpty())
        return std::nullopt;
    return answer;
}

// The project's own source file, else the debugger's answer, else the search path.
std::optional<CKWStr> FindInProject(int32_t projectId, const CKWStr& name) {
    CKWProjectManager& manager = CKWProjectManager::Instance();
    if (CKWProjectRecord* record = manager.Find(projectId)) {
        if (auto file = FindSourceFile(*record, CKWPathMacros(*record).Relative(name.View(), u"")))
            return file;
    }
    if (auto file = FromDebugger(projectId, name))
        return file;
    // Looked up again: the debugger's side may have closed the project meanwhile.
    if (CKWProjectRecord* record = manager.Find(projectId))
        return CKWSearchPath(*record).FindFile(name.View());
    return std::nullopt;
}

// The name after the sub-command word; with /ProjId= before it, its project instead of the request's.
// Nothing for a malformed line.
struct KWLookup {
    int32_t projectId;
    CKWStr name;
};
std::optional<KWLookup> ReadLookup(const KWCommandCall& call, bool projectAllowed) {
    int32_t projectId = CKWProjectManager::Instance().Find(call.projectId)->projectId;
    int at = 1;
    if (projectAllowed && call.tokens.FindPrefix(u"/ProjId=", 1, 1) == 1) {
        projectId = call.tokens.GetOptionInt(u"/ProjId=", 0);
        at = 2;
    }
    if (call.Count() != at + 1 || *call.Token(at) == 0)
        return std::nullopt;
    return KWLookup{projectId, CKWStr(call.Token(at))};
}

int32_t GetFullPath(const KWCommandCall& call) {
    const auto lookup = ReadLookup(call, true);
    if (!lookup || lookup->projectId <= 0 || CKWProjectManager::Instance().Find(lookup->projectId) == nullptr)
        return kKWRefused;
    if (kwpath::IsAbsolute(lookup->name.View()) &&
        kwproject::FileExists(kwpath::WithSlashes(lookup->name.View()))) {
        call.result = lookup->name;
        return kKWDone;
    }
    const auto file = FindInProject(lookup->projectId, lookup->name);
    if (!file)
        return kKWRefused;
    call.result = *file;
    return kKWDone;
}

// "<id>,<full name>" of the first project that knows the name: the request's project, then the other
// open ones in their order.
int32_t GetFullPathWithProjectId(const KWCommandCall& call) {
    const auto lookup = ReadLookup(call, false);
    if (!lookup)
        return kKWRefused;
    std::vector<int32_t> ids{lookup->projectId};
    {
        CKWProjectManager& manager = CKWProjectManager::Instance();
        std::lock_guard lock(manager.Lock());
        for (const auto& record : manager.Records())
            if (record->projectId != lookup->projectId)
                ids.push_back(record->projectId);
    }
    for (const int32_t projectId : ids) {
        if (const auto file = FindInProject(projectId, lookup->name)) {
            call.result.AppendInt(projectId);
            call.result += u",";
            call.result += file->View();
            return kKWDone;
        }
    }
    return kKWRefused;
}

int32_t UnknownWord(const KWCommandCall&) { return kKWRefused; }

constexpr KWSubCommand kForms[] = {
    {u"/GetFullPath", KWWhere::First, &GetFullPath},
    {u"/GetFullPathWithProjID", KWWhere::First, &GetFullPathWithProjectId},
    {u"/GetFullPathWithProjID2", KWWhere::First, &GetFullPathWithProjectId},
};
constexpr KWCommandTable kTable{kForms, &UnknownWord};

} // namespace

int32_t KWSearchFileCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return DispatchForProject(kTable, arguments, result, projectId, requester);
}
