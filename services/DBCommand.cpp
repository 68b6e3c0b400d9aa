// KWDB: the tree database from command lines: files, listings, values and keys, and values relative
// to the current project, its defaults, the project group and the customisation root.
#include "KWCommandKit.h"
#include "KWDBAccess.h"
#include "KWInstallFolder.h"
#include "KWPath.h"
#include "ServiceCommands.h"

#include "core/KWFile.h"

#include <string>
#include <utility>
#include <vector>

namespace {

bool Present(const char16_t* token) { return token != nullptr && *token != 0; }

CKWStr StripQuotes(const char16_t* text) { return CKWStr(WithoutQuotes(text != nullptr ? text : u"")); }

// The key at a path of names separated by "\" below top, made where missing when asked.
int32_t KeyBelow(int32_t top, const char16_t* path, bool create) {
    int32_t key = top;
    const CKWTokenList names(path, u'\\', true, true, false);
    for (int i = 0; i < names.Count() && key != 0; ++i)
        if (*names.GetToken(i) != 0)
            key = KWDatabase().GetKeyIdByName(key, names.GetToken(i), create);
    return key;
}

// A folder ready to have a file name appended; empty stays empty.
CKWStr Folder(const CKWStr& folder) {
    return folder.IsEmpty() ? folder : kwpath::WithTrailingSeparator(folder.View());
}

int32_t Save(const KWCommandCall& call) {
    const CKWDBAccess& db = KWDatabase();
    CKWStr file;
    const char16_t* path = call.Token(1);
    if (call.Count() == 4) {
        if (EqualsNoCase(call.Token(1), u"/ProjDir")) {
            const int32_t project = db.ProjectTop(u"GetCurrentDBProjTop", call.projectId);
            if (project == 0)
                return kKWRefused;
            file = Folder(db.GetStr(project, u"ProjDir"));
        } else if (EqualsNoCase(call.Token(1), u"/Conf")) {
            file = Folder(InstallFolder());
            file += u"conf/";
        } else {
            return kKWRefused;
        }
        path = call.Token(2);
        file += StripQuotes(call.Token(3)).View();
    } else if (call.Count() == 3) {
        file = StripQuotes(call.Token(2));
    } else {
        return kKWRefused;
    }
    const int32_t key = db.GetKeyId(path);
    if (key == 0 || file.IsEmpty())
        return kKWRefused;
    return db.SaveXMLFile(key, file.c_str()) ? kKWDone : kKWRefused;
}

// A file that cannot be loaded is refused with the reason as the result.
int32_t Load(const KWCommandCall& call) {
    const int32_t key = KWDatabase().GetKeyId(call.Token(1));
    const CKWStr file = StripQuotes(call.Token(2));
    if (key == 0 || file.IsEmpty())
        return kKWRefused;
    if (const KWReadFailure failure = WholeFileFailure(file.ToUtf8()); failure != KWReadFailure::None) {
        call.result = CKWStr::FromUtf8("cannot load " + file.ToUtf8() + ": " + DescribeReadFailure(failure));
        return kKWRefused;
    }
    if (!KWDatabase().LoadXMLFile(key, file.c_str())) {
        call.result = CKWStr::FromUtf8("cannot load " + file.ToUtf8() + ": not a database document it can read");
        return kKWRefused;
    }
    return kKWDone;
}

int32_t ListValues(const KWCommandCall& call) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = db.GetKeyId(call.Token(1));
    if (key == 0)
        return kKWRefused;
    for (int32_t i = 0; i < db.GetValueCount(key); ++i) {
        call.result += u" * ";
        call.result += db.GetValueNameByIndex(key, i).View();
        call.result += u" = ";
        call.result += db.GetStrByIndex(key, i).View();
        call.result += u"\n";
    }
    return kKWDone;
}

enum class IdForm { None, Decimal, Hexadecimal };

void AppendId(CKWStr& out, IdForm form, int32_t id) {
    if (form == IdForm::None)
        return;
    out += u" (";
    if (form == IdForm::Decimal)
        out.AppendInt(id);
    else
        out.AppendHex(uint32_t(id));
    out += u")";
}

void AppendValueLines(CKWStr& out, int32_t key, std::size_t depth, IdForm form) {
    const CKWDBAccess& db = KWDatabase();
    for (int32_t i = 0; i < db.GetValueCount(key); ++i) {
        out += std::u16string(depth + 1, u' ');
        const CKWStr name = db.GetValueNameByIndex(key, i);
        if (!name.IsEmpty()) {
            out += u" * ";
            out += name.View();
            AppendId(out, form, db.GetValueIdByIndex(key, i));
            out += u" = ";
            out += db.GetStrByIndex(key, i).View();
        }
        out += u"\n"; // a nameless value still ends its line
    }
}

// The key's values, then every key below it in order, each followed by its values. The walk keeps its
// own stack, so a tree of any depth is listed.
int32_t ListTree(const KWCommandCall& call) {
    const CKWDBAccess& db = KWDatabase();
    const IdForm form = call.tokens.FindToken(u"/ID16") >= 0 ? IdForm::Hexadecimal
                        : call.tokens.FindToken(u"/ID") >= 0 ? IdForm::Decimal
                                                             : IdForm::None;
    const int32_t top = db.GetKeyId(call.Token(form == IdForm::None ? 1 : 2));
    if (top == 0)
        return kKWRefused;
    AppendValueLines(call.result, top, 0, form);
    std::vector<std::pair<int32_t, std::size_t>> pending; // key and depth, the next one last
    const auto pushChildren = [&](int32_t key, std::size_t depth) {
        const std::vector<int32_t> children = db.GetKeyIdList(key);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth);
    };
    pushChildren(top, 0);
    while (!pending.empty()) {
        const auto [key, depth] = pending.back();
        pending.pop_back();
        call.result += std::u16string(depth, u' ');
        call.result += db.GetKeyName(key).View();
        AppendId(call.result, form, key);
        call.result += u"\n";
        AppendValueLines(call.result, key, depth, form);
        pushChildren(key, depth + 1);
    }
    return kKWDone;
}

