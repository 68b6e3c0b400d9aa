// KWProject: the projects from command lines. Options are found anywhere among the comma-separated
// words. Forms that change projects run the guards first (ProjectCommandKit.h). Failures answer -10
// with the translated message as result, or in a box with /Win.
#include "KWProjectFiles.h"
#include "KWProjects.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"
#include "ProjectQuestions.h"
#include "ProjectTrustForms.h"
#include "KWProjectTrust.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"
#include "services/KWPath.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <span>
#include <string>

namespace {

using Mode = CKWProjects::OpenMode;

CKWProjects& Projects() { return CKWProjects::Instance(); }

// Words that are options, not names: the forms, the switches and the "<prefix>=<value>" options. A
// file name may begin with "/" too, so only these are passed over.
constexpr const char16_t* kOptionWords[] = {u"/Win", u"/Overwrite", u"/NoConflictCheck", u"/DeleteFile", u"/waitTargetOff",
                                            u"/SaveProjGrp", u"/Trust"};
constexpr const char16_t* kValuePrefixes[] = {u"/Path=", u"/Series=", u"/Template=", u"/New=", u"/Makefile="};

std::span<const KWSubCommand> Forms();

// The first word that is no option: the project name or file.
CKWStr Subject(const KWCommandCall& call) { return SubjectWord(call, {Forms(), kOptionWords, kValuePrefixes}); }

// --- Forms ---

KWCreateRequest CreateRequest(const KWCommandCall& call) {
    KWCreateRequest request;
    request.name = Subject(call);
    request.folder = OptionValue(call, u"/Path=");
    request.series = OptionValue(call, u"/Series=");
    request.templateName = OptionValue(call, u"/Template=");
    request.makefile = OptionValue(call, u"/Makefile=");
    request.overwrite = HasWord(call, u"/Overwrite");
    request.noConflictCheck = HasWord(call, u"/NoConflictCheck");
    return request;
}

int32_t Create(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Create(CreateRequest(call), false)); }
int32_t CreateAdd(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Create(CreateRequest(call), true)); }

int32_t CreateCheck(const KWCommandCall& call) {
    const KWProjectResult outcome = Projects().CreateCheck(CreateRequest(call), call.result);
    if (!outcome.Done())
        return AnswerProjectResult(call, outcome);
    return outcome.code;
}

int32_t CreateSkeleton(const KWCommandCall& call) {
    const KWProjectResult outcome = Projects().CreateSkeleton(CreateRequest(call), call.result);
    return outcome.Done() ? outcome.code : AnswerProjectResult(call, outcome);
}

// A project file chosen in the file dialog, starting in the default folder; empty when cancelled.
CKWStr ChosenProjectFile(const char16_t* caption, bool save) {
    return AskForProjectFile(caption, u"File_Filter_Project", kwproject::kProjectExtension, save, kwproject::DefaultFolder());
}

// /Start: the project file the user names is opened, or created when it does not exist yet.
int32_t Start(const KWCommandCall& call) {
    const CKWStr file = ChosenProjectFile(u"ProjectFile_Specification", true);
    if (file.IsEmpty())
        return kKWRefused;
    if (kwproject::FileExists(file))
        return AnswerProjectResult(call, Projects().Open(file, Mode::Open));
    if (!kwproject::HasProjectExtension(file.View()))
        return AnswerProjectResult(call, KWProjectResult::Failed(u"Invalid_ProjectFileName"));
    KWCreateRequest request;
    request.name = kwproject::NameOfFile(file.View());
    request.folder = kwproject::FolderOfFile(file.View());
    return AnswerProjectResult(call, Projects().Create(request, false));
}

template <Mode mode>
int32_t Open(const KWCommandCall& call) {
    CKWStr file = Subject(call);
    if (file.IsEmpty() && mode == Mode::Open && (file = ChosenProjectFile(u"ProjectFile_Specification", false)).IsEmpty())
        return kKWRefused; // the chooser was cancelled
    // "/Trust": the user vouches for the folder, before anything of it could run.
    if (HasWord(call, u"/Trust"))
        if (const CKWStr path = CKWProjects::ProjectFilePath(file); kwproject::FileExists(path))
            kwtrust::Trust(kwproject::FolderOfFile(path.View()).View());
    return AnswerProjectResult(call, Projects().Open(file, mode, HasWord(call, u"/SaveProjGrp")));
}

int32_t Reopen(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Reopen(Subject(call))); }

template <Mode mode>
int32_t Attach(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Attach(Subject(call), mode)); }

// With /Path= the project is saved into that folder under its name, as a save as would.
int32_t Save(const KWCommandCall& call) {
    const CKWStr folder = OptionValue(call, u"/Path=");
    if (folder.IsEmpty())
        return AnswerProjectResult(call, Projects().Save(Subject(call)));
    CKWStr name = Subject(call);
    if (name.IsEmpty())
        name = KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), u"CurProj");
    return AnswerProjectResult(call, Projects().SaveAs(name, name, folder, HasWord(call, u"/Overwrite")));
}

