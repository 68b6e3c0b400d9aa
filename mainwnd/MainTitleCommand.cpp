// KWSetMainTitle: the parts of the main window's title. Every form but /Rewrite builds the title again
// and shows it. Before the main window exists the parts are kept and the answer is -1.
#include "KWMainTitle.h"
#include "MainWindowCommands.h"

#include "services/KWCommandKit.h"

namespace {

CKWMainTitle& Title() { return CKWMainTitle::Instance(); }

CKWStr Part(const KWCommandCall& call, int token) { return CKWStr(TrimBlanks(call.Token(token))); }

int32_t Project(const KWCommandCall& call) {
    Title().SetProject(Part(call, 1));
    Title().SetText({});
    return kKWDone;
}

int32_t Series(const KWCommandCall& call) {
    Title().SetSeries(Part(call, 1));
    Title().SetText({});
    return kKWDone;
}

int32_t ProjectSeries(const KWCommandCall& call) {
    Title().SetProject(Part(call, 1));
    Title().SetSeries(Part(call, 2)); // a missing series clears it
    return kKWDone;
}

int32_t Text(const KWCommandCall& call) {
    Title().SetText(CKWStr(call.arguments));
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/ProjectSeries", KWWhere::First, &ProjectSeries},
    {u"/Project", KWWhere::First, &Project},
    {u"/Series", KWWhere::First, &Series},
};
constexpr KWCommandTable kTable{kForms, &Text};

} // namespace

int32_t KWSetMainTitleCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    const bool rewrite = EqualsNoCase(CKWStr(TrimBlanks(arguments != nullptr ? arguments : u"")).c_str(), u"/Rewrite");
    if (rewrite) {
        Title().Rewrite();
    } else {
        KWDispatch(kTable, arguments, result, projectId, requester);
        Title().Show();
    }
    return Title().HasDisplay() ? kKWDone : kKWUnknown;
}
