/*
 * Turns project-tree actions, in-place edits, check boxes, option toggles and drops on a project
 * node into command lines for the host, and decides whether each action's menu item is enabled.
 * Canonical lowercases and aliases the action name, which is then matched against a table of the
 * command it needs and filtered by what it needs of the node. Run builds and sends the line. Each
 * entry point clears m_sent, and Send records m_code, so Result reports the code of the last line
 * that call sent, or nothing. After a change the main menu is updated and the redraw callback
 * repaints one project or the whole tree. View and sort options live under a settings key in the
 * database.
 */
#include "ProjectTreeActions.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "project/KWProjectManager.h"
#include "project/KWSourceFiles.h"
#include "project/ProjectQuestions.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWPath.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }


// Compares ignoring ASCII case only, so "Build" matches "build".
bool Is(std::u16string_view text, std::u16string_view word) { return ToLowerAscii(text) == ToLowerAscii(word); }

CKWStr Number(int32_t value) { return CKWStr().AppendInt(value); }

// Only spaces, tabs, CR and LF at either end are removed; inner blanks stay.
CKWStr Trimmed(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return CKWStr(text);
}

CKWStr Translated(std::u16string_view name) { return CKWStrDic::Instance().Translate(name); }

// "<command> <arguments>" for the project: "/ProjId=<id>".
CKWStr ProjId(const KWProjectNode& node) { return CKWStr(u"/ProjId=") += Number(node.projectId).View(); }
// The project name goes through KWQuoted, so names with blanks or commas stay one argument.
CKWStr ProjName(const KWProjectNode& node) { return CKWStr(u"/ProjName=") += KWQuoted(node.projectName.View()).View(); }

// The text a command answers, or nothing when it fails or nobody serves it.
std::optional<CKWStr> Ask(const char16_t* command, const CKWStr& arguments, int32_t* code = nullptr) {
    CKWStr result;
    const int32_t rc = SendAsHost(command, arguments.c_str(), &result);
    if (code != nullptr)
        *code = rc;
    // Only a negative code counts as failure; zero and positive codes both return the answered
    // text.
    return rc >= 0 ? std::optional(result) : std::nullopt;
}

// The id of a root of the project's logical folders, the roots made first when a new project has none
// yet (its first file or folder goes into them); 0 without a project.
int32_t RootFolderId(const KWProjectNode& node, bool other) {
    if (node.project == nullptr)
        return 0;
    CKWSourceFiles files(*node.project);
    // EnsureRoots runs before the lookup, so a project without roots gets them and FolderIdOf can
    // find one; other selects which root key is used.
    files.EnsureRoots();
    return files.FolderIdOf(files.RootKey(other));
}

// The folder files and folders go into from the node: its own, else the root.
int32_t TargetFolderId(const KWProjectNode& node, bool other) {
    // A project node's own folderId is ignored, as is any folderId of 0 or less; both fall back to
    // the root.
    return node.folderId > 0 && node.kind != KWProjectNodeKind::Project ? node.folderId : RootFolderId(node, other);
}

// Readers pass false so that reading never creates the key; only the setters pass true.
int32_t SettingsKey(bool create) { return Db().GetKeyId(CProjectTreeActions::kSettingsPath, create); }

CKWStr Setting(const char16_t* name) {
    const int32_t key = SettingsKey(false);
    // Without a settings key every setting reads as empty text.
    return key != 0 ? Db().GetStr(key, name) : CKWStr();
}

// These are the words ViewType and SortOrder accept. A stored value outside them falls back to
// "logical" or "nosort".
constexpr std::array<const char16_t*, 3> kViews = {u"logical", u"compress", u"layer"};
constexpr std::array<const char16_t*, 3> kSorts = {u"nosort", u"ascend", u"descend"};

template <std::size_t n>
std::optional<CKWStr> OneOf(const std::array<const char16_t*, n>& words, std::u16string_view word) {
    // The listed spelling is returned rather than the caller's, so "ASCEND" gives "ascend", and
    // that is what gets stored.
    for (const char16_t* known : words)
        if (Is(word, known))
            return CKWStr(known);
    return std::nullopt;
}

// The command an action sends (what must be served for its item to be enabled); empty for none.
const char16_t* CommandOf(const std::u16string& action) {
    static constexpr std::pair<const char16_t*, const char16_t*> kCommands[] = {
        {u"createproject", u"KWPrjWizardDlg_Show"}, {u"addproject", u"KWProject"},
        {u"projdel", u"KWProject"},                 {u"projrename", u"KWProject"},
        {u"setascurproj", u"KWProject"},            {u"prjgrprename", u"KWProjectGroup"},
        {u"build", u"build"},                       {u"rebuild", u"rebuild"},
        {u"clean", u"clean"},                       {u"compile", u"compile"},
        {u"showlocaloptdlg", u"KWSettingDlg_Show"}, {u"showmakeenvdlg", u"KWSettingDlg_Show"},
        {u"showcompoptdlg", u"KWSettingDlg_Show"},  {u"showtargetsetdlg", u"KWSettingDlg_Show"},
        {u"showsectionsetdlg", u"KWSettingDlg_Show"}, {u"exefilerename", u"KWSettingDlg_Show"},
        {u"localoptclr", u"KWBuildSet"},            {u"createmakefile", u"KWMakeFile"},
        {u"makefilerename", u"KWMakeFile"},         {u"duplicatemakefile", u"KWMakeFile"},
        {u"makefiledel", u"KWMakeFile"},            {u"addsrc", u"KWPrjSrcFile"},
        {u"otherfile", u"KWPrjSrcFile"},            {u"createcsrc", u"KWPrjSrcFile"},
        {u"createheadsrc", u"KWPrjSrcFile"},        {u"createunitcsrc", u"KWPrjSrcFile"},
        {u"createtxt", u"KWPrjSrcFile"},            {u"createecpsrc", u"KWPrjSrcFile"},
        {u"delallsrc", u"KWPrjSrcFile"},            {u"delsrc", u"KWPrjSrcFile"},
        {u"filesaveas", u"KWPrjSrcFile"},           {u"addsrcfolder", u"KWPrjSrcFile"},
        {u"addotherfolder", u"KWPrjSrcFile"},       {u"deletefolder", u"KWPrjSrcFile"},
        {u"renamefolder", u"KWPrjSrcFile"},         {u"exportproj", u"KWShowImportExport"},
        {u"importproj", u"KWShowImportExport"},     {u"markset", u""},
        {u"markdel", u""},                          {u"open", u"KWEditor"}};
    // The match is exact, so the action must already be canonical. An unknown action gives
    // nullptr, which makes Run and Enabled refuse it. An empty command, as for the mark actions,
    // means nothing has to be served.
    for (const auto& [name, command] : kCommands)
        if (action == name)
            return command;
    return nullptr;
}

