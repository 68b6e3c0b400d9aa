// KWStr: the string dictionary as a command.
#include "KWCommandKit.h"
#include "KWDBAccess.h"
#include "KWProduct.h"
#include "KWRegistry.h"
#include "KWStrDic.h"
#include "ServiceCommands.h"

namespace {

CKWStrDic& Dictionary() { return CKWStrDic::Instance(); }

// An id as wcstol reads it with radix 0; a number that is not read to its end counts as 0.
int32_t IdOf(const char16_t* text) { return ParseWholeNumber(text, 0, 0); }

// "/Id, /ErrCode, <id>" and the like: the error-code column instead of the text.
bool AsksErrorCode(const KWCommandCall& call) {
    return call.Count() >= 3 && EqualsNoCase(call.Token(1), u"/ErrCode");
}

// The /Get forms: the name or the id of the first matching entry; refused when there is none, and for
// an id when the entry has a name only.
int32_t AnswerEntry(const CKWStrDic::Entry* entry, bool wantId, CKWStr& result) {
    if (entry == nullptr || (wantId && entry->id == 0))
        return kKWRefused;
    if (!wantId) {
        result = entry->name;
        return kKWDone;
    }
    result = CKWStr(entry->id);
    return entry->id;
}

int32_t ById(const KWCommandCall& call) {
    if (AsksErrorCode(call))
        call.result = Dictionary().GetErrorCode(IdOf(call.Token(2)));
    else if (call.Count() == 2)
        call.result = Dictionary().GetStrRsc(IdOf(call.Token(1)));
    return kKWDone;
}

int32_t ByName(const KWCommandCall& call) {
    if (AsksErrorCode(call))
        call.result = Dictionary().ErrByName(call.Token(2));
    else if (call.Count() == 2)
        if (const auto found = Dictionary().Lookup(call.Token(1)))
            call.result = *found;
    return kKWDone;
}

int32_t ByEng(const KWCommandCall& call) {
    if (AsksErrorCode(call))
        call.result = Dictionary().ErrByEng(call.Token(2));
    else if (call.Count() == 2)
        call.result = Dictionary().LookupByEng(call.Token(1));
    return kKWDone;
}

int32_t MultiLineByName(const KWCommandCall& call) {
    call.result = Dictionary().MultiLineByName(call.Token(1));
    return kKWDone;
}

int32_t MultiLineById(const KWCommandCall& call) {
    call.result = Dictionary().MultiLineById(IdOf(call.Token(1)));
    return kKWDone;
}

int32_t NameByStr(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindByText(call.Token(1)), false, call.result);
}
int32_t NameById(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindById(IdOf(call.Token(1))), false, call.result);
}
int32_t NameByEng(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindByEng(call.Token(1)), false, call.result);
}
int32_t IdByStr(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindByText(call.Token(1)), true, call.result);
}
int32_t IdByName(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindByName(call.Token(1)), true, call.result);
}
int32_t IdByEng(const KWCommandCall& call) {
    return AnswerEntry(Dictionary().FindByEng(call.Token(1)), true, call.result);
}

int32_t GetLang(const KWCommandCall& call) {
    call.result = KWDatabase().GetAppStr(u"Lang");
    return kKWDone;
}

// The language of the next start: the application value now, the registry for good.
int32_t SetLang(const KWCommandCall& call) {
    const char16_t* language = call.Token(1);
    if (*language == 0)
        return kKWRefused;
    KWDatabase().SetValue(KWDatabase().Root(KWRoot::App), u"Lang", language);
    CKWRegistry::SetString(kKWConfRegistryKey, u"KWLang", language);
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Id", KWWhere::First, &ById},
    {u"/Name", KWWhere::First, &ByName},
    {u"/Eng", KWWhere::First, &ByEng},
    {u"/MultiLineByName", KWWhere::First, &MultiLineByName},
    {u"/MultiLineById", KWWhere::First, &MultiLineById},
    {u"/GetNameByStr", KWWhere::First, &NameByStr},
    {u"/GetNameByid", KWWhere::First, &NameById},
    {u"/GetNameByEng", KWWhere::First, &NameByEng},
    {u"/GetIdByStr", KWWhere::First, &IdByStr},
    {u"/GetIdByName", KWWhere::First, &IdByName},
    {u"/GetIdByEng", KWWhere::First, &IdByEng},
    {u"/GetLang", KWWhere::First, &GetLang},
    {u"/SetLang", KWWhere::First, &SetLang},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

// A text that does not begin with "/" is looked up as it stands, commas and blanks included.
int32_t KWStrCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    result.Clear();
    if (arguments == nullptr || *arguments == 0)
        return kKWRefused;
    if (*arguments == u'/')
        return KWDispatch(kTable, arguments, result, projectId, requester);
    if (const auto found = Dictionary().Lookup(arguments))
        result = *found;
    return kKWDone;
}