// Without /New= the new file is chosen in the save dialog; an existing file is replaced only after the
// user agreed.
int32_t SaveAs(const KWCommandCall& call) {
    if (const CKWStr newName = OptionValue(call, u"/New="); !newName.IsEmpty())
        return AnswerProjectResult(call, Projects().SaveAs(Subject(call), newName, OptionValue(call, u"/Path="),
                                                           HasWord(call, u"/Overwrite")));
    const CKWStr file = ChosenProjectFile(u"Project_Save_as", true);
    if (file.IsEmpty())
        return kKWRefused;
    if (!kwproject::HasProjectExtension(file.View()))
        return AnswerProjectResult(call, KWProjectResult::Failed(u"Invalid_ProjectFileName"));
    const CKWStr folder = kwproject::FolderOfFile(file.View());
    CKWStr remember(u"/SetFolderGroup,Project,\"");
    remember += folder.View();
    remember += u"\"";
    SendAsHost(u"KWFolder", remember.c_str());
    if (kwproject::FileExists(file) && AskProjectQuestion(u"File_already_exists_overwrite") != KWAnswer::Yes)
        return kKWRefused;
    return AnswerProjectResult(call, Projects().SaveAs(Subject(call), kwproject::NameOfFile(file.View()), folder, true));
}

int32_t Remove(const KWCommandCall& call) {
    CKWStr name = Subject(call);
    if (name.IsEmpty())
        name = KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), u"CurProj");
    return AnswerProjectResult(call, Projects().Close(name, true, HasWord(call, u"/DeleteFile")));
}

int32_t Change(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Change(Subject(call))); }
int32_t Close(const KWCommandCall& call) { return AnswerProjectResult(call, Projects().Close(Subject(call), false, false)); }

int32_t GetList(const KWCommandCall& call) {
    call.result = Projects().List();
    return kKWDone;
}

int32_t GetPath(const KWCommandCall& call) {
    call.result = Projects().FolderOf(Subject(call));
    return kKWDone;
}

template <const char16_t* value>
int32_t Current(const KWCommandCall& call) {
    call.result = KWDatabase().GetStr(KWDatabase().Root(KWRoot::Proj), value);
    return kKWDone;
}

int32_t CurrentText(const KWCommandCall& call) {
    call.result = Projects().CurrentText();
    return kKWDone;
}

constexpr char16_t kCurProj[] = u"CurProj";
constexpr char16_t kCurProjSeries[] = u"CurProjSeries";
constexpr char16_t kCurProjId[] = u"CurProjId";

constexpr KWSubCommand kForms[] = {
    {u"/CreateCheck", KWWhere::Any, &CreateCheck},
    {u"/CreateSkeleton", KWWhere::Any, &CreateSkeleton},
    {u"/CreateAdd", KWWhere::Any, &CreateAdd},
    {u"/Create", KWWhere::Any, &Create},
    {u"/Open", KWWhere::Any, &Open<Mode::Open>},
    {u"/Add", KWWhere::Any, &Open<Mode::Add>},
    {u"/Reopen", KWWhere::Any, &Reopen},
    {u"/AttachDBOpen", KWWhere::Any, &Attach<Mode::AttachDBOpen>},
    {u"/AttachDBInit", KWWhere::Any, &Attach<Mode::AttachDBInit>},
    {u"/SaveAs", KWWhere::Any, &SaveAs},
    {u"/Save", KWWhere::Any, &Save},
    {u"/Remove", KWWhere::Any, &Remove},
    {u"/Change", KWWhere::Any, &Change},
    {u"/Close", KWWhere::Any, &Close},
    {u"/Start", KWWhere::Any, &Start},
    {u"/GetList", KWWhere::Any, &GetList},
    {u"/GetPath", KWWhere::Any, &GetPath},
    {u"/CurProjSeries", KWWhere::Any, &Current<kCurProjSeries>},
    {u"/CurProj", KWWhere::Any, &Current<kCurProj>},
    {u"/ID", KWWhere::Any, &Current<kCurProjId>},
    {u"/Trust", KWWhere::Any, &TrustForm}, // last: "/Open,<file>,/Trust" is an open
};
constexpr KWCommandTable kTable{kForms, &CurrentText, 0, true};

std::span<const KWSubCommand> Forms() { return kForms; }

// The forms the guards stand before; "/Close" skips the debug guard.
constexpr const char16_t* kGuarded[] = {u"/Create",  u"/CreateAdd", u"/Open",   u"/Add",  u"/Reopen",
                                        u"/CreateSkeleton", u"/Remove", u"/Change", u"/Close"};

std::optional<KWGuards> GuardsOf(const CKWTokenList& tokens) {
    for (const char16_t* word : kGuarded)
        if (tokens.FindToken(word) >= 0)
            return tokens.FindToken(u"/Close") >= 0 ? KWGuards::BuildOnly : KWGuards::BuildAndDebug;
    return std::nullopt;
}

} // namespace

int32_t KWProjectCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return DispatchGuarded(u"KWProject", kTable, &GuardsOf, arguments, result, projectId, requester);
}
