// KWWinPerspective: the phases and their layouts. A layout that does not exist, an empty name and the
// reserved names for /Delete answer -10 and change nothing.
#include "KWPerspectives.h"
#include "MainWindowCommands.h"

#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"

namespace {

CKWPerspectives& Perspectives() { return CKWPerspectives::Instance(); }

CKWStr Word(const KWCommandCall& call) { return CKWStr(TrimBlanks(call.Token(1))); }
int32_t Answer(bool done) { return done ? kKWDone : kKWRefused; }

int32_t List(const KWCommandCall& call) {
    call.result = Perspectives().List();
    return kKWDone;
}

int32_t Reset(const KWCommandCall& call) { return Answer(Perspectives().Reset(Word(call))); }
int32_t Restore(const KWCommandCall& call) { return Answer(Perspectives().Restore(Word(call))); }
int32_t Save(const KWCommandCall& call) { return Answer(Perspectives().Save(Word(call))); }
int32_t Load(const KWCommandCall& call) { return Answer(Perspectives().Load(Word(call))); }
int32_t Delete(const KWCommandCall& call) { return Answer(Perspectives().Delete(Word(call))); }

int32_t Export(const KWCommandCall& call) { return Answer(Perspectives().Export(Word(call))); }
int32_t Import(const KWCommandCall& call) { return Answer(Perspectives().Import(Word(call))); }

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
