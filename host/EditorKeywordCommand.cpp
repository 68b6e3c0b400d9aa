// KWEditorKeyword: the editor's keyword lists (KWEditorKeywords.h). Unknown words are unknown.
#include "HostCommands.h"
#include "KWEditorKeywords.h"

#include "services/KWCommandKit.h"

namespace {

CKWEditorKeywords& Keywords() { return CKWEditorKeywords::Instance(); }

int32_t GetAll(const KWCommandCall& call) {
    call.result = Keywords().All();
    return kKWDone;
}

int32_t Get(const KWCommandCall& call) {
    call.result = Keywords().Get(call.Token(1));
    return kKWDone;
}

int32_t SetAll(const KWCommandCall& call) {
    Keywords().SetAll(call.Token(1));
    return kKWDone;
}

int32_t Set(const KWCommandCall& call) {
    Keywords().Set(call.Token(1));
    return kKWDone;
}

// The words run to the end of the line, commas included.
constexpr KWSubCommand kForms[] = {
    {u"/GetAll", KWWhere::First, &GetAll},
    {u"/Get", KWWhere::First, &Get},
    {u"/SetAll", KWWhere::First, &SetAll},
    {u"/Set", KWWhere::First, &Set},
};
constexpr KWCommandTable kTable{kForms, nullptr, 2};

} // namespace

int32_t KWEditorKeywordCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                               int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