// The type the "Create..." actions give the new file.
const char16_t* NewFileType(const std::u16string& action) {
    if (action == u"createcsrc")
        return u"c";
    if (action == u"createheadsrc")
        return u"h";
    if (action == u"createunitcsrc")
        return u"cpp";
    if (action == u"createtxt")
        return u"txt";
    if (action == u"createecpsrc")
        return u"ecp";
    return nullptr;
}

bool IsBuildAction(const std::u16string& action) {
    // Enabled asks the host whether a build is running before it enables any of these.
    static constexpr const char16_t* kActions[] = {
        u"build",          u"rebuild",           u"clean",          u"compile",           u"localoptclr",
        u"showlocaloptdlg", u"showmakeenvdlg",   u"showcompoptdlg", u"showtargetsetdlg",  u"showsectionsetdlg",
        u"exefilerename",  u"createmakefile",    u"makefilerename", u"duplicatemakefile", u"makefiledel"};
    return std::find(std::begin(kActions), std::end(kActions), action) != std::end(kActions);
}

// What the action needs of its node.
bool Applies(const std::u16string& action, const KWProjectNode& node) {
    using Kind = KWProjectNodeKind;
    // These three work on the group or on nothing in particular, so any node qualifies, even one
    // outside a project.
    if (action == u"createproject" || action == u"addproject" || action == u"prjgrprename")
        return true;
    if (!node.InProject())
        return false;
    if (action == u"compile" || action == u"showlocaloptdlg" || action == u"localoptclr" || action == u"delsrc" ||
        action == u"filesaveas" || action == u"markset" || action == u"markdel" || action == u"open")
        return node.IsFileEntry();
    if (action == u"makefilerename" || action == u"duplicatemakefile" || action == u"makefiledel")
        return node.kind == Kind::MakeFile && node.key != 0;
    if (action == u"deletefolder" || action == u"renamefolder")
        return node.kind == Kind::Folder && node.folderId > 0;
    if (action == u"delallsrc")
        return node.IsFolderNode() && node.folderId > 0;
    // Every remaining table action needs only that the node is in a project.
    return true;
}

// Only "true" in any case counts; empty and any other text are false.
bool TrueText(const CKWStr& text) { return EqualsNoCase(text.c_str(), u"true"); }

} // namespace

// --- Sending ---

int32_t CProjectTreeActions::Send(const CKWStr& line, bool update, bool showsItsOwnBox) {
    CKWStr result;
    // m_sent and m_code are recorded whatever the outcome, so Result reports failures as well, for
    // example "-1".
    const int32_t code = SendLineAsHost(line.c_str(), &result);
    m_sent = true;
    m_code = code;
    // On failure the host's answer is shown, or a translated generic message followed by the line
    // when the answer is empty. Callers whose command shows its own box pass showsItsOwnBox to
    // avoid a second one.
    if (code < 0 && !showsItsOwnBox) {
        CKWStr message = result;
        if (message.IsEmpty()) {
            message = Translated(u"Tree_Command_Failed");
            message += u"\n";
            message += line.View();
        }
        ShowBox(message, false);
    }
    // The menu update is sent even after a failed command.
    if (update)
        SendLineAsHost(u"KWMainMenu /Update");
    return code;
}

void CProjectTreeActions::Redraw(const KWProjectNode& node, bool all) {
    // The callback is optional; 0 asks for the whole tree, otherwise the project's key is passed.
    if (redraw)
        redraw(all ? 0 : node.projectKey);
}

// Nothing sent since the entry point reset m_sent gives empty text, such as a cancelled dialog or
// an inapplicable action.
CKWStr CProjectTreeActions::Result() const { return m_sent ? Number(m_code) : CKWStr(); }

void CProjectTreeActions::ShowBox(const CKWStr& message, bool warning, const CKWStr& caption) {
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service the message is silently dropped.
    if (prompt == nullptr)
        return;
    KWMessageBoxRequest request;
    request.message = message;
    request.caption = caption;
    request.buttons = {CKWStr(u"OK")};
    // warning picks the warning icon; every other box shows the error icon.
    request.icon = warning ? KWMessageBoxRequest::Icon::Warning : KWMessageBoxRequest::Icon::Error;
    prompt->AskMessageBox(request);
}

