#include "KWSupportLog.h"
#include "KWSupportLogFiles.h"

#include "project/KWProjectFiles.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWFolders.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWMainWindow.h"
#include "services/KWPath.h"
#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWRegistry.h"
#include "services/KWShell.h"
#include "services/KWStrDic.h"

#include "core/KWFile.h"
#include "core/KWText.h"

#include <QDir>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <ctime>

namespace kwsupportlog {
namespace {

bool g_switchedOn = false;

// The message log leaves these out: they run all the time and say nothing about a problem.
constexpr char16_t kCommandFilter[] =
    u"/CmdFilter,KWCHECKTARGET,KWFileEncode,KWMainMenu,KWPathMacro,KWCParse,KWStatusBar,KWFont,KWShortcut,"
    u"KWSetMainTitle,KWStr,KWRegSvcCmd,KWRegNotificationNum,KWRegSvcNotification,KWPrjSrcFile";

const CKWDBAccess& Db() { return KWDatabase(); }

int32_t CurrentProjectTop() { return Db().ProjectTop(u"GetCurrentDBProjTop", 0); }

// "<ProjDir>/<ProjName>.kwp5" of a project key; empty without a name.
CKWStr ProjectFileOf(int32_t projectKey) {
    const CKWStr name = Db().GetStr(projectKey, u"ProjName");
    return name.IsEmpty() ? CKWStr() : kwproject::ProjectFile(Db().GetStr(projectKey, u"ProjDir").View(), name.View());
}

CKWStr ResultOf(const char16_t* command, const char16_t* arguments) {
    CKWStr text;
    if (SendAsHost(command, arguments, &text) < 0)
        text.Clear();
    return text;
}

CKWStr VersionLine() {
    CKWStr version = Db().GetAppStr(u"Ver");
    const CKWStr built = Db().GetAppStr(u"BuildTime");
    if (!built.IsEmpty()) {
        if (!EndsWith(version.c_str(), u" "))
            version += u" ";
        version += u"(";
        version += built.View();
        version += u")";
    }
    return version;
}

CKWStr PostNumber() {
    const CKWStr upid = CKWRegistry::GetString(kKWConfRegistryKey, u"UPID");
    if (upid.IsEmpty())
        return {};
    CKWStr number(u"0x");
    number += ToLowerAscii(upid.View());
    return number;
}

void CommandLog(const CKWStr& line) { SendAsHost(u"KWAddCmdLog", line.c_str()); }

// The folder when it is usable: made 0700 when missing, set to 0700 when it was there. A link, anything
// but a folder, or a folder of another user is refused with a line in the command log, so that nothing
// is deleted or written through it. The folder is checked and its mode set through one descriptor
// opened without following a link, so what was checked is what is changed.
std::optional<CKWStr> UsableFolder() {
    const CKWStr folder = Folder();
    const std::string path = folder.ToUtf8();
    // Without a desktop folder the name alone would be taken in the current folder.
    const bool placed = kwpath::IsAbsolute(folder.View()) && QDir().mkpath(ToQString(DesktopFolder()));
    if (placed)
        ::mkdir(path.c_str(), 0700); // the mode of a folder made now; one that was there is checked below
    const int fd = placed ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    struct stat info {};
    const bool usable = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
                        ::fchmod(fd, 0700) == 0;
    if (fd >= 0)
        ::close(fd);
    if (usable)
        return folder;
    CKWStr line = CKWStrDic::Instance().Translate(u"SupportLog_Folder_Refused");
    line += u": ";
    line += folder.View();
    CommandLog(line);
    return std::nullopt;
}

// Makes the regular file at path readable by its owner alone; a link there is left as it is.
void MakePrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        ::fchmod(fd, 0600);
    ::close(fd);
}

// Deletes the regular files directly in folder; links, folders and whatever is below them stay.
void EmptyFolder(const CKWStr& folder) {
    const QDir dir(ToQString(folder));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        const std::string path = dir.filePath(name).toStdString();
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
}

// Writes content as folder/name with mode 0600, replacing a file there; a link of that name is removed
// first, so that nothing outside the folder is written. The folder is 0700, so nobody else can read the
// file before its mode is set.
bool WriteInto(const CKWStr& folder, const QString& name, std::string_view content) {
    const std::string target = QDir(ToQString(folder)).filePath(name).toStdString();
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        ::unlink(target.c_str());
    if (!ReplaceFile(target, content))
        return false;
    MakePrivate(target);
    return true;
}

// Copies the file when it is one of the studio's own (KWSupportLogFiles.h) and no file of its name was
// copied before in this run (the group's failure log and the user's have one name); answers the path
// it copied.
std::optional<CKWStr> CopyInto(const CKWStr& folder, const KWSupportFile& file, std::vector<QString>& names) {
    const std::optional<std::string> own = OwnFile(file);
    std::string content;
    if (!own || !ReadWholeFile(*own, content))
        return std::nullopt; // a file that is not there, or not the studio's, is passed over
    const QString name = QDir(QString::fromStdString(*own)).dirName();
    if (std::find(names.begin(), names.end(), name) != names.end() || !WriteInto(folder, name, content))
        return std::nullopt;
    names.push_back(name);
    return CKWStr::FromUtf8(*own);
}

// The closing message: where the files are, and which files of the user's were copied there.
CKWStr ClosingMessage(const std::vector<CKWStr>& copied) {
    CKWStrDic& dictionary = CKWStrDic::Instance();
    CKWStr message = dictionary.Translate(u"SupportLogDirOutput");
    if (copied.empty())
        return message;
    message += u"\n\n";
    message += dictionary.Translate(u"SupportLog_Copied").View();
    for (const CKWStr& file : copied) {
        message += u"\n";
        message += file.View();
    }
    return message;
}

void ChangeMenuItem(const char16_t* caption, const char16_t* command) {
    CKWStr line(u"/change,HelpUserSupLog,");
    line += CKWStrDic::Instance().Translate(caption).View();
    line += u",";
    line += command;
    SendAsHost(u"KWMainMenu", line.c_str());
}

void Notify(const char16_t* form, const CKWStr& folder) {
    CKWStr line(form);
    line += u",\"";
    line += folder.View();
    line += u"\"";
    SendAsHost(u"KWNotifySupportLog", line.c_str());
}

// "Y/M/D h:m:s" as local time, in seconds since 1970.
std::optional<std::time_t> LocalTime(std::u16string_view text) {
    std::tm time{};
    const std::string narrow = CKWStr(text).ToUtf8();
    if (std::sscanf(narrow.c_str(), "%d/%d/%d %d:%d:%d", &time.tm_year, &time.tm_mon, &time.tm_mday, &time.tm_hour,
                    &time.tm_min, &time.tm_sec) != 6)
        return std::nullopt;
    time.tm_year -= 1900;
    time.tm_mon -= 1;
    time.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&time);
    return seconds == std::time_t(-1) ? std::nullopt : std::optional(seconds);
}

