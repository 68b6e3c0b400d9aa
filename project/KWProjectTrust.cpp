#include "KWProjectTrust.h"

#include "core/KWBusClient.h"
#include "core/KWFile.h"
#include "core/KWShellWord.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWMainWindow.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

namespace kwtrust {

namespace {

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

// The trusted folders live in a file of their own beside the user's registry, one real path a line,
// shared by every studio the user runs: read anew for each question, changed under a lock and replaced
// whole, so that one studio's change is neither lost nor undone by another's.
QString StoreFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromStdU16String(kKWCompanyName) + QStringLiteral("/trusted-folders");
}

std::vector<CKWStr> ReadStore() {
    std::vector<CKWStr> folders;
    std::string text;
    if (!ReadWholeFile(StoreFile().toStdString(), text, 1 << 20))
        return folders;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            folders.push_back(CKWStr::FromUtf8(text.substr(start, end - start)));
        start = end + 1;
    }
    return folders;
}

// Changes the stored list under the store's lock; false when it cannot be written.
bool ChangeStore(const std::function<void(std::vector<CKWStr>&)>& change) {
    const QString file = StoreFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const std::string lockPath = (file + QStringLiteral(".lock")).toStdString();
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock >= 0)
        flock(lock, LOCK_EX);
    std::vector<CKWStr> folders = ReadStore();
    change(folders);
    std::string text;
    for (const CKWStr& folder : folders)
        text += folder.ToUtf8() + "\n";
    const bool written = ReplaceFile(file.toStdString(), text);
    if (lock >= 0)
        close(lock); // releases the lock
    return written;
}

bool Listed(const CKWStr& canonical) {
    if (canonical.IsEmpty())
        return false;
    const std::vector<CKWStr> folders = ReadStore();
    return std::find(folders.begin(), folders.end(), canonical) != folders.end();
}

// A folder another user may change is never trusted, whatever was said of its name: that user could put
// anything there (or make it anew under a trusted name in a shared folder).
// The folders above count too: one that another user may write could have the trusted folder swapped
// for one of theirs, unless its sticky bit keeps each entry to its owner.
bool OnlyOursToChange(const CKWStr& canonical) {
    std::string path = canonical.ToUtf8();
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || (status.st_uid != geteuid() && status.st_uid != 0) ||
        (status.st_mode & S_IWOTH) != 0)
        return false;
    while (path.size() > 1) {
        path = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
        if (stat(path.c_str(), &status) != 0 || (status.st_uid != geteuid() && status.st_uid != 0))
            return false;
        const bool othersMayWrite = (status.st_mode & S_IWOTH) != 0 || ((status.st_mode & S_IWGRP) != 0 && status.st_uid != geteuid());
        if (othersMayWrite && (status.st_mode & S_ISVTX) == 0)
            return false;
    }
    return true;
}

// Folders whose question was answered No in this session: their next open does not ask again.
std::set<std::u16string>& Declined() {
    static std::set<std::u16string> declined;
    return declined;
}

// The question, with the warning every such question ends with, and its "trust this folder" answer;
// true when the user chose it. A box that cannot be shown trusts nothing.
bool AskToTrust(const CKWStr& question) {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return false;
    KWMessageBoxRequest request;
    request.message = question;
    request.message += u"\n\n";
    request.message += Text(u"Trust_Question_Only_Known").View();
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
    return OnlyOursToChange(canonical) && (InInstallation(canonical) || Listed(canonical));
}

bool Trust(std::u16string_view folder) {
    const CKWStr canonical = CanonicalFolder(folder);
    // A name with a line break cannot be kept a line; a folder others may change is never trusted.
    if (canonical.IsEmpty() || canonical.View().find_first_of(u"\n\r") != std::u16string_view::npos || !OnlyOursToChange(canonical))
        return false;
    Declined().erase(canonical.Text());
    if (Listed(canonical))
        return true;
    const bool written = ChangeStore([&](std::vector<CKWStr>& folders) {
        if (std::find(folders.begin(), folders.end(), canonical) == folders.end())
            folders.push_back(canonical);
    });
    ShowCurrentTrust();
    return written;
}

bool Revoke(std::u16string_view folder) {
    // A folder that is gone is forgotten by the name it was remembered under.
    CKWStr canonical = CanonicalFolder(folder);
    if (canonical.IsEmpty())
        canonical = CKWStr(folder);
    if (!Listed(canonical))
        return false;
    ChangeStore([&](std::vector<CKWStr>& folders) { std::erase(folders, canonical); });
    ShowCurrentTrust();
    return true;
}

std::vector<CKWStr> TrustedFolders() { return ReadStore(); }

std::vector<CKWStr> StartupMacroFiles(std::u16string_view folder, std::u16string_view project) {
    std::vector<CKWStr> files;
    if (folder.empty())
        return files;
    std::u16string own = u"KWStartupProject_";
    own += project;
    own += u".mcr";
    for (const std::u16string_view name : {std::u16string_view(u"KWStartupProject.mcr"), std::u16string_view(own)}) {
        CKWStr path = kwpath::Join(folder, name);
        // A macro another user may change runs nothing of ours, even in a trusted folder.
        struct stat status {};
        if (stat(path.ToUtf8().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            (status.st_uid == geteuid() || status.st_uid == 0) && (status.st_mode & S_IWOTH) == 0)
            files.push_back(std::move(path));
    }
    return files;
}

CKWStr NotTrustedMessage(std::u16string_view folder) {
    CKWStr message = Text(u"Trust_Not_Trusted");
    message += u" ";
    message += folder;
    message += u". ";
    // Written as the shell and a command line would take it back, so that copying it is safe: the
    // dictionary's text names the folder twice, first for the shell, then for a command line.
    const std::u16string shellWord = ShellWordIfNeeded(folder);
    const std::u16string lineWord = shellWord == folder ? shellWord : u"\"" + std::u16string(folder) + u"\"";
    std::u16string how = WithFolder(u"Trust_How_To", u"\x01").Text();
    for (const std::u16string* word : {&shellWord, &lineWord})
        if (const std::size_t at = how.find(u'\x01'); at != std::u16string::npos)
            how.replace(at, 1, *word);
    message += how;
    return message;
}

bool DecideAtOpen(std::u16string_view folder, std::u16string_view project) {
    if (IsTrusted(folder))
        return true;
    if (!KWMainWindowInSight() || CKWOutsideLine::Running()) {
        // Posted: a project named on the command line opens before the console shows the log.
        Post(KWHostSock(), u"KWAddCmdLog", NotTrustedMessage(folder).c_str());
        return false;
    }
    const CKWStr canonical = CanonicalFolder(folder);
    const std::vector<CKWStr> files = StartupMacroFiles(folder, project);
    if (files.empty() || Declined().contains(canonical.Text()))
        return false;
    CKWStr message = WithFolder(u"Trust_Question_Open", folder);
    for (const CKWStr& file : files) {
        message += u"\n    ";
        message += file.View();
    }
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