bool CProjectTreeActions::ValidName(const CKWStr& typed) {
    const CKWStr name = Trimmed(typed.View());
    // Names are checked after trimming, so "  a  " is valid as "a".
    if (name.IsEmpty() || name.View() == u"." || name.View() == u"..")
        return false;
    // Slash, backslash, double quote, control characters below 0x20 and DEL are refused, so "a/b"
    // fails.
    return std::none_of(name.View().begin(), name.View().end(), [](char16_t c) {
        return c == u'/' || c == u'\\' || c == u'"' || c < 0x20 || c == 0x7f;
    });
}

std::optional<CKWStr> CProjectTreeActions::CheckedName(const CKWStr& typed, const CKWStr& old) {
    const CKWStr name = Trimmed(typed.View());
    // Empty or unchanged names end the edit without a message. The comparison happens after
    // trimming, so " abc " against old "abc" sends nothing.
    if (name.IsEmpty() || name == old)
        return std::nullopt;
    if (!ValidName(name)) {
        ShowBox(Translated(u"Invalid_Name"), true);
        return std::nullopt;
    }
    // The trimmed name is returned, which is what every rename sends.
    return name;
}

std::optional<CKWStr> CProjectTreeActions::AskName(const char16_t* question, const CKWStr& offered) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return std::nullopt;
    KWMessageBoxRequest request;
    request.message = Translated(question);
    request.icon = KWMessageBoxRequest::Icon::Question;
    request.buttons = {CKWStr(u"OK"), CKWStr(u"Cancel")};
    // One editable field is offered, prefilled with the current name.
    request.fields.push_back({true, offered, false});
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(request);
    // Only the first button, OK, with a value counts; Cancel, closing the box or no prompt service
    // all give nothing.
    if (!answer || answer->button != 0 || answer->values.empty())
        return std::nullopt;
    return CheckedName(answer->values.front(), offered);
}

namespace {

// Files go out of the project only after the user agreed; none going, nothing is asked. The question
// (a dictionary text) names the count for "%d" and the folder for "%s".
bool FilesMayGo(const char16_t* question, std::size_t count, std::u16string_view folder = {}) {
    if (count == 0)
        return true;
    std::u16string text = Translated(question).Text();
    if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, folder);
    // Only the first "%s" and the first "%d" are replaced, and the count is capped at INT32_MAX
    // before it becomes text.
    if (const std::size_t at = text.find(u"%d"); at != std::u16string::npos)
        text.replace(at, 2, Number(int32_t(std::min<std::size_t>(count, INT32_MAX))).View());
    return AskYesQuestion(text);
}

} // namespace

// A folder that holds files (in it or in folders below it) goes only after the user agreed to take
// them out of the project; an empty one goes at once.
bool CProjectTreeActions::FolderMayGo(const KWProjectNode& node) {
    if (node.project == nullptr)
        return false;
    const CKWSourceFiles files(*node.project);
    // The count covers the files in the folder and in every folder below it, and the question
    // names the folder by its Title.
    return FilesMayGo(u"PrjTree_Delete_Folder_Files", files.PsidsIn(files.FolderIdsBelow(node.folderKey)).size(),
                      Db().GetStr(node.folderKey, u"Title").View());
}

// Taking every file out of the project goes only after the user agreed.
bool CProjectTreeActions::AllFilesMayGo(const KWProjectNode& node) {
    return node.project != nullptr && FilesMayGo(u"PrjTree_Remove_All_Files", CKWSourceFiles(*node.project).Files().size());
}

// --- Actions ---

std::u16string CProjectTreeActions::Canonical(std::u16string_view action) {
    // For example, "Make" gives "build" and "SetCurProj" gives "setascurproj"; any other name is
    // only lowercased.
    std::u16string name = ToLowerAscii(action);
    if (name == u"make")
        return u"build";
    if (name == u"remake")
        return u"rebuild";
    if (name == u"localoptreset")
        return u"localoptclr";
    if (name == u"setcurproj")
        return u"setascurproj";
    return name;
}