int32_t Value(const KWCommandCall& call) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t key = db.GetKeyId(call.Token(1));
    if (!Present(call.Token(2)) || key == 0)
        return kKWRefused;
    if (call.Count() == 4)
        db.SetValue(key, call.Token(2), call.Token(3));
    else
        call.result = db.GetStr(key, call.Token(2));
    return kKWDone;
}

int32_t AddKey(const KWCommandCall& call) {
    return Present(call.Token(1)) && KWDatabase().GetKeyId(call.Token(1), true) != 0 ? kKWDone : kKWRefused;
}

int32_t DeleteKey(const KWCommandCall& call) {
    const int32_t key = KWDatabase().GetKeyId(call.Token(1));
    return key != 0 && KWDatabase().DeleteKey(key) ? kKWDone : kKWRefused;
}

int32_t AddValue(const KWCommandCall& call) {
    const int32_t key = KWDatabase().GetKeyId(call.Token(1));
    if (key == 0 || !Present(call.Token(2)))
        return kKWRefused;
    return KWDatabase().AddValue(key, call.Token(2), StripQuotes(call.Token(3)).c_str()) != 0 ? kKWDone
                                                                                               : kKWRefused;
}

int32_t DeleteValue(const KWCommandCall& call) {
    const int32_t key = KWDatabase().GetKeyId(call.Token(1));
    if (key == 0 || !Present(call.Token(2)))
        return kKWRefused;
    KWDatabase().DeleteValue(key, call.Token(2));
    return kKWDone;
}

// The tops that the relative forms read and write below.
enum class Top { Project, Defaults, ProjectGroup, Customize };

int32_t TopKey(Top top, int32_t projectId) {
    const CKWDBAccess& db = KWDatabase();
    switch (top) {
    case Top::Project: return db.ProjectTop(u"GetCurrentDBProjTop", projectId);
    case Top::Defaults: return db.ProjectTop(u"GetCurrentDBDftTop", projectId);
    case Top::ProjectGroup: return db.Root(KWRoot::ProjGrp);
    case Top::Customize: return db.Root(KWRoot::Customize);
    }
    return 0;
}

// The set forms write t3 (quotes stripped) as value t2 of key t1 below the form's top, replacing the
// first value of that name.
template <Top top>
int32_t SetBelow(const KWCommandCall& call) {
    const int32_t topKey = TopKey(top, call.projectId);
    if (topKey == 0 || !Present(call.Token(1)) || !Present(call.Token(2)))
        return kKWRefused;
    const int32_t key = KeyBelow(topKey, call.Token(1), true);
    if (key == 0)
        return kKWRefused;
    KWDatabase().SetValue(key, call.Token(2), StripQuotes(call.Token(3)).c_str());
    return kKWDone;
}

// The get forms answer the value's text, and the text read as a C integer as the return code.
template <Top top>
int32_t GetBelow(const KWCommandCall& call) {
    const int32_t topKey = TopKey(top, call.projectId);
    if (topKey == 0 || !Present(call.Token(1)) || !Present(call.Token(2)))
        return kKWRefused;
    const int32_t key = KeyBelow(topKey, call.Token(1), false);
    if (key == 0)
        return kKWRefused;
    call.result = KWDatabase().GetStr(key, call.Token(2));
    return ParseIntLiteral(call.result.c_str(), 0);
}

// The file and key words are found anywhere among the tokens, the relative forms only as token 0.
constexpr KWSubCommand kForms[] = {
    {u"/SAVE", KWWhere::Any, &Save},
    {u"/LOAD", KWWhere::Any, &Load},
    {u"/KEY", KWWhere::Any, &ListValues},
    {u"/KEYS", KWWhere::Any, &ListTree},
    {u"/VALUE", KWWhere::Any, &Value},
    {u"/ADDKEY", KWWhere::Any, &AddKey},
    {u"/DELETEKEY", KWWhere::Any, &DeleteKey},
    {u"/ADDVALUE", KWWhere::Any, &AddValue},
    {u"/DELETEVALUE", KWWhere::Any, &DeleteValue},
    {u"/SetProjectValue", KWWhere::First, &SetBelow<Top::Project>},
    {u"/GetProjectValue", KWWhere::First, &GetBelow<Top::Project>},
    {u"/SetDftValue", KWWhere::First, &SetBelow<Top::Defaults>},
    {u"/GetDftValue", KWWhere::First, &GetBelow<Top::Defaults>},
    {u"/SetProjectGroupValue", KWWhere::First, &SetBelow<Top::ProjectGroup>},
    {u"/GetProjectGroupValue", KWWhere::First, &GetBelow<Top::ProjectGroup>},
    {u"/SetConfValue", KWWhere::First, &SetBelow<Top::Customize>},
    {u"/GetConfValue", KWWhere::First, &GetBelow<Top::Customize>},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored, 4, true};

} // namespace

int32_t KWDBCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
