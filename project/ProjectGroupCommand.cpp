// KWProjectGroup: the project group from command lines, and KWMainMenuOpenProject, which the recent-file
// menus send. Options are found anywhere among the comma-separated words; forms that close projects run
// the guards first (ProjectCommandKit.h). Failures answer -10 with the translated message as result, or
// in a box with /Win.
#include "KWProjectFiles.h"
#include "KWProjectGroup.h"
#include "ProjectCommandKit.h"
#include "ProjectCommands.h"
#include "ProjectGroup.h"
#include "ProjectQuestions.h"

#include "core/KWText.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <span>

namespace {

using SaveBy = CKWProjectGroup::SaveBy;

CKWProjectGroup& Group() { return CKWProjectGroup::Instance(); }

KWProjectResult NotSpecified() { return KWProjectResult::Failed(u"ProjectGroupFile_Not_Specified"); }
KWProjectResult BadName() { return KWProjectResult::Failed(u"ERR_FILE_NAME"); }

bool IsGroupFile(const CKWStr& file) { return EndsWithNoCase(file.c_str(), kGroupExtension); }

std::span<const KWSubCommand> Forms();

// Words that are options, not names.
constexpr const char16_t* kOptionWords[] = {u"/Win", u"/Default", u"/Refresh", u"/waitTargetOff"};
constexpr const char16_t* kValuePrefixes[] = {u"/Path="};

// The first word that is no option: a group name or file.
CKWStr Subject(const KWCommandCall& call) { return SubjectWord(call, {Forms(), kOptionWords, kValuePrefixes}); }

CKWStr ChosenGroupFile(bool save) { return CKWProjectGroup::ChooseFile(save, kwproject::DefaultFolder()); }

// "<folder>/<name>.kwgrp5"; a name that ends in ".kwgrp5" keeps it.
CKWStr FileIn(const CKWStr& folder, const CKWStr& name) {
    CKWStr file = kwpath::Join(folder.View(), name.View());
    if (!IsGroupFile(file))
        file += kGroupExtension;
    return file;
}

int32_t Answer(const KWCommandCall& call, const KWProjectResult& outcome) { return AnswerProjectResult(call, outcome); }

int32_t Create(const KWCommandCall& call) {
    const CKWStr name = Subject(call);
    CKWStr file;
    if (name.IsEmpty() || HasWord(call, u"/Default")) {
        if ((file = ChosenGroupFile(true)).IsEmpty())
            return Answer(call, NotSpecified());
    } else {
        CKWStr folder = OptionValue(call, u"/Path=");
        file = FileIn(folder.IsEmpty() ? kwproject::DefaultFolder() : folder, name);
    }
    if (!IsGroupFile(file))
        return Answer(call, BadName());
    if (kwproject::FileExists(file) && AskProjectQuestion(u"Same_ProjectGroupFileName_Exists_OK_to_Overwrite") != KWAnswer::Yes)
        return kKWRefused;
    return Answer(call, Group().Create(file));
}

int32_t Open(const KWCommandCall& call) {
    CKWStr file = Subject(call);
    if (file.IsEmpty() && (file = ChosenGroupFile(false)).IsEmpty())
        return Answer(call, NotSpecified());
    return Answer(call, Group().Open(file));
}

int32_t Reopen(const KWCommandCall& call) {
    CKWStr file = Subject(call);
    if (file.IsEmpty())
        file = kwgroup::GroupFile();
    if (file.IsEmpty())
        return Answer(call, NotSpecified());
    return Answer(call, Group().Open(file));
}

// With /Path= the group is saved into that folder under its name.
int32_t Save(const KWCommandCall& call) {
    const CKWStr folder = OptionValue(call, u"/Path=");
    if (folder.IsEmpty())
        return Answer(call, Group().Save(SaveBy::User));
    CKWStr name = KWDatabase().GetStr(kwgroup::GroupKey(), u"Name");
    if (name.IsEmpty())
        name = kwproject::NameOfFile(CKWProjectGroup::AutomaticFile(folder).View());
    return Answer(call, Group().Save(SaveBy::User, FileIn(folder, name)));
}

// The new name must end in ".kwgrp5"; without one the save dialog asks.
int32_t SaveAs(const KWCommandCall& call) {
    const CKWStr name = Subject(call);
    if (name.IsEmpty()) {
        const CKWStr file = ChosenGroupFile(true);
        if (file.IsEmpty())
            return Answer(call, NotSpecified());
        return Answer(call, IsGroupFile(file) ? Group().Save(SaveBy::User, file) : BadName());
    }
    if (!IsGroupFile(name))
        return Answer(call, BadName());
    CKWStr folder = OptionValue(call, u"/Path=");
    if (folder.IsEmpty() && !kwpath::IsAbsolute(name.View()))
        folder = KWDatabase().GetStr(kwgroup::GroupKey(), u"Dir");
    return Answer(call, Group().Save(SaveBy::User, folder.IsEmpty() ? name : kwpath::Join(folder.View(), name.View())));
}

int32_t Close(const KWCommandCall& call) { return Answer(call, Group().Close()); }

// The group file the user names is opened, or created when it does not exist yet.
int32_t Start(const KWCommandCall& call) {
    const CKWStr file = ChosenGroupFile(true);
    if (file.IsEmpty())
        return Answer(call, NotSpecified());
    if (!IsGroupFile(file))
        return Answer(call, BadName());
    return Answer(call, kwproject::FileExists(file) ? Group().Open(file) : Group().Create(file));
}

int32_t ProjectList(const KWCommandCall& call) {
    call.result = Group().ProjectNames();
    return kKWDone;
}

int32_t LoadSetting(const KWCommandCall& call) {
    const CKWStr file = Subject(call);
    return Answer(call, file.IsEmpty() ? NotSpecified() : Group().LoadSetting(file));
}

int32_t Describe(const KWCommandCall& call) {
    call.result = Group().Describe();
    return kKWDone;
}

int32_t SaveNew(const KWCommandCall& call) {
    if (const KWProjectResult saved = Group().SaveNew(); !saved.Done())
        return Answer(call, saved);
    return Describe(call);
}

// The words after the form's own: "/GetInfo, <name>", "/SetInfo, <name>, <information>" (the information
// may hold commas).
int FormIndex(const KWCommandCall& call, const char16_t* form) { return call.tokens.FindToken(form); }

int32_t GetInfo(const KWCommandCall& call) {
    const int at = FormIndex(call, u"/GetInfo");
    call.result = Group().Information(UnquotedWord(call.Token(at + 1)));
    return kKWDone;
}

// The information is the rest of the line after the name, commas and blanks included.
int32_t SetInfo(const KWCommandCall& call) {
    const int at = FormIndex(call, u"/SetInfo");
    const CKWStr name = UnquotedWord(call.Token(at + 1));
    if (name.IsEmpty())
        return kKWRefused;
    const std::u16string_view line(call.arguments);
    std::size_t start = 0;
    for (int i = 0; i < at + 2 && start != std::u16string_view::npos; ++i)
        if ((start = line.find(u',', start)) != std::u16string_view::npos)
            ++start;
    const std::u16string_view text = start == std::u16string_view::npos ? std::u16string_view() : line.substr(start);
    Group().SetInformation(name, CKWStr(WithoutQuotes(TrimBlanks(text))));
    return kKWDone;
}

int32_t SaveAll(const KWCommandCall& call) { return Answer(call, Group().SaveAll()); }

int32_t GetBuildAll(const KWCommandCall& call) {
    call.result = Group().BuildAllList();
    return kKWDone;
}

int32_t SetBuildAll(const KWCommandCall& call) {
    std::vector<CKWStr> names;
    for (int i = 0; i < call.Count(); ++i)
        if (const CKWStr word = UnquotedWord(call.Token(i)); !word.IsEmpty() && word.View().front() != u'/')
            names.push_back(word);
    Group().SetBuildAllList(names);
    if (HasWord(call, u"/Refresh"))
        SendAsHost(u"KWMainMenu", u"/CheckMark");
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/Create", KWWhere::Any, &Create},
    {u"/Open", KWWhere::Any, &Open},
    {u"/Reopen", KWWhere::Any, &Reopen},
    {u"/SaveAs", KWWhere::Any, &SaveAs},
    {u"/SaveNew", KWWhere::Any, &SaveNew},
    {u"/SaveAll", KWWhere::Any, &SaveAll},
    {u"/Save", KWWhere::Any, &Save},
    {u"/Close", KWWhere::Any, &Close},
    {u"/Start", KWWhere::Any, &Start},
    {u"/ProjectList", KWWhere::Any, &ProjectList},
    {u"/LoadSetting", KWWhere::Any, &LoadSetting},
    {u"/GetInfo", KWWhere::Any, &GetInfo},
    {u"/SetInfo", KWWhere::Any, &SetInfo},
    {u"/GetBuildAllProjectList", KWWhere::Any, &GetBuildAll},
    {u"/SetBuildAllProjectList", KWWhere::Any, &SetBuildAll},
};
constexpr KWCommandTable kTable{kForms, &Describe, 0, true};

std::span<const KWSubCommand> Forms() { return kForms; }

// The forms that close projects stand behind the build and debug guards; /SaveNew behind the build
// guard alone.
constexpr const char16_t* kGuarded[] = {u"/Create", u"/Open", u"/Reopen", u"/Close", u"/Start"};

std::optional<KWGuards> GuardsOf(const CKWTokenList& tokens) {
    if (tokens.FindToken(u"/SaveNew") >= 0)
        return KWGuards::BuildOnly;
    for (const char16_t* word : kGuarded)
        if (tokens.FindToken(word) >= 0)
            return KWGuards::BuildAndDebug;
    return std::nullopt;
}

} // namespace

int32_t KWProjectGroupCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t requester) {
    return DispatchGuarded(u"KWProjectGroup", kTable, &GuardsOf, arguments, result, projectId, requester);
}

// A project file opens in the group it was last saved in, else alone in a new group that is saved
// automatically; a group file opens as a group.
int32_t KWMainMenuOpenProjectCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    result.Clear();
    const CKWStr file = UnquotedWord(arguments != nullptr ? arguments : u"");
    CKWStr line;
    if (EndsWithNoCase(file.c_str(), kwproject::kProjectExtension)) {
        line = u"KWProject /Open,";
        line += KWQuoted(file.View()).View();
        line += u",/SaveProjGrp";
    } else if (IsGroupFile(file)) {
        line = u"KWProjectGroup /Open,";
        line += KWQuoted(file.View()).View();
    } else {
        result = CKWStrDic::Instance().Translate(u"ERR_FILE_NAME");
        return kKWRefused;
    }
    return SendLineAsHost(line.c_str(), &result);
}
