#include "KWProjectTrust.h"

#include "KWProjectGroup.h"

#include "core/KWBusClient.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWMainWindow.h"
#include "services/KWPath.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <QFileInfo>

#include <set>

namespace kwtrust {

namespace {

constexpr char16_t kStore[] = u"\\DB_Customize\\TrustedFolders";
constexpr char16_t kFolderValue[] = u"Folder";

const CKWDBAccess& Db() { return KWDatabase(); }

CKWStr Text(const char16_t* name) { return CKWStr(CKWStrDic::Instance().Translate(name).View()); }

// The dictionary's text with "<folder>" replaced by the folder.
CKWStr WithFolder(const char16_t* name, std::u16string_view folder) {
    std::u16string text = Text(name).Text();
    constexpr std::u16string_view mark = u"<folder>";
    for (std::size_t at = text.find(mark); at != std::u16string::npos; at = text.find(mark, at + folder.size()))
        text.replace(at, mark.size(), folder);
    return CKWStr(text);
}

// The stored entry of a canonical folder; 0 when it is not trusted.
int32_t EntryOf(const CKWStr& canonical) {
    const int32_t store = Db().GetKeyId(kStore);
    if (store == 0 || canonical.IsEmpty())
        return 0;
    for (const int32_t entry : Db().GetKeyIdList(store))
        if (Db().GetStr(entry, kFolderValue) == canonical)
            return entry;
    return 0;
}

// Written at once, so that a trust given is not lost with a studio that ends badly.
void Remember() { CKWProjectGroup::Instance().WriteCustomization(); }

// Folders whose question was answered No in this session: their next open does not ask again.
std::set<std::u16string>& Declined() {
    static std::set<std::u16string> declined;
    return declined;
}

// The question with its "trust this folder" answer; true when the user chose it. A box that cannot be
// shown trusts nothing.
bool AskToTrust(const CKWStr& message) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return false;
    KWMessageBoxRequest request;
    request.message = message;
    request.caption = u"Kilnworks";
    request.icon = KWMessageBoxRequest::Icon::Warning;
    request.buttons = {Text(u"Trust_Button_Trust"), Text(u"Trust_Button_Not")};
    request.defaultButton = request.buttons[1];
    request.cancelButton = 1;
    request.modal = true;
    const std::optional<KWMessageBoxAnswer> answer = prompt->AskMessageBox(request);
    return answer && answer->button == 0;
}

CKWStr CurrentFolder() { return Db().GetStr(Db().Root(KWRoot::Proj), u"CurProjDir"); }

} // namespace

CKWStr CanonicalFolder(std::u16string_view folder) {
    if (folder.empty())
        return {};
    const QFileInfo info(QString::fromStdU16String(std::u16string(folder)));
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return {};
    return CKWStr(canonical.toStdU16String());
}

// The studio's own samples lie in its installation, which is as trusted as the studio itself.
static bool InInstallation(const CKWStr& canonical) {
    const CKWStr install = CanonicalFolder(InstallFolder().View());
    if (install.IsEmpty() || canonical.IsEmpty())
        return false;
    const std::u16string& inside = canonical.Text();
    return inside == install.Text() || inside.starts_with(install.Text() + u"/");
}

bool IsTrusted(std::u16string_view folder) {
    const CKWStr canonical = CanonicalFolder(folder);
    return EntryOf(canonical) != 0 || InInstallation(canonical);
}

bool Trust(std::u16string_view folder) {
    const CKWStr canonical = CanonicalFolder(folder);
    if (canonical.IsEmpty())
        return false;
    Declined().erase(canonical.Text());
    if (EntryOf(canonical) != 0)
        return true;
    const int32_t store = Db().GetKeyId(kStore, true);
    int32_t number = 1;
    while (Db().GetKeyIdByName(store, CKWStr(number).c_str()) != 0)
        ++number;
    Db().SetValue(Db().GetKeyIdByName(store, CKWStr(number).c_str(), true), kFolderValue, canonical.c_str());
    Remember();
    ShowCurrentTrust();
    return true;
}