// The os-release value of name, its quotes removed.
std::string_view OsReleaseValue(std::string_view text, std::string_view name) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=') {
            line.remove_prefix(name.size() + 1);
            if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
                line = line.substr(1, line.size() - 2);
            return line;
        }
    }
    return {};
}

} // namespace

bool Toggle() {
    g_switchedOn = !g_switchedOn;
    return g_switchedOn;
}

CKWStr Folder() { return kwpath::Join(DesktopFolder().View(), u"KWFiles"); }

void Start() {
    const std::optional<CKWStr> folder = UsableFolder();
    if (!folder)
        return;
    EmptyFolder(*folder);
    SendAsHost(u"KWMsgLog", u"/Fileout,/Desktop,KWFiles/KWCommandLog.txt");
    SendAsHost(u"KWMsgLog", kCommandFilter);
    SendAsHost(u"KWMsgLog", u"/Start");
    ChangeMenuItem(u"StopSupportLog", u"KWSupportLog /Stop");
    Notify(u"/Start", *folder);
}

void Stop() {
    const CKWStr information = InformationText();
    const std::optional<CKWStr> folder = UsableFolder();
    std::vector<CKWStr> copied;
    if (folder) {
        WriteInto(*folder, QStringLiteral("KWInfo.txt"), information.ToUtf8());
        std::vector<QString> names{QStringLiteral("KWInfo.txt"), QStringLiteral("KWCommandLog.txt")};
        for (const KWSupportFile& file : SupportFiles())
            if (std::optional<CKWStr> source = CopyInto(*folder, file, names))
                copied.push_back(std::move(*source));
    }
    ChangeMenuItem(u"StartSupportLog", u"KWSupportLog /Start");
    Notify(u"/Stop", Folder());
    SendAsHost(u"KWMsgLog", u"/Close");
    if (!folder)
        return;
    MakePrivate(QDir(ToQString(*folder)).filePath(QStringLiteral("KWCommandLog.txt")).toStdString());
    if (KWMainWindowInSight())
        KWShell().ShowInFolder(folder->View());
    CKWStr box(u"/INFO,");
    box += KWQuotedArgument(ClosingMessage(copied).View()).View();
    box += u",,OK";
    SendAsHost(u"KWMsgBox", box.c_str());
}