CKWStr CProjectTreeActions::Run(std::u16string_view actionName, const KWProjectNode& node) {
    // Clearing m_sent first makes Result reflect only this call.
    m_sent = false;
    const std::u16string action = Canonical(actionName);
    // "delete" has no table entry and is resolved by node kind in DeleteNode, which calls back
    // into Run with a specific action.
    if (action == u"delete")
        return DeleteNode(node);
    // Unknown or inapplicable actions return empty text without sending anything.
    if (CommandOf(action) == nullptr || !Applies(action, node))
        return {};
    const CKWStr id = ProjId(node);
    // Concatenates the parts into one command line with no separators added.
    const auto line = [](std::initializer_list<std::u16string_view> parts) {
        CKWStr text;
        for (const std::u16string_view part : parts)
            text += part;
        return text;
    };
    const CKWStr project = KWQuoted(node.projectName.View());

    if (action == u"createproject") {
        Send(CKWStr(u"KWPrjWizardDlg_Show /Add"), false);
    } else if (action == u"addproject") {
        IKWPrompt* prompt = KWPrompt();
        if (prompt == nullptr)
            return {};
        KWFileRequest request;
        request.caption = Translated(u"Add_Project");
        request.filter = Translated(u"IMPORT_Filter");
        request.defaultExtension = u".kwp5";
        // The dialog opens in the folder remembered under "ExistProject"; when that query fails,
        // the dialog gets no starting folder.
        request.folder = Ask(u"KWFolder", CKWStr(u"/GetFolderGroup,ExistProject")).value_or(CKWStr());
        const std::vector<CKWStr> files = prompt->AskFiles(request);
        if (files.empty())
            return {};
        // Only the first chosen file is added.
        Send(line({u"KWProject /add,", KWQuoted(files.front().View()).View(), u",/Win"}), true, true);
        const std::u16string_view chosen = files.front().View();
        // The chosen file's folder is remembered for next time: "/work/a/b.kwp5" stores "/work/a".
        // A path without '/' stores an empty folder.
        const CKWStr folder = kwpath::WithoutTrailingSeparator(chosen.substr(0, chosen.rfind(u'/') + 1));
        // The folder store goes straight to the host, and m_code is put back around it, so Result
        // still reports the add's code.
        const int32_t code = m_code;
        SendAsHost(u"KWFolder", line({u"/SetFolderGroup,ExistProject,", KWQuoted(folder.View()).View()}).c_str());
        m_code = code;
        Redraw(node, true);
    } else if (action == u"projdel") {
        Send(line({u"KWProject /Remove,", project.View(), u",/Win"}), true, true);
        Redraw(node, true);
    } else if (action == u"projrename") {
        const std::optional<CKWStr> name = AskName(u"Change_ProjName", node.projectName);
        if (!name)
            return {};
        return Rename(node, *name);
    } else if (action == u"prjgrprename") {
        const CKWStr old = Db().GetStr(Db().Root(KWRoot::ProjGrp), u"Name");
        const std::optional<CKWStr> name = AskName(u"Change_ProjGrpName", old);
        if (!name)
            return {};
        // A copy with kind Group makes Rename take its group branch, whatever kind the clicked
        // node has.
        KWProjectNode group = node;
        group.kind = KWProjectNodeKind::Group;
        return Rename(group, *name);
    } else if (action == u"setascurproj") {
        Send(line({u"KWProject /Change,", project.View(), u",/Win"}), true, true);
        Redraw(node, true);
    } else if (action == u"build" || action == u"rebuild" || action == u"clean") {
        // This sends, for example, "build /ProjId=7".
        Send(line({action, u" ", id.View()}), false);
    } else if (action == u"compile") {
        Send(line({u"compile ", KWQuoted(node.fileName.View()).View(), u",", KWQuoted(node.filePath.View()).View(), u",", id.View()}), false);
    } else if (action == u"showlocaloptdlg") {
        const CKWStr type = Db().GetStr(node.key, u"FileType");
        Send(line({u"KWSettingDlg_Show CompOpt,,/FileName=", KWQuoted(node.absolute.View()).View(), u",/FileType=", type.View(), u",",
                   ProjName(node).View()}),
             false);
    } else if (action == u"showmakeenvdlg") {
        Send(line({u"KWSettingDlg_Show EnvirSet,,", ProjName(node).View()}), false);
    } else if (action == u"showcompoptdlg") {
        Send(line({u"KWSettingDlg_Show CompOpt,,", ProjName(node).View()}), false);
    } else if (action == u"showtargetsetdlg") {
        // For the current project the dialog opens without a /ProjName argument.
        if (node.projectId == CKWProjectManager::Instance().CurrentProjectId())
            Send(CKWStr(u"KWSettingDlg_Show Target;Target_General"), false);
        else
            Send(line({u"KWSettingDlg_Show Target;Target_General,", ProjName(node).View()}), false);
    } else if (action == u"showsectionsetdlg") {
        Send(line({u"KWSettingDlg_Show Section_settings,,", ProjName(node).View()}), false);
    } else if (action == u"exefilerename") {
        Send(line({u"KWSettingDlg_Show ExeFileName,,", ProjName(node).View()}), false);
    } else if (action == u"localoptclr") {
        Send(line({u"KWBuildSet /ClearLocalOpt,", KWQuoted(node.absolute.View()).View(), u",", id.View()}), true);
        Redraw(node);
    } else if (action == u"createmakefile") {
        const CKWStr file = [&] {
            IKWPrompt* prompt = KWPrompt();
            if (prompt == nullptr)
                return CKWStr();
            KWFileRequest request;
            request.save = true;
            request.caption = Translated(u"Add_MakeFile");
            request.filter = Translated(u"IDBLD_BLDMNGFILTER1");
            request.defaultExtension = u".mak";
            request.folder = Ask(u"KWFolder", CKWStr(u"/GetFolderGroup,FilePath")).value_or(CKWStr());
            const std::vector<CKWStr> files = prompt->AskFiles(request);
            if (files.empty())
                return CKWStr();
            CKWStr chosen = files.front();
            const std::u16string_view name = chosen.View().substr(chosen.View().rfind(u'/') + 1);
            // ".mak" is appended only when the last path part has no dot: "/x/build" becomes
            // "/x/build.mak", while "/x/v1.0/build" also gets it because only "build" is checked.
            if (name.find(u'.') == std::u16string_view::npos)
                chosen += u".mak";
            return chosen;
        }();
        if (file.IsEmpty())
            return {};
        Send(line({u"KWMakeFile /Add,", KWQuoted(file.View()).View(), u",", id.View()}), true);
        Redraw(node);
    } else if (action == u"makefilerename") {
        const std::optional<CKWStr> name = AskName(u"Change_name", node.makeFileName);
        if (!name)
            return {};
        return Rename(node, *name);
    } else if (action == u"duplicatemakefile") {
        Send(line({u"KWMakefile /Duplicate,", id.View(), u",/MakefileName=", KWQuoted(node.makeFileName.View()).View()}), true);
        Redraw(node);
    } else if (action == u"makefiledel") {
        Send(line({u"KWMakeFile /Delete,", KWQuoted(node.makeFileName.View()).View(), u",", id.View()}), true);
        Redraw(node);
    } else if (action == u"addsrc" || action == u"otherfile") {
        // A file goes to the other branch for "otherfile" or when the node already lies in that
        // branch.
        return AddSources(node, {}, action == u"otherfile" || node.other);
    } else if (const char16_t* type = NewFileType(action)) {
        CKWStr answer;
        const CKWStr newLine = line({u"KWPrjSrcFile /New,/Type=", type, u",/Folderid=", Number(TargetFolderId(node, node.other)).View(), u",",
                                     id.View()});
        // The line is sent directly because its answer is needed. The text after the first comma
        // is the new file's path, so "0,/p/new.c" opens "/p/new.c".
        const int32_t code = SendLineAsHost(newLine.c_str(), &answer);
        m_sent = true;
        m_code = code;
        // The menu is updated whether the creation succeeded or not.
        SendLineAsHost(u"KWMainMenu /Update");
        const std::size_t comma = answer.View().find(u',');
        if (code >= 0 && comma != std::u16string_view::npos) {
            SendAsHost(u"KWEditor", line({u"/OpenFile,", KWQuoted(answer.View().substr(comma + 1)).View()}).c_str());
            m_code = code;
        }
        Redraw(node);
    } else if (action == u"delallsrc") {
        // The user is asked first; declining sends nothing and returns empty text.
        if (!AllFilesMayGo(node))
            return {};
        Send(line({u"KWPrjSrcFile /DeleteAll,", id.View(), u",/FolderId=", Number(node.folderId).View()}), true);
        Redraw(node);
    } else if (action == u"delsrc") {
        // Single files go by psid without a question.
        Send(line({u"KWPrjSrcFile /delete,", id.View(), u",/Psid=", Number(node.psid).View()}), true);
        Redraw(node);
    } else if (action == u"filesaveas") {
        const std::optional<CKWStr> name = AskName(u"Change_Name", node.fileName);
        if (!name)
            return {};
        return Rename(node, *name);
    } else if (action == u"addsrcfolder" || action == u"addotherfolder") {
        const std::optional<CKWStr> name = AskName(u"Add_Folder", {});
        if (!name)
            return {};
        // On a project node the action picks the branch; on any other node the node's own branch
        // wins.
        const bool other = node.kind == KWProjectNodeKind::Project ? action == u"addotherfolder" : node.other;
        Send(line({u"KWPrjSrcFile /AddLogicalFolder,", id.View(), u",", Number(TargetFolderId(node, other)).View(), u",",
                   KWQuoted(name->View()).View()}),
             true);
        Redraw(node);
    } else if (action == u"deletefolder") {
        if (!FolderMayGo(node))
            return {};
        Send(line({u"KWPrjSrcFile /DeleteLogicalFolder,", id.View(), u",", Number(node.folderId).View()}), true);
        Redraw(node);
    } else if (action == u"renamefolder") {
        const std::optional<CKWStr> name = AskName(u"Change_Folder", Db().GetStr(node.folderKey, u"Title"));
        if (!name)
            return {};
        return Rename(node, *name);
    } else if (action == u"exportproj" || action == u"importproj") {
        // The first six letters of the action give "export" or "import" as the switch.
        Send(line({u"KWShowImportExport /", action.substr(0, 6), u",", project.View()}), false);
    } else if (action == u"markset" || action == u"markdel") {
        // Marks are written to the database only; no command is sent.
        return SetMark(node, action == u"markset");
    } else if (action == u"open") {
        Send(line({u"KWEditor /OpenFile,", KWQuoted(node.absolute.View()).View()}), false);
    }
    return Result();
}

