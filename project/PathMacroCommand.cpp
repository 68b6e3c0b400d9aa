// KWPathMacro: a project's path macros ($(ProjectDir) and the like): listing, adding, changing and
// deleting them, and expanding names, making them absolute or relative, and putting macros into them.
// Every form acts for the request's project; a missing project, a wrong argument count, a missing
// macro or an unknown word is refused.
#include "KWPathMacros.h"
#include "KWSourceFiles.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"

namespace {

CKWPathMacros MacrosOf(const KWCommandCall& call) {
    return CKWPathMacros(*CKWProjectManager::Instance().Find(call.projectId));
}

bool CountIn(const KWCommandCall& call, int least, int most) { return call.Count() >= least && call.Count() <= most; }

int32_t Done(bool ok) { return ok ? kKWDone : kKWRefused; }

// A changed macro changes the absolute names of the source files stored with it.
int32_t Changed(const KWCommandCall& call, bool ok) {
    if (ok)
        CKWSourceFiles(*CKWProjectManager::Instance().Find(call.projectId)).Reindex();
    return Done(ok);
}

int32_t List(const KWCommandCall& call) {
    if (call.Count() != 0)
        return kKWRefused; // an unknown word
    for (const KWPathMacroEntry& macro : CKWProjectManager::Instance().Find(call.projectId)->pathMacros) {
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += macro.name.View();
        call.result += u",";
        call.result += macro.path.View();
    }
    return kKWDone;
}

template <bool store>
int32_t Add(const KWCommandCall& call) {
    if (call.Count() != 3 || *call.Token(1) == 0)
        return kKWRefused;
    return Changed(call, MacrosOf(call).Add(CKWStr(call.Token(1)), CKWStr(call.Token(2)), store));
}

int32_t Change(const KWCommandCall& call) {
    return Changed(call, call.Count() == 3 && MacrosOf(call).Change(call.Token(1), CKWStr(call.Token(2))));
}

int32_t Delete(const KWCommandCall& call) { return Changed(call, call.Count() == 2 && MacrosOf(call).Delete(call.Token(1))); }

int32_t GetPath(const KWCommandCall& call) {
    const KWPathMacroEntry* macro = call.Count() == 2 ? MacrosOf(call).Find(call.Token(1)) : nullptr;
    if (macro == nullptr)
        return kKWRefused;
    call.result = macro->path;
    return kKWDone;
}

int32_t GetMacroname(const KWCommandCall& call) {
    if (!CountIn(call, 2, 3))
        return kKWRefused;
    if (const KWPathMacroEntry* macro = MacrosOf(call).MacroOfPath(call.Token(1), call.Token(2)))
        call.result = macro->name;
    return kKWDone;
}

int32_t Absolute(const KWCommandCall& call) {
    if (!CountIn(call, 2, 3))
        return kKWRefused;
    if (const auto absolute = MacrosOf(call).Absolute(call.Token(1), call.Token(2)))
        call.result = *absolute;
    return kKWDone;
}

int32_t Relative(const KWCommandCall& call) {
    if (!CountIn(call, 2, 3))
        return kKWRefused;
    call.result = MacrosOf(call).Relative(call.Token(1), call.Token(2));
    return kKWDone;
}

// The words after "/M": the macro name, the file name and an optional base.
int32_t WithMacro(const KWCommandCall& call) {
    const int at = call.tokens.FindToken(u"/M");
    const int count = call.Count() - at - 1;
    const CKWPathMacros macros = MacrosOf(call);
    const KWPathMacroEntry* macro = count >= 2 && count <= 3 ? macros.Find(call.Token(at + 1)) : nullptr;
    if (macro == nullptr)
        return kKWRefused;
    call.result = macros.WithMacro(*macro, call.Token(at + 2), call.Token(at + 3));
    return kKWDone;
}

int32_t Expand(const KWCommandCall& call) {
    if (call.Count() < 2)
        return kKWRefused;
    const CKWPathMacros macros = MacrosOf(call);
    for (int i = 1; i < call.Count(); ++i) {
        if (i > 1)
            call.result += u",";
        call.result += macros.ExpandOnce(call.Token(i)).View();
    }
    return kKWDone;
}

// "<name>=<path>" lines, the name without "$(" and ")".
int32_t Define(const KWCommandCall& call) {
    if (call.Count() > 2)
        return kKWRefused;
    const char16_t* separator = *call.Token(1) != 0 ? call.Token(1) : u"=";
    for (const KWPathMacroEntry& macro : CKWProjectManager::Instance().Find(call.projectId)->pathMacros) {
        if (!call.result.IsEmpty())
            call.result += u"\n";
        const std::u16string_view name = macro.name.View();
        call.result += name.size() > 3 && name.substr(0, 2) == u"$(" ? name.substr(2, name.size() - 3) : name;
        call.result += separator;
        call.result += macro.path.View();
    }
    return kKWDone;
}

// "/M" is looked for as a whole word anywhere, after the forms whose word leads: absolute paths also
// begin with "/".
constexpr KWSubCommand kForms[] = {
    {u"/Add", KWWhere::First, &Add<true>},
    {u"/AddDirect", KWWhere::First, &Add<false>},
    {u"/Change", KWWhere::First, &Change},
    {u"/Delete", KWWhere::First, &Delete},
    {u"/GetPath", KWWhere::First, &GetPath},
    {u"/GetMacroname", KWWhere::First, &GetMacroname},
    {u"/Abs", KWWhere::First, &Absolute},
    {u"/M", KWWhere::Any, &WithMacro},
    {u"/Rel", KWWhere::First, &Relative},
    {u"/Expand", KWWhere::First, &Expand},
    {u"/Define", KWWhere::First, &Define},
};
constexpr KWCommandTable kTable{kForms, &List};

} // namespace

int32_t KWPathMacroCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                           int32_t requester) {
    return DispatchForProject(kTable, arguments, result, projectId, requester);
}
