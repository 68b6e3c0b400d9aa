#include "KWFailureWatch.h"

#include "KWFailureContext.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "project/KWProjectFiles.h"
#include "services/KWDBAccess.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"

#include <unistd.h>

#include <climits>
#include <string>

namespace {

// The notifications after which the group or the current project may be another.
constexpr const char16_t* kNotifications[] = {
    u"KWNotifyOpenProjectGroup", u"KWNotifyOpenProject",  u"KWNotifyChangeProject", u"KWNotifySaveAsProject",
    u"KWNotifyCloseProject",     u"KWNotifyCloseAllProject", u"KWNotifyPostInitProject",
};

std::string ProgramPath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, std::size_t(length)) : std::string();
}

} // namespace

CKWFailureWatch::CKWFailureWatch() : CKWSock(u"KWFailureWatch") {}

void CKWFailureWatch::Attach() {
    for (uint32_t i = 0; i < std::size(kNotifications); ++i)
        SubscribeNotification(this, kNotifications[i], i + 1);
    Refresh();
}

int32_t CKWFailureWatch::Receive(int32_t, const char16_t*, CKWStr&, int32_t, int32_t) {
    // A notification comes before some of its changes (a closing project is still current): the texts
    // are read again once the command that sent it has returned.
    Refresh();
    CKWMessagePump::Instance().PostWhenUnwound(&CKWFailureWatch::Refresh);
    return kKWDone;
}

void CKWFailureWatch::Refresh() {
    const CKWDBAccess& db = KWDatabase();
    const CKWStr groupFolder = db.GetStr(db.Root(KWRoot::ProjGrp), u"Dir");
    const CKWStr log = groupFolder.IsEmpty() ? CKWStr() : kwpath::Join(groupFolder.View(), u"ErrorLog.log");
    const int32_t projects = db.Root(KWRoot::Proj);
    const CKWStr name = db.GetStr(projects, u"CurProj");
    const CKWStr project = name.IsEmpty() ? CKWStr() : kwproject::ProjectFile(db.GetStr(projects, u"CurProjDir").View(), name.View());
    static const std::string program = ProgramPath();
    kwfailure::SetContext(log.ToUtf8(), project.ToUtf8(), program);
}