// Sends the rename of the node's kind with a checked name.
CKWStr CProjectTreeActions::Rename(const KWProjectNode& node, const CKWStr& name) {
    m_sent = false;
    const CKWStr id = ProjId(node);
    CKWStr text;
    switch (node.kind) {
    case KWProjectNodeKind::Group: {
        CKWStr file = name;
        // The extension is appended unless the name already ends with it in any case.
        if (!ToLowerAscii(file.View()).ends_with(kGroupExtension))
            file += kGroupExtension;
        text = u"KWProjectGroup /SaveAs,";
        text += KWQuoted(file.View()).View();
        text += u",/Win";
        Send(text, true, true);
        Redraw(node, true);
        break;
    }
    case KWProjectNodeKind::Project:
        text = u"KWProject /Saveas,";
        // A project rename is a save-as from the old name to the new one.
        text += KWQuoted(node.projectName.View()).View();
        text += u",/New=";
        text += KWQuoted(name.View()).View();
        text += u",/Win";
        Send(text, true, true);
        Redraw(node, true);
        break;
    case KWProjectNodeKind::MakeFile:
        text = u"KWMakeFile /rename,";
        text += KWQuoted(node.makeFileName.View()).View();
        text += u",";
        text += KWQuoted(name.View()).View();
        text += u",";
        text += id.View();
        Send(text, true);
        Redraw(node);
        break;
    case KWProjectNodeKind::Folder:
        text = u"KWPrjSrcFile /RenameLogicalFolder,";
        text += id.View();
        text += u",";
        text += Number(node.folderId).View();
        text += u",";
        text += KWQuoted(name.View()).View();
        Send(text, true);
        Redraw(node);
        break;
    case KWProjectNodeKind::File: {
        // The new name stays in the file's own folder.
        const std::u16string_view old = node.absolute.View();
        text = u"KWPrjSrcFile /Rename,";
        text += id.View();
        text += u",";
        text += KWQuoted(old).View();
        text += u",";
        // For example, "/p/src/a.c" renamed to "b.c" gives "/p/src/b.c".
        CKWStr renamed(old.substr(0, old.rfind(u'/') + 1));
        renamed += name.View();
        text += KWQuoted(renamed.View()).View();
        Send(text, true);
        Redraw(node);
        break;
    }
    // Other kinds send nothing, so Result is empty.
    default: break;
    }
    return Result();
}