CKWStr InformationText() {
    const int32_t top = CurrentProjectTop();
    CKWStr series = Db().GetStr(top, u"SeriesName");
    if (series.IsEmpty())
        series = Db().GetStr(top, u"ProjSeries");
    const std::pair<const char16_t*, CKWStr> lines[] = {
        {u"OS: ", OperatingSystemName()},
        {u"KW Version: ", VersionLine()},
        {u"KW Lang: ", Db().GetAppStr(u"Lang")},
        {u"Post Number: ", PostNumber()},
        {u"Current Project: ", ProjectFileOf(top)},
        {u"KW Series: ", series},
        {u"CPU Type: ", Db().GetStr(top, u"CpuType")},
        {u"Core Type: ", Db().GetStr(top, u"CoreType")},
        {u"Target Type: ", Db().GetStr(top, u"TargetType")},
        {u"Makefile: ", CurrentMakefile(top)},
        {u"Compiler Version: ", ResultOf(u"KWBuildSet", u"/GetCCVersion")},
        {u"Memory:\n", ResultOf(u"KWWin", u"/Memory")},
        {u"KW Install Dir: ", InstallFolder()},
        {u"Project Group: ", GroupFile()},
    };
    CKWStr text;
    for (const auto& [label, value] : lines) {
        if (!text.IsEmpty())
            text += u"\n";
        text += label;
        text += value.View();
    }
    for (const int32_t project : Db().GetKeyIdList(Db().Root(KWRoot::Proj))) {
        text += u"\nProject: ";
        text += ProjectFileOf(project).View();
    }
    return text;
}

CKWStr OperatingSystemName(std::string_view osRelease, std::string_view kernelRelease) {
    std::string name(OsReleaseValue(osRelease, "PRETTY_NAME"));
    if (!kernelRelease.empty()) {
        if (!name.empty())
            name += ' ';
        name += "(Linux ";
        name += kernelRelease;
        name += ')';
    }
    return CKWStr::FromUtf8(name);
}

CKWStr OperatingSystemName() {
    std::string osRelease;
    if (!ReadWholeFile("/etc/os-release", osRelease, 64 * 1024))
        ReadWholeFile("/usr/lib/os-release", osRelease, 64 * 1024);
    struct utsname system {};
    const bool known = ::uname(&system) == 0;
    return OperatingSystemName(osRelease, known ? std::string_view(system.release) : std::string_view());
}

std::optional<CKWStr> PatchList(std::u16string_view productInstalledAt, const std::vector<KWInstalledUpdate>& updates) {
    const std::optional<std::time_t> installed = LocalTime(productInstalledAt);
    if (!installed || updates.empty())
        return std::nullopt;
    CKWStr list(u"Patch List\n");
    int listed = 0;
    for (const auto& [name, time] : updates) {
        if (static_cast<uint32_t>(*installed) >= time)
            continue;
        if (!EndsWith(list.c_str(), u"\n"))
            list += u"\n";
        CKWStr entry;
        entry.Format(u" %d: ", ++listed);
        list += entry.View();
        list += name.View();
    }
    return list;
}

std::optional<CKWStr> PatchList() {
    const CKWStr installed = CKWRegistry::GetString(kKWConfRegistryKey, u"IntallDateTime");
    std::vector<KWInstalledUpdate> updates;
    for (CKWStr& name : CKWRegistry::SubKeyNames(kKWInstalledUpdatesRegistryKey)) {
        CKWStr key(kKWInstalledUpdatesRegistryKey);
        key += u"\\";
        key += name.View();
        const std::string text = CKWRegistry::GetString(key.c_str(), u"InstallDateTime").ToUtf8();
        uint32_t time = 0;
        std::from_chars(text.data(), text.data() + text.size(), time);
        updates.emplace_back(std::move(name), time);
    }
    return PatchList(installed.View(), updates);
}

} // namespace kwsupportlog
