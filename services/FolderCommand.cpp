// KWFolder: well-known folders opened in the desktop shell or answered, and the folder groups, named
// folders remembered per project (for example the one a file dialog showed last).
#include "KWCommandKit.h"
#include "KWDBAccess.h"
#include "KWFolders.h"
#include "KWPath.h"
#include "KWShell.h"
#include "ServiceCommands.h"

namespace {

int32_t GetPath(const KWCommandCall& call) {
    if (const auto folder = WellKnownFolder(call.Token(1), call.projectId))
        call.result = kwpath::WithoutTrailingSeparator(folder->View());
    return kKWDone;
}

int32_t SetFolderGroup(const KWCommandCall& call) {
    const int32_t groups = FolderGroupsKey(call.projectId);
    if (*call.Token(1) != 0 && groups != 0)
        KWDatabase().SetValue(groups, call.Token(1), call.Token(2));
    return kKWDone;
}

int32_t GetFolderGroup(const KWCommandCall& call) {
    call.result = FolderGroup(call.Token(1), call.projectId);
    return kKWDone;
}

int32_t GetFolderGroupList(const KWCommandCall& call) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t groups = FolderGroupsKey(call.projectId);
    for (int32_t i = 0; i < db.GetValueCount(groups); ++i) {
        if (i > 0)
            call.result += u",";
        call.result += db.GetValueNameByIndex(groups, i).View();
    }
    return kKWDone;
}

// A word without "/" names a well-known folder, which the desktop opens.
int32_t OpenFolder(const KWCommandCall& call) {
    if (*call.Token(0) == u'/')
        return kKWUnknown;
    const auto folder = WellKnownFolder(call.Token(0), call.projectId);
    if (folder && !folder->IsEmpty())
        KWShell().Open(folder->View());
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/GetPath", KWWhere::First, &GetPath},
    {u"/SetFolderGroup", KWWhere::First, &SetFolderGroup},
    {u"/GetFolderGroup", KWWhere::First, &GetFolderGroup},
    {u"/GetFolderGroupList", KWWhere::First, &GetFolderGroupList},
};
constexpr KWCommandTable kTable{kForms, &OpenFolder};

} // namespace

int32_t KWFolderCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                        int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