CKWStr CProjectTreeActions::AddSources(const KWProjectNode& node, const std::vector<CKWStr>& given, bool other) {
    m_sent = false;
    std::vector<CKWStr> files = given;
    // Files that are given skip the dialog entirely; the dialog allows several files, and its
    // filters are joined by a tab.
    if (given.empty()) {
        IKWPrompt* prompt = KWPrompt();
        if (prompt == nullptr)
            return {};
        KWFileRequest request;
        request.multiSelect = true;
        request.caption = Translated(other ? u"Add_Other_File" : u"Add_File");
        request.filter = Translated(u"File_Filter_Src_Header_cpp");
        request.filter += u"\t";
        request.filter += Translated(u"File_Filter_All").View();
        request.folder = Ask(u"KWFolder", CKWStr(u"/GetFolderGroup,FilePath")).value_or(CKWStr());
        files = prompt->AskFiles(request);
    }
    // All files go into one folder, worked out once before the loop.
    const int32_t folder = TargetFolderId(node, other);
    for (const CKWStr& file : files) {
        struct stat info {};
        // A name with a double quote cannot be written into the line: it is refused, as typed names are.
        if (file.View().find(u'"') != std::u16string_view::npos) {
            CKWStr message = Translated(u"Invalid_Name");
            message += u"\n";
            message += file.View();
            ShowBox(message, true);
            continue;
        }
        // Each path must name an existing regular file; folders and missing paths are reported and
        // skipped, and the rest still go.
        if (stat(file.ToUtf8().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            CKWStr message = Translated(u"File_does_not_exist");
            message += u"\n";
            message += file.View();
            ShowBox(message, true);
            continue;
        }
        CKWStr text(u"KWPrjSrcFile /Add,");
        text += KWQuoted(file.View()).View();
        text += u",/Folderid=";
        text += Number(folder).View();
        text += u",";
        text += ProjId(node).View();
        if (other)
            text += u",/Type=other";
        Send(text, false, true); // the command shows its own box (an already registered file)
    }
    // The menu update and the redraw happen once, after the last file, and only if some line was
    // sent. Result then reports the code of the last file.
    if (m_sent) {
        SendLineAsHost(u"KWMainMenu /Update");
        Redraw(node);
    }
    return Result();
}

CKWStr CProjectTreeActions::AddFiles(const KWProjectNode& node, const std::vector<CKWStr>& files) {
    if (!node.InProject())
        return {};
    // With no files the dialog path is taken through Run, which checks Applies again.
    if (files.empty())
        return Run(node.other ? u"otherfile" : u"addsrc", node);
    return AddSources(node, files, node.other);
}

// --- Enabling ---

bool CProjectTreeActions::Enabled(std::u16string_view actionName, const KWProjectNode& node) {
    const std::u16string action = Canonical(actionName);
    const char16_t* command = CommandOf(action);
    // The checks run in order: a known action, a fitting node, a served command, then
    // action-specific rules, and build state last.
    if (command == nullptr || !Applies(action, node))
        return false;
    // An empty command needs no server, so the mark items skip this check.
    if (*command != 0 && !IsCommandServed(command))
        return false;
    if (action == u"setascurproj")
        return node.projectId != CKWProjectManager::Instance().CurrentProjectId();
    // "markset" is enabled only on an unmarked file and "markdel" only on a marked one.
    if (action == u"markset" || action == u"markdel")
        return TrueText(Db().GetStr(node.key, u"ViewFlag")) == (action == u"markdel");
    if (action == u"createmakefile") {
        int32_t code = 0;
        const std::optional<CKWStr> mode = Ask(u"KWGetBiosStatus", CKWStr(u"/debugmode"), &code);
        // The item stays enabled when the status query returns code -1 or the answer is "Design";
        // any other outcome disables it.
        if (code != -1 && !(mode && EqualsNoCase(mode->c_str(), u"Design")))
            return false;
    }
    if (!IsBuildAction(action))
        return true;
    int32_t code = 0;
    const std::optional<CKWStr> building = Ask(u"KWBuildFunc", CKWStr(u"/IsBuilding"), &code);
    // A positive code or a "true" answer means a build is running, and every build action is then
    // disabled.
    if (code > 0 || (building && TrueText(*building)))
        return false;
    const bool makeAction = action == u"build" || action == u"rebuild" || action == u"clean" || action == u"compile" ||
                            action == u"localoptclr";
    if (makeAction) {
        CKWStr arguments(u"/GetMakeFileInfo,");
        arguments += ProjId(node).View();
        arguments += u",MakeFileType";
        const CKWStr type = Ask(u"KWBuildSet", arguments).value_or(CKWStr());
        // Make actions are disabled when the project's make file type is "None" or "Batch"; when
        // the query fails the type is empty and does not disable.
        if (EqualsNoCase(type.c_str(), u"None") || EqualsNoCase(type.c_str(), u"Batch"))
            return false;
    }
    if (action == u"compile" || action == u"localoptclr" || action == u"showlocaloptdlg") {
        CKWStr arguments(u"/IsUserMakeTool,");
        arguments += ProjId(node).View();
        int32_t userCode = 0;
        const std::optional<CKWStr> user = Ask(u"KWBuildSet", arguments, &userCode);
        // Actions on a single file's options are disabled when the project uses a user make tool.
        if (userCode > 0 || (user && TrueText(*user)))
            return false;
    }
    if (action == u"compile")
        return TrueText(Db().GetStr(node.key, u"BldTarget"));
    return true;
}

// --- Keys, edits, check boxes ---

CKWStr CProjectTreeActions::ChangeName(const KWProjectNode& node, const CKWStr& typed) {
    m_sent = false;
    CKWStr old;
    switch (node.kind) {
    case KWProjectNodeKind::Group: old = Db().GetStr(Db().Root(KWRoot::ProjGrp), u"Name"); break;
    case KWProjectNodeKind::Project: old = node.projectName; break;
    case KWProjectNodeKind::MakeFile: old = node.makeFileName; break;
    case KWProjectNodeKind::Folder: old = Db().GetStr(node.folderKey, u"Title"); break;
    case KWProjectNodeKind::File:
        if (!node.IsFileEntry())
            return {};
        old = node.fileName;
        break;
    // Only these kinds can be renamed in place. A file node also has to be a file entry.
    default: return {}; // target, executable and roots keep their names
    }
    // The group is renamed even outside a project; every other kind has to be in one.
    if (node.kind != KWProjectNodeKind::Group && !node.InProject())
        return {};
    const std::optional<CKWStr> name = CheckedName(typed, old);
    return name ? Rename(node, *name) : CKWStr();
}

CKWStr CProjectTreeActions::DeleteNode(const KWProjectNode& node) {
    switch (node.kind) {
    case KWProjectNodeKind::File: return Run(u"delsrc", node);
    case KWProjectNodeKind::Folder: return Run(u"deletefolder", node);
    case KWProjectNodeKind::Project: return Run(u"projdel", node);
    // The mixed case is lowercased by Canonical inside Run.
    case KWProjectNodeKind::MakeFile: return Run(u"MakeFileDel", node);
    default: return {};
    }
}

CKWStr CProjectTreeActions::SetCurrentMakeFile(const KWProjectNode& node, bool checked) {
    m_sent = false;
    // Only checking a make file that is not yet current sends anything; unchecking does nothing.
    if (!checked || node.kind != KWProjectNodeKind::MakeFile || !node.InProject() || MakeFileChecked(node))
        return {};
    CKWStr text(u"KWMakeFile /SetCurrent,");
    text += ProjId(node).View();
    text += u",/Name=";
    text += KWQuoted(node.makeFileName.View()).View();
    Send(text, true);
    Redraw(node);
    return Result();
}

CKWStr CProjectTreeActions::SetMark(const KWProjectNode& node, bool marked) {
    m_sent = false;
    if (!node.IsFileEntry())
        return {};
    // The flag is written as "true" or as empty text, and TrueText reads empty as unmarked.
    Db().SetValue(node.key, u"ViewFlag", marked ? u"true" : u"");
    SendLineAsHost(u"KWMainMenu /Update");
    Redraw(node);
    // "0" is returned although nothing was sent, so m_sent stays false.
    return CKWStr(u"0");
}

// --- View options ---

CKWStr CProjectTreeActions::ViewType() { return OneOf(kViews, Setting(u"viewtype").View()).value_or(CKWStr(u"logical")); }
// An absent key or any stored word outside kSorts gives "nosort".
CKWStr CProjectTreeActions::SortOrder() { return OneOf(kSorts, Setting(u"sort").View()).value_or(CKWStr(u"nosort")); }

CKWStr CProjectTreeActions::OptionState(std::u16string_view option, const KWProjectNode& node) const {
    bool checked = false;
    // ViewWithMark is stored per folder; the view and sort options are checked when the stored
    // setting matches. Unknown options are "uncheck".
    if (Is(option, u"ViewWithMark"))
        checked = node.IsFolderNode() && TrueText(Db().GetStr(node.folderKey, u"ShowBySelect"));
    else if (OneOf(kViews, option))
        checked = Is(ViewType().View(), option);
    else if (OneOf(kSorts, option))
        checked = Is(SortOrder().View(), option);
    return CKWStr(checked ? u"check" : u"uncheck");
}

bool CProjectTreeActions::SetOption(std::u16string_view option, std::u16string_view checkValue, const KWProjectNode& node) {
    if (Is(option, u"ViewWithMark")) {
        if (!node.IsFolderNode())
            return false;
        // "check" and "true" in any case, or exactly "1", turn the option on; any other value
        // turns it off.
        const bool on = Is(checkValue, u"check") || Is(checkValue, u"true") || checkValue == u"1";
        Db().SetValue(node.folderKey, u"ShowBySelect", on ? u"true" : u"false");
        Redraw(node);
        return true;
    }
    if (const auto view = OneOf(kViews, option)) {
        // The settings key is created on first write.
        Db().SetValue(SettingsKey(true), u"viewtype", view->c_str());
        Redraw(node, true);
        return true;
    }
    // Any other option is tried as a sort word, and SetSort answers false when it is none.
    return SetSort(option);
}

bool CProjectTreeActions::SetSort(std::u16string_view word) {
    const auto sort = OneOf(kSorts, word);
    if (!sort)
        return false;
    Db().SetValue(SettingsKey(true), u"sort", sort->c_str());
    // A new sort order repaints the whole tree.
    if (redraw)
        redraw(0);
    return true;
}

// --- Drops ---

CKWStr CProjectTreeActions::DropKind(const KWProjectNode& dragged, const KWProjectNode& target) {
    // A node dropped on itself, or a drop with either side outside a project, gives no kind.
    if (!dragged.InProject() || !target.InProject() || dragged.key == target.key)
        return {};
    const bool sameProject = dragged.project == target.project;
    if (dragged.IsFileEntry()) {
        if (target.IsFileEntry())
            return CKWStr(sameProject && dragged.folderId == target.folderId ? u"FiletoFileInSameFolder" : u"FiletoFileInDiffFolder");
        // Dropping a file on the folder it already lies in gives no kind.
        if (target.IsFolderNode() && !(sameProject && target.folderId == dragged.folderId))
            return CKWStr(u"FiletoFolder");
        return {};
    }
    if (dragged.kind == KWProjectNodeKind::Folder && target.IsFolderNode()) {
        // Never into its own subtree, nor onto the folder it already lies in.
        if (sameProject && (CKWSourceFiles(*dragged.project).IsAtOrBelow(target.folderKey, dragged.folderKey) ||
                            Db().GetParentKeyId(dragged.folderKey) == target.folderKey))
            return {};
        return CKWStr(u"FoldertoFolder");
    }
    return {};
}

CKWStr CProjectTreeActions::Drop(std::u16string_view kind, const KWProjectNode& dragged, const KWProjectNode& target) {
    m_sent = false;
    // Drops act only in the logical view.
    if (ViewType().View() != u"logical")
        return {};
    const CKWStr made = DropKind(dragged, target);
    static constexpr const char16_t* kKinds[] = {u"FiletoFileInSameFolder", u"FiletoFileInDiffFolder", u"FiletoFolder",
                                                 u"FoldertoFolder"};
    const bool named = std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char16_t* k) { return Is(kind, k); });
    // A kind that names one of the four must match the computed one, so "FiletoFolder" onto a
    // folder-to-folder drop does nothing. Any other kind text, empty included, takes the computed
    // kind.
    if (made.IsEmpty() || (named && !Is(kind, made.View())))
        return {};
    const CKWStr source = Number(dragged.projectId), destination = Number(target.projectId);
    CKWStr text;
    // Appends the project part; /ProjId and /SrcProjId both carry the dragged node's project.
    const auto projects = [&] {
        text += u"/ProjId=";
        text += source.View();
        text += u",/SrcProjId=";
        text += source.View();
        text += u",/DestProjId=";
        text += destination.View();
    };
    if (made.View() == u"FoldertoFolder") {
        text = u"KWPrjSrcFile /MoveLogicalFolder,";
        projects();
        text += u",";
        text += Number(dragged.folderId).View();
        text += u",";
        text += Number(target.folderId).View();
    } else {
        const bool before = made.View() == u"FiletoFileInSameFolder";
        // Reordering inside a folder is allowed only while the tree is unsorted.
        if (before && SortOrder().View() != u"nosort")
            return {};
        text = u"KWPrjSrcFile /ChangeLogicalFolder,";
        projects();
        text += u",/Psid=";
        text += Number(dragged.psid).View();
        text += u",/FolderId=";
        text += Number(target.folderId).View();
        if (before) {
            text += u",/Before=";
            // The dragged file goes before the target file.
            text += Number(target.psid).View();
        }
    }
    Send(text, true);
    // A drop across projects repaints the whole tree; otherwise only the dragged node's project is
    // repainted.
    Redraw(dragged, dragged.project != target.project);
    return Result();
}

