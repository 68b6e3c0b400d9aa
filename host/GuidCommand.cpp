// KWGuid: a new GUID in its registry form without braces, with "/Gen"; otherwise nothing.
#include "HostCommands.h"

#include "services/KWCommandKit.h"
#include "services/KWQtText.h"

#include <QUuid>

namespace {

int32_t Generate(const KWCommandCall& call) {
    const QUuid guid = QUuid::createUuid();
    if (!guid.isNull())
        call.result = ToKWStr(guid.toString(QUuid::WithoutBraces).toUpper());
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {{u"/Gen", KWWhere::First, &Generate}};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t KWGuidCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
