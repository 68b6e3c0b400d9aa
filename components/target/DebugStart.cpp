#include "components/target/DebugStart.h"
#include "components/target/TargetControl.h"
#include "components/target/TargetProgram.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "services/KWStrDic.h"

namespace {

// The end notice of a build: "<project>,<id>,<key>,Succeeded|Failed|Cancelled,<errors>,<warnings>".
bool Succeeded(const CKWStr& end) {
    const std::u16string_view text = end.View();
    const std::size_t warnings = text.rfind(u',');
    const std::size_t errors = warnings == std::u16string_view::npos ? warnings : text.rfind(u',', warnings - 1);
    if (errors == std::u16string_view::npos || errors == 0)
        return false;
    const std::size_t state = text.rfind(u',', errors - 1);
    return state != std::u16string_view::npos && text.substr(state + 1, errors - state - 1) == u"Succeeded";
}

// The project's program made up to date; -1 when no build component serves the studio (the program is
// taken as it is), -10 with the reason when it was not built.
int32_t Build(CKWSock* sock, int32_t projectId, CKWStr& result) {
    CKWStr arguments;
    if (projectId > 0) {
        arguments = u"/ProjId=";
        arguments.AppendInt(projectId);
    }
    const int32_t started = SendForResult(sock, u"Build", arguments.c_str(), &result, projectId);
    if (started == kKWUnknown) {
        result = CKWStr();
        return kKWUnknown;
    }
    if (started < 0)
        return kKWRefused;
    CKWStr end;
    SendForResult(sock, u"KWBuildFunc", u"/Wait", &end, projectId);
    if (Succeeded(end))
        return kKWDone;
    result = CKWStrDic::Instance().Translate(u"Target_Not_Built");
    return kKWRefused;
}

} // namespace

int32_t StartDebugging(CTargetControl& control, CKWSock* sock, int32_t projectId, CKWStr& result) {
    // A second press while the first still builds or connects is told so, not started twice.
    static bool starting = false;
    if (starting) {
        result = CKWStrDic::Instance().Translate(u"Target_Busy");
        return kKWRefused;
    }
    if (CTargetSession::Instance().Connected())
        return control.Go({}, result);
    starting = true;
    struct Done {
        ~Done() { starting = false; }
    } done;
    if (Build(sock, projectId, result) == kKWRefused)
        return kKWRefused;
    if (control.Connect({}, projectId, result) != kKWDone)
        return kKWRefused;
    // A program without main (all assembly, say) simply runs.
    if (ProjectRunsToMain(projectId) && control.Go(u"main", result) == kKWDone)
        return kKWDone;
    return control.Go({}, result);
}
