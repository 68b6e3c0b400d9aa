// KWMainPost: the staged close. Each stage schedules the next with a one-shot timer of 100 ms, so that
// the work other components queued runs in between; "/KWClose" marks a close of the application, which
// ends with the application notifications and the main window closing for good.
#include "HostCommands.h"

#include "core/KWBusClient.h"
#include "project/KWProjects.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWMainWindow.h"

namespace {

bool ClosingApplication(const KWCommandCall& call) { return call.tokens.FindToken(u"/KWClose") >= 0; }

// "<stage>[,<project>][,/KWClose]" after 100 ms.
void Schedule(const char16_t* stage, const KWCommandCall& call, bool keepProject) {
    CKWStr timer(u"0,100,KWMainPost ");
    timer += stage;
    if (keepProject && !call.tokens.TokenIs(1, u"/KWClose") && *call.Token(1) != 0) {
        timer += u",";
        timer += call.Token(1);
    }
    if (keepProject && ClosingApplication(call))
        timer += u",/KWClose";
    SendAsHost(u"KWTimerEvent", timer.c_str());
}

// The project named, or every open project in database order.
CKWStr StageProject(const KWCommandCall& call) {
    return call.tokens.TokenIs(1, u"/KWClose") ? CKWStr() : CKWStr(call.Token(1));
}

int32_t PreCloseProject(const KWCommandCall& call) {
    CKWProjects::Instance().PreCloseStage(StageProject(call));
    Schedule(u"/PauseCloseProject", call, true);
    return kKWDone;
}

int32_t PauseCloseProject(const KWCommandCall& call) {
    CKWProjects::Instance().PauseCloseStage(StageProject(call));
    Schedule(u"/CloseProject", call, true);
    return kKWDone;
}

int32_t CloseProject(const KWCommandCall& call) {
    if (ClosingApplication(call))
        Schedule(u"/PreCloseApp", call, false);
    CKWProjects::Instance().CloseStage(StageProject(call));
    return kKWDone;
}

int32_t PreCloseApp(const KWCommandCall& call) {
    SendAsHost(u"KWNotifyPreCloseApp", u"");
    Schedule(u"/CloseApp", call, false);
    return kKWDone;
}

int32_t CloseApp(const KWCommandCall&) {
    SendAsHost(u"KWNotifyCloseApp", u"");
    Post(KWHostSock(), u"KWMainPost", u"/PostCloseApp");
    return kKWDone;
}

int32_t PostCloseApp(const KWCommandCall&) {
    SendAsHost(u"KWNotifyPostCloseApp", u"");
    if (IKWMainWindow* mainWindow = KWMainWindow())
        mainWindow->CloseForGood();
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/PreCloseProject", KWWhere::First, &PreCloseProject},
    {u"/PauseCloseProject", KWWhere::First, &PauseCloseProject},
    {u"/CloseProject", KWWhere::First, &CloseProject},
    {u"/PreCloseApp", KWWhere::First, &PreCloseApp},
    {u"/CloseApp", KWWhere::First, &CloseApp},
    {u"/PostCloseApp", KWWhere::First, &PostCloseApp},
};
constexpr KWCommandTable kTable{kForms};

} // namespace

int32_t KWMainPostCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                          int32_t requester) {
    if (KWHostSock() == nullptr)
        return kKWUnknown;
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
