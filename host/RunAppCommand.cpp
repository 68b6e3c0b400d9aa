// KWRunApp "<application>, <parameters>": starts a program or opens a document (KWProgramRunner).
// Answers 0 when started, else the failure number with its text.
#include "HostCommands.h"
#include "KWProgramRunner.h"

#include "services/KWCommandKit.h"

namespace {

int32_t Run(const KWCommandCall& call) {
    return CKWProgramRunner::Instance().Start(CKWStr(call.Token(0)), CKWStr(call.Token(1)), call.result);
}

constexpr KWCommandTable kTable{{}, &Run, 0, true};

} // namespace

int32_t KWRunAppCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
