// KWDebugLayout: a shortcut to perspective operations, for testing layouts. The first word found among
// the arguments, in the order of the table, is sent to KWWinPerspective.
#include "HostCommands.h"

#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"

namespace {

// Each table row gets its own instantiation bound to one fixed argument array, so the text sent is
// fixed and the call's own arguments are not passed on; the perspective command's answer goes into
// the call's result.
template <const char16_t* perspectiveArguments>
int32_t Perspective(const KWCommandCall& call) {
    return SendAsHost(u"KWWinPerspective", perspectiveArguments, &call.result);
}

// These arrays have static storage, which lets their addresses be template arguments.
constexpr char16_t kSave[] = u"/Save,AAAA", kSave2[] = u"/Save,BBBB", kSave3[] = u"/Save,CCCC";
constexpr char16_t kLoad[] = u"/Load,AAAA", kLoad2[] = u"/Load,BBBB", kLoad3[] = u"/Load,CCCC";
constexpr char16_t kDesign[] = u"/ChangePhase,Design", kDebug[] = u"/ChangePhase,Debug", kReset[] = u"/Reset";

constexpr KWSubCommand kForms[] = {
    {u"Save", KWWhere::Any, &Perspective<kSave>},
    {u"Save2", KWWhere::Any, &Perspective<kSave2>},
    {u"Save3", KWWhere::Any, &Perspective<kSave3>},
    {u"Load", KWWhere::Any, &Perspective<kLoad>},
    {u"Load2", KWWhere::Any, &Perspective<kLoad2>},
    {u"Load3", KWWhere::Any, &Perspective<kLoad3>},
    {u"DesignMode", KWWhere::Any, &Perspective<kDesign>},
    {u"DebugMode", KWWhere::Any, &Perspective<kDebug>},
    {u"Reset", KWWhere::Any, &Perspective<kReset>},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

// The leading number is unused; KWDispatch matches the arguments against kTable.
int32_t KWDebugLayoutCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                             int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