// --- Captions ---

CKWStr CProjectTreeActions::TargetCaption(const KWProjectNode& node) {
    if (!node.InProject())
        return {};
    const int32_t target = Db().GetKeyIdByName(node.projectKey, u"target");
    const CKWStr type = target != 0 ? Db().GetStr(target, u"TargetType") : CKWStr();
    // Untranslated words appear as they are, and a missing type gives "Target()".
    CKWStr caption(CKWStrDic::Instance().Lookup(u"Target").value_or(u"Target"));
    caption += u"(";
    if (!type.IsEmpty())
        caption += CKWStrDic::Instance().Lookup(type.View()).value_or(type.View());
    caption += u")";
    return caption;
}

CKWStr CProjectTreeActions::ExeCaption(const KWProjectNode& node) {
    if (!node.InProject())
        return {};
    const int32_t list = node.project->makeFileListKey;
    const int32_t current = Db().GetInt(list, u"CurMakeFileID", 0);
    // The current make file has to be a child of the project's make file list; otherwise there is
    // no caption.
    if (current == 0 || Db().GetParentKeyId(current) != list)
        return {};
    const CKWStr name = Db().GetStr(current, u"ExFileName");
    if (name.IsEmpty())
        return {};
    CKWStr folder = Db().GetStr(current, u"ExFilePath");
    // A relative or empty path is resolved against the project folder, with empty taken as "."; if
    // that query or the combine fails, the stored path is shown as it is.
    if (!kwpath::IsAbsolute(folder.View())) {
        CKWStr projectFolder;
        if (SendAsHost(u"KWProject", (CKWStr(u"/getpath,") += KWQuoted(node.projectName.View()).View()).c_str(), &projectFolder) >= 0 &&
            !projectFolder.IsEmpty())
            if (const auto absolute = kwpath::Combine(projectFolder.View(), folder.IsEmpty() ? u"." : folder.View()))
                folder = *absolute;
    }
    CKWStr caption = name;
    caption += u" (";
    caption += kwpath::WithoutTrailingSeparator(folder.View()).View();
    caption += u")";
    // For example, "app (/p/out)".
    return caption;
}

CKWStr CProjectTreeActions::MakeFileCaption(const KWProjectNode& node) {
    if (node.kind != KWProjectNodeKind::MakeFile || !node.InProject())
        return {};
    CKWStr arguments(u"/GetMakefileName,");
    arguments += ProjId(node).View();
    arguments += u",/Name=";
    arguments += KWQuoted(node.makeFileName.View()).View();
    CKWStr answer;
    if (SendAsHost(u"KWMakeFile", arguments.c_str(), &answer) < 0 || answer.IsEmpty())
        return node.makeFileName;
    return answer;
}

bool CProjectTreeActions::MakeFileChecked(const KWProjectNode& node) {
    // A make file is checked when its key equals the list's CurMakeFileID; key 0 is never checked.
    return node.kind == KWProjectNodeKind::MakeFile && node.InProject() && node.key != 0 &&
           Db().GetInt(node.project->makeFileListKey, u"CurMakeFileID", 0) == node.key;
}
