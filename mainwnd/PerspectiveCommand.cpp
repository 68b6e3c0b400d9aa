// KWWinPerspective: the phases and their layouts. /Save without a name asks for one in a box, /Export
// and /Import without a file with the file dialog. A layout that does not exist, an empty name (the
// question cancelled too) and the reserved names for /Delete answer -10 and change nothing.
#include "KWPerspectives.h"
#include "MainWindowCommands.h"

#include "project/KWProjectFiles.h"
#include "project/ProjectQuestions.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <functional>

namespace {

CKWPerspectives& Perspectives() { return CKWPerspectives::Instance(); }

CKWStr Word(const KWCommandCall& call) { return CKWStr(TrimBlanks(WithoutQuotes(TrimBlanks(call.Token(1))))); }

int32_t List(const KWCommandCall& call) {
    call.result = Perspectives().List();
    return kKWDone;
}

int32_t Reset(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Reset(Word(call))); }
int32_t Restore(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Restore(Word(call))); }
// The layout name the user types; empty when cancelled or no box can be shown.
CKWStr AskLayoutName() {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return {};
    KWMessageBoxRequest request;
    request.message = CKWStrDic::Instance().Translate(u"Layout_Name_Question");
    request.icon = KWMessageBoxRequest::Icon::Question;
    request.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
    request.fields.push_back({true, {}, false});
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(request);
    if (!answer || answer->button != 0 || answer->values.empty())
        return {};
    return answer->values.front();
}

// The layout file the user chooses; empty when cancelled.
CKWStr AskLayoutFile(bool save) {
    return AskForProjectFile(save ? u"Layout_Export_Caption" : u"Layout_Import_Caption", u"File_Filter_Layout", u".kwlayout", save,
                             kwproject::DefaultFolder(), {});
}

// The name the line gives, else the one asked for.
CKWStr NameOrAsk(const KWCommandCall& call, const std::function<CKWStr()>& ask) {
    const CKWStr given = Word(call);
    return given.IsEmpty() ? ask() : given;
}

int32_t Save(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Save(NameOrAsk(call, &AskLayoutName))); }
int32_t Load(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Load(Word(call))); }
int32_t Delete(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Delete(Word(call))); }

int32_t Export(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Export(NameOrAsk(call, [] { return AskLayoutFile(true); }))); }
int32_t Import(const KWCommandCall& call) { return KWDoneOrRefused(Perspectives().Import(NameOrAsk(call, [] { return AskLayoutFile(false); }))); }

int32_t DeleteAll(const KWCommandCall&) {
    Perspectives().DeleteAll();
    return kKWDone;
}

int32_t ChangePhase(const KWCommandCall& call) {
    Perspectives().ChangePhase(Word(call));
    return kKWDone;
}

template <const char16_t* value>
int32_t Get(const KWCommandCall& call) {
    call.result = KWDatabase().GetAppStr(value);
    return kKWDone;
}

int32_t CheckPhase(const KWCommandCall& call) {
    call.result = EqualsNoCase(Word(call).c_str(), KWDatabase().GetAppStr(u"CurPhase").c_str()) ? u"1" : u"0";
    return kKWDone;
}

int32_t DelayedToolBarShow(const KWCommandCall&) {
    Perspectives().DelayedToolBarShow();
    return kKWDone;
}

constexpr char16_t kCurPerspective[] = u"CurPerspective";
constexpr char16_t kCurPhase[] = u"CurPhase";

constexpr KWSubCommand kForms[] = {
    {u"/Reset", KWWhere::First, &Reset},
    {u"/Restore", KWWhere::First, &Restore},
    {u"/Save", KWWhere::First, &Save},
    {u"/Load", KWWhere::First, &Load},
    {u"/Export", KWWhere::First, &Export},
    {u"/Import", KWWhere::First, &Import},
    {u"/Delete", KWWhere::First, &Delete},
    {u"/AllDelete", KWWhere::First, &DeleteAll},
    {u"/ChangePhase", KWWhere::First, &ChangePhase},
    {u"/GetPerspective", KWWhere::First, &Get<kCurPerspective>},
    {u"/GetPhase", KWWhere::First, &Get<kCurPhase>},
    {u"/CheckPhase", KWWhere::First, &CheckPhase},
    {u"/DelayedToolBarShow", KWWhere::First, &DelayedToolBarShow},
};

// No option: the list; another option is unknown.
int32_t NoForm(const KWCommandCall& call) {
    return TrimBlanks(call.Token(0)).empty() ? List(call) : kKWUnknown;
}

constexpr KWCommandTable kTable{kForms, &NoForm};

} // namespace

int32_t KWWinPerspectiveCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
