// KWSampleFile: the per-user sample files listed and copied by type, series, subtype and body; the
// sample folders; and the source and configuration sets of a sample folder, brought up to date first.
// Results are full paths joined by "\n". An unknown word answers an empty result.
#include "KWSampleFiles.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <string_view>
#include <vector>

namespace {

CKWStr Joined(const std::vector<CKWStr>& files) {
    CKWStr joined;
    for (const CKWStr& file : files) {
        if (!joined.IsEmpty())
            joined += u"\n";
        joined += file.View();
    }
    return joined;
}

// Token i, quotes taken off; empty when the line has fewer.
CKWStr Argument(const KWCommandCall& call, int i) { return i < call.Count() ? UnquotedWord(call.Token(i)) : CKWStr(); }

CKWStr WithoutSlash(const CKWStr& folder) { return CKWStr(folder.View().substr(0, folder.Length() - 1)); }

// Tokens 1 to 4: type, series, subtype and body; the current language decides the fourth field.
struct KWFilterArguments {
    explicit KWFilterArguments(const KWCommandCall& call)
        : type(Argument(call, 1)), series(Argument(call, 2)), subtype(Argument(call, 3)), body(Argument(call, 4)) {}
    kwsample::KWSampleFilter Filter() const {
        return {type.View(), series.View(), subtype.View(), body.View(), language.View()};
    }

    CKWStr type, series, subtype, body;
    CKWStr language = KWDatabase().GetAppStr(u"Lang");
};

int32_t GetList(const KWCommandCall& call) {
    const KWFilterArguments arguments(call);
    call.result = Joined(kwsample::List(arguments.Filter()));
    return kKWDone;
}

int32_t Create(const KWCommandCall& call) {
    const CKWStr folder = Argument(call, 5);
    if (folder.IsEmpty()) {
        call.result = CKWStrDic::Instance().Translate(u"Path is empty");
        return kKWRefused;
    }
    const KWFilterArguments arguments(call);
    bool failed = false;
    call.result = Joined(kwsample::CopyInto(arguments.Filter(), kwpath::WithSlashes(folder.View()), failed));
    return failed ? kKWRefused : kKWDone;
}

int32_t Dir(const KWCommandCall& call) {
    call.result = WithoutSlash(kwsample::UserFolder());
    return kKWDone;
}

int32_t InstallDir(const KWCommandCall& call) {
    call.result = WithoutSlash(kwsample::InstalledFolder());
    return kKWDone;
}

// A folder argument that would leave the sample folder is refused with a message.
bool PlainFolders(const KWCommandCall& call, std::initializer_list<std::u16string_view> folders) {
    for (const std::u16string_view folder : folders) {
        if (folder.empty() || !kwsample::IsPlainFolderName(folder)) {
            call.result = CKWStrDic::Instance().Translate(u"Invalid_Sample_Folder");
            return false;
        }
    }
    return true;
}

int32_t GetSampleSrcFiles(const KWCommandCall& call) {
    const CKWStr folder = Argument(call, 1), subFolder = Argument(call, 2);
    if (!PlainFolders(call, {folder.View(), subFolder.View()}))
        return kKWRefused;
    const CKWStr relative = folder + u"/" + subFolder.View() + u"/";
    call.result = Joined(kwsample::Refresh(relative.View(), [](std::u16string_view) { return true; }));
    return kKWDone;
}

int32_t GetSampleConfFile(const KWCommandCall& call) {
    const CKWStr folder = Argument(call, 1);
    if (!PlainFolders(call, {folder.View()}))
        return kKWRefused;
    const auto isConfiguration = [](std::u16string_view name) {
        return name.size() >= 12 && SameTextNoCase(name.substr(0, 7), u"sample_") &&
               SameTextNoCase(name.substr(name.size() - 5), u".conf");
    };
    call.result = Joined(kwsample::Refresh((folder + u"/").View(), isConfiguration));
    return kKWDone;
}

int32_t Otherwise(const KWCommandCall& call) {
    call.result.Clear();
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/GetList", KWWhere::First, &GetList},
    {u"/Create", KWWhere::First, &Create},
    {u"/Dir", KWWhere::First, &Dir},
    {u"/InstallDir", KWWhere::First, &InstallDir},
    {u"/GetSampleSrcFiles", KWWhere::First, &GetSampleSrcFiles},
    {u"/GetSampleConfFile", KWWhere::First, &GetSampleConfFile},
};
constexpr KWCommandTable kTable{kForms, &Otherwise, 0, true}; // a refusal keeps its message, or the copies made

} // namespace

int32_t KWSampleFileCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
