// KWSearchPath, and the command window's short forms SPATH and SPATHC: listing and editing the request's
// project's search path. A refused edit answers -10 with the translated reason and leaves the list as it
// was; an edit that changes the list tells the debugger's source component with "KWDbgSrc
// /UpdateFilePath" for the project, and only then. A missing project or an unknown word is refused with
// an empty result.
#include "KWSearchPath.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"

#include "services/KWHostSock.h"
#include "services/KWStrDic.h"

#include <vector>

namespace {

CKWProjectRecord& RecordOf(const KWCommandCall& call) {
    return *CKWProjectManager::Instance().Find(call.projectId);
}

CKWSearchPath SearchPathOf(const KWCommandCall& call) { return CKWSearchPath(RecordOf(call)); }

int32_t NumberOf(const KWCommandCall& call, int i) {
    return CKWSearchPath::EntryNumber(call.Token(i)).value_or(0);
}

int32_t Answer(const KWCommandCall& call, const KWSearchPathEdit& edit) {
    if (edit.refusal != nullptr) {
        call.result = CKWStrDic::Instance().Translate(edit.refusal);
        if (!edit.subject.IsEmpty()) {
            call.result += u" ";
            call.result += edit.subject.View();
        }
        return kKWRefused;
    }
    if (edit.changed)
        SendAsHost(u"KWDbgSrc", u"/UpdateFilePath", nullptr, RecordOf(call).projectId);
    return kKWDone;
}

// "<number>: <folder>" lines.
int32_t List(const KWCommandCall& call) {
    const std::vector<CKWStr> folders = SearchPathOf(call).Folders();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (i > 0)
            call.result += u"\n";
        call.result.AppendInt(int32_t(i + 1));
        call.result += u": ";
        call.result += folders[i].View();
    }
    return kKWDone;
}

int32_t GetList(const KWCommandCall& call) {
    if (call.Count() != 1)
        return kKWRefused;
    for (const CKWStr& folder : SearchPathOf(call).Folders()) {
        if (!call.result.IsEmpty())
            call.result += u"\n";
        call.result += folder.View();
    }
    return kKWDone;
}

// No word: the listing; a number alone: that entry's folder.
int32_t ListOrEntry(const KWCommandCall& call) {
    if (call.Count() == 0)
        return List(call);
    const auto n = CKWSearchPath::EntryNumber(call.Token(0));
    if (call.Count() != 1 || !n)
        return kKWRefused; // an unknown word
    const std::vector<CKWStr> folders = SearchPathOf(call).Folders();
    if (*n < 1 || *n > int32_t(folders.size()))
        return Answer(call, {u"SearchPath_Bad_Number", CKWStr(), false});
    call.result = folders[*n - 1];
    return kKWDone;
}

// The folders of one argument, separated by tabs.
int32_t Add(const KWCommandCall& call) {
    if (call.Count() != 2)
        return kKWRefused;
    const CKWTokenList parts(call.Token(1), u'\t', true, true, false);
    std::vector<CKWStr> folders;
    for (int i = 0; i < parts.Count(); ++i)
        folders.emplace_back(parts.GetToken(i));
    if (folders.empty())
        folders.emplace_back(); // refused as an empty folder
    return Answer(call, SearchPathOf(call).Add(folders));
}

int32_t Reset(const KWCommandCall& call) {
    return call.Count() == 1 ? Answer(call, SearchPathOf(call).Reset()) : kKWRefused;
}

// A listed folder, else an entry number.
int32_t Delete(const KWCommandCall& call) {
    if (call.Count() != 2)
        return kKWRefused;
    CKWSearchPath searchPath = SearchPathOf(call);
    const KWSearchPathEdit byFolder = searchPath.Delete(call.Token(1));
    const auto n = CKWSearchPath::EntryNumber(call.Token(1));
    if (byFolder.refusal == nullptr || !n)
        return Answer(call, byFolder);
    return Answer(call, searchPath.Remove({*n}));
}

int32_t Up(const KWCommandCall& call) {
    return call.Count() == 2 ? Answer(call, SearchPathOf(call).Up(NumberOf(call, 1))) : kKWRefused;
}

int32_t Down(const KWCommandCall& call) {
    return call.Count() == 2 ? Answer(call, SearchPathOf(call).Down(NumberOf(call, 1))) : kKWRefused;
}

int32_t Change(const KWCommandCall& call) {
    if (call.Count() != 3)
        return kKWRefused;
    return Answer(call, SearchPathOf(call).Change(NumberOf(call, 1), CKWStr(call.Token(2))));
}

constexpr KWSubCommand kForms[] = {
    {u"/GetList", KWWhere::First, &GetList}, {u"/Add", KWWhere::First, &Add},
    {u"/Reset", KWWhere::First, &Reset},     {u"/DeleteAll", KWWhere::First, &Reset},
    {u"/Delete", KWWhere::First, &Delete},   {u"/Up", KWWhere::First, &Up},
    {u"/Down", KWWhere::First, &Down},       {u"/Change", KWWhere::First, &Change},
};
constexpr KWCommandTable kTable{kForms, &ListOrEntry, 0, true};

// SPATH: the listing, or comma-separated folders that must exist, taken from the project folder.
int32_t Spath(const KWCommandCall& call) {
    if (call.Count() == 0)
        return List(call);
    std::vector<CKWStr> folders;
    for (int i = 0; i < call.Count(); ++i)
        folders.emplace_back(call.Token(i));
    return Answer(call, SearchPathOf(call).AddExisting(folders));
}

constexpr KWCommandTable kSpathTable{{}, &Spath, 0, true};

// SPATHC: "*" empties the list; comma-separated entry numbers remove those entries.
int32_t Spathc(const KWCommandCall& call) {
    if (call.Count() == 0)
        return kKWRefused;
    if (call.Count() == 1 && *call.Token(0) == u'*' && call.Token(0)[1] == 0)
        return Answer(call, SearchPathOf(call).Reset());
    std::vector<int32_t> numbers;
    for (int i = 0; i < call.Count(); ++i)
        numbers.push_back(NumberOf(call, i));
    return Answer(call, SearchPathOf(call).Remove(numbers));
}

constexpr KWCommandTable kSpathcTable{{}, &Spathc, 0, true};

} // namespace

int32_t KWSearchPathCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return DispatchForProject(kTable, arguments, result, projectId, requester);
}

int32_t KWSpathCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                       int32_t requester) {
    return DispatchForProject(kSpathTable, arguments, result, projectId, requester);
}

int32_t KWSpathcCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                        int32_t requester) {
    return DispatchForProject(kSpathcTable, arguments, result, projectId, requester);
}