bool Revoke(std::u16string_view folder) {
    // A folder that is gone is forgotten by the name it was remembered under.
    CKWStr canonical = CanonicalFolder(folder);
    if (canonical.IsEmpty())
        canonical = CKWStr(folder);
    const int32_t entry = EntryOf(canonical);
    if (entry == 0)
        return false;
    Db().DeleteKey(entry);
    Remember();
    ShowCurrentTrust();
    return true;
}

std::vector<CKWStr> TrustedFolders() {
    std::vector<CKWStr> folders;
    if (const int32_t store = Db().GetKeyId(kStore); store != 0)
        for (const int32_t entry : Db().GetKeyIdList(store))
            if (CKWStr folder = Db().GetStr(entry, kFolderValue); !folder.IsEmpty())
                folders.push_back(std::move(folder));
    return folders;
}

std::vector<CKWStr> StartupMacroFiles(std::u16string_view folder, std::u16string_view project) {
    std::vector<CKWStr> files;
    if (folder.empty())
        return files;
    std::u16string own = u"KWStartupProject_";
    own += project;
    own += u".mcr";
    for (const std::u16string_view name : {std::u16string_view(u"KWStartupProject.mcr"), std::u16string_view(own)}) {
        CKWStr path = kwpath::Join(folder, name);
        if (QFileInfo(QString::fromStdU16String(path.Text())).isFile())
            files.push_back(std::move(path));
    }
    return files;
}

CKWStr NotTrustedMessage(std::u16string_view folder) {
    CKWStr message = Text(u"Trust_Not_Trusted");
    message += u" ";
    message += folder;
    message += u". ";
    message += WithFolder(u"Trust_How_To", folder).View();
    return message;
}

bool DecideAtOpen(std::u16string_view folder, std::u16string_view project) {
    const CKWStr canonical = CanonicalFolder(folder);
    if (IsTrusted(folder))
        return true;
    if (!KWMainWindowInSight() || CKWOutsideLine::Running()) {
        // Posted: a project named on the command line opens before the console shows the log.
        Post(KWHostSock(), u"KWAddCmdLog", NotTrustedMessage(folder).c_str());
        return false;
    }
    const std::vector<CKWStr> files = StartupMacroFiles(folder, project);
    if (files.empty() || Declined().contains(canonical.Text()))
        return false;
    CKWStr message = WithFolder(u"Trust_Question_Open", folder);
    for (const CKWStr& file : files) {
        message += u"\n    ";
        message += file.View();
    }
    message += u"\n\n";
    message += Text(u"Trust_Question_Only_Known").View();
    if (AskToTrust(message))
        return Trust(folder);
    Declined().insert(canonical.Text());
    return false;
}

bool AllowAction(std::u16string_view folder, const char16_t* action) {
    if (IsTrusted(folder))
        return true;
    if (!KWMainWindowInSight() || CKWOutsideLine::Running())
        return false;
    CKWStr message = Text(action);
    message += u" ";
    message += WithFolder(u"Trust_Question_Action", folder).View();
    message += u"\n\n";
    message += Text(u"Trust_Question_Only_Known").View();
    return AskToTrust(message) && Trust(folder);
}

bool CurrentProjectTrusted() {
    const CKWStr folder = CurrentFolder();
    return folder.IsEmpty() || IsTrusted(folder.View());
}

void ShowCurrentTrust() {
    const CKWStr folder = CurrentFolder();
    CKWStr line(u"/SetText,trust,");
    if (!folder.IsEmpty())
        line += Text(IsTrusted(folder.View()) ? u"Trust_Status_Trusted" : u"Trust_Status_Untrusted").View();
    SendAsHost(u"KWStatusBar", line.c_str());
}

} // namespace kwtrust
