#include "BuildSock.h"

#include "BuildRun.h"
#include "MakefileText.h"

#include "core/KWBusClient.h"
#include "core/KWFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWCallbacks.h"
#include "services/KWEventLoop.h"
#include "services/KWInstallFolder.h"
#include "services/KWStrDic.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>

#include <vector>

namespace {

enum Command : int32_t { kMakefile = 0x7900, kBuildSet, kBuildFunc, kBuild, kRebuild, kClean, kCompile, kCloseAllThread };

const CKWDBAccess& Db() { return KWDatabase(); }

// "/ProjId=<n>" anywhere in the text, blanks allowed around "="; nothing when absent or no number.
std::optional<int32_t> ProjIdOption(std::u16string_view text) {
    const std::u16string lower = ToLowerAscii(text);
    const std::size_t at = lower.find(u"/projid");
    if (at == std::u16string::npos)
        return std::nullopt;
    std::u16string_view rest = std::u16string_view(lower).substr(at + 7);
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != u'=')
        return std::nullopt;
    rest = TrimBlanks(rest.substr(1));
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= u'0' && rest[digits] <= u'9')
        ++digits;
    if (digits == 0)
        return std::nullopt;
    return ParseWholeNumber(std::u16string(rest.substr(0, digits)).c_str(), 10, 0);
}

// The first word of the text (the form), lower case.
std::u16string FormOf(std::u16string_view text) {
    const std::size_t comma = text.find(u',');
    return ToLowerAscii(TrimBlanks(text.substr(0, comma)));
}

std::string Utf8(const CKWStr& text) { return text.ToUtf8(); }

std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = name.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z' && extension != ".S")
            c = char(c - 'A' + 'a');
    return extension;
}

// The core flags of a series from the installation's KWBuildSeries.ini ("<series>:<flags>").
std::string CpuFlagsOf(const CKWStr& series) {
    std::string text;
    ReadWholeFile(Utf8(InstallFolder()) + "conf/KWBuildSeries.ini", text, 1 << 20);
    const std::string wanted = Utf8(series);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t colon = line.find(':');
        if (line.empty() || line.front() == '#' || colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        if (EqualsNoCase(CKWStr::FromUtf8(name).c_str(), CKWStr::FromUtf8(wanted).c_str()))
            return line.substr(colon + 1);
    }
    return "-mcpu=cortex-m3 -mthumb";
}

// The key of the project's current makefile entry (CurMakeFileID, else the first); 0 when none.
int32_t CurrentMakefile(int32_t list) {
    const int32_t current = Db().GetInt(list, u"CurMakeFileID", 0);
    if (current != 0 && Db().GetParentKeyId(current) == list)
        return current;
    const std::vector<int32_t> entries = Db().GetKeyIdList(list);
    return entries.empty() ? 0 : entries.front();
}

// A makefile entry for the file, made current; its key.
int32_t AddMakefile(int32_t projectKey, int32_t list, const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? Utf8(Db().GetStr(projectKey, u"ProjDir")) : file.substr(0, slash);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    const std::string program = name.substr(0, name.rfind('.'));
    int32_t number = 1;
    while (Db().GetKeyIdByName(list, CKWStr(number).c_str()) != 0)
        ++number;
    const int32_t entry = Db().GetKeyIdByName(list, CKWStr(number).c_str(), true);
    Db().SetValue(entry, u"MakeFileName", CKWStr::FromUtf8(name).c_str());
    Db().SetValue(entry, u"MakeFilePath", CKWStr::FromUtf8(folder).c_str());
    Db().SetValue(entry, u"ExFileName", CKWStr::FromUtf8(program + ".elf").c_str());
    Db().SetValue(entry, u"ExFilePath", CKWStr::FromUtf8(folder + "/" + kKWBuildFolder).c_str());
    Db().SetValue(entry, u"MakeFileType", u"Make");
    Db().SetInt(list, u"CurMakeFileID", entry);
    Db().SetInt(list, u"CurMakefileKey", entry);
    return entry;
}

std::vector<std::string> Lines(const CKWStr& text) {
    std::vector<std::string> lines;
    ForEachLine(text.View(), [&](std::u16string_view line) {
        if (!TrimBlanks(line).empty())
            lines.push_back(CKWStr(TrimBlanks(line)).ToUtf8());
    });
    return lines;
}

} // namespace

CBuildSock::CBuildSock() : CKWSock(u"KWBuild") {}

CBuildSock::~CBuildSock() = default;

void CBuildSock::Attach() {
    RegisterCommand(this, u"KWMakefile",
                    u"KWMakefile {/Lock | /Unlock | /Gen | /GetMakefileName} [,/ProjId=<id>]\nKWMakefile /Create,\"<file>\"",
                    kKWCommandNumberBase + uint32_t(kMakefile), 1, u"KWBuild");
    RegisterCommand(this, u"KWBuildSet",
                    u"KWBuildSet /GetLIBFILES\nKWBuildSet /SetLIBFILES,\"<files, one per line>\"\nKWBuildSet /IsNoMake\n"
                    u"KWBuildSet /GetMakeFileInfo,/ProjId=<id>,<value>\nKWBuildSet /IsUserMakeTool",
                    kKWCommandNumberBase + uint32_t(kBuildSet), 1, u"KWBuild");
    RegisterCommand(this, u"KWBuildFunc",
                    u"KWBuildFunc /IsBuilding => true | false\nKWBuildFunc /Wait\nKWBuildFunc /GetBuildErr\nKWBuildFunc /LogJump,<line> => "
                    u"<file>,<line>\nKWBuildFunc /GetLog\nKWBuildFunc /CloseAllThread",
                    kKWCommandNumberBase + uint32_t(kBuildFunc), 1, u"KWBuild");
    RegisterCommand(this, u"Build", u"Build [/ProjId=<id>]\nBuild /ESC", kKWCommandNumberBase + uint32_t(kBuild), 1, u"KWBuild");
    RegisterCommand(this, u"Rebuild", u"Rebuild [/ProjId=<id>]", kKWCommandNumberBase + uint32_t(kRebuild), 1, u"KWBuild");
    RegisterCommand(this, u"Clean", u"Clean [/ProjId=<id>]", kKWCommandNumberBase + uint32_t(kClean), 1, u"KWBuild");
    RegisterCommand(this, u"Compile", u"Compile <file>[,<folder>][,/ProjId=<id>]", kKWCommandNumberBase + uint32_t(kCompile), 1,
                    u"KWBuild");
    OfferNotification(this, u"KWNotifyBuildEnd", u"KWNotifyBuildEnd <project>,<id>,<key>,{Succeeded | Failed | Cancelled},<errors>,<warnings>",
                      0, u"KWBuild");
    SubscribeNotification(this, u"KWNotifyCloseAllThread", uint32_t(kCloseAllThread));
}

void CBuildSock::Detach() {
    if (m_run)
        m_run->Cancel();
    m_run.reset(); // a run still going is ended here
}

bool CBuildSock::Building() const { return m_run != nullptr && m_run->Running(); }

int32_t CBuildSock::Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    result.Clear();
    const std::u16string_view text = arguments != nullptr ? arguments : u"";
    const int32_t project = ProjIdOption(text).value_or(projectId);
    switch (number) {
    case kMakefile: return Makefile(text, result, project);
    case kBuildSet: return BuildSet(text, result, project);
    case kBuildFunc: return BuildFunc(text, result, project);
    case kBuild:
        if (FormOf(text) == u"/esc") {
            m_queue.clear();
            if (m_run)
                m_run->Cancel();
            return kKWDone;
        }
        if (FormOf(text) == u"/all")
            return BuildAll(result);
        return StartBuild(project, {QStringLiteral("all")}, result);
    case kRebuild: return StartBuild(project, {QStringLiteral("-B"), QStringLiteral("all")}, result);
    case kClean: return StartBuild(project, {QStringLiteral("clean")}, result);
    case kCompile: {
        // "<file>[,<folder>]": the file's object alone, named as the makefile names it.
        const CKWTokenList tokens(std::u16string(text).c_str(), 0, u',');
        const auto word = [&](int i) {
            std::u16string token(TrimBlanks(tokens.GetToken(i)));
            if (const std::size_t option = ToLowerAscii(token).find(u"/projid"); option != std::u16string::npos)
                token = std::u16string(TrimBlanks(std::u16string_view(token).substr(0, option)));
            return QString::fromStdU16String(token);
        };
        const QString file = word(0), folder = word(1);
        const int32_t projectKey = Db().ProjectTop(u"GetCurrentDBProjTop", project);
        const QString projectFolder = QString::fromStdU16String(Db().GetStr(projectKey, u"ProjDir").Text());
        if (file.isEmpty() || projectKey == 0)
            return kKWRefused;
        const QString base = QDir::isAbsolutePath(folder) ? folder : projectFolder;
        const QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(file));
        return StartBuild(project, {QString::fromStdString(ObjectOf(SourceForm(projectFolder.toStdString(), absolute.toStdString())))},
                          result);
    }
    case kCloseAllThread:
        m_queue.clear();
        if (m_run)
            m_run->Cancel();
        return kKWDone;
    default: return kKWUnknown;
    }
}

int32_t CBuildSock::Makefile(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const int32_t projectKey = Db().ProjectTop(u"GetCurrentDBProjTop", projectId);
    if (projectKey == 0)
        return kKWRefused;
    ProjectState& state = m_projects[projectKey];
    const std::u16string form = FormOf(arguments);
    if (form == u"/lock") {
        state.locked = true;
        return kKWDone;
    }
    if (form == u"/unlock") {
        state.locked = false;
        return kKWDone;
    }
    if (form == u"/gen") {
        if (state.locked) {
            state.stale = true;
            return kKWDone;
        }
        state.stale = true;
        return WriteMakefile(projectId, &result) ? kKWDone : kKWRefused;
    }
    const int32_t list = Db().GetKeyIdByName(Db().GetKeyIdByName(projectKey, u"MakeEnv", true), u"MakeFileList", true);
    if (form == u"/create") {
        const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
        const std::string file = CKWStr(TrimBlanks(tokens.GetToken(1))).ToUtf8();
        if (file.empty())
            return kKWRefused;
        AddMakefile(projectKey, list, file.front() == '/' ? file : Utf8(Db().GetStr(projectKey, u"ProjDir")) + "/" + file);
        state.stale = true;
        return kKWDone;
    }
    // The words after the form that are not options, quotes taken away; and /Name= or /MakefileName=.
    const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
    std::vector<std::u16string> words;
    std::u16string named;
    for (int i = 1; i < tokens.Count(); ++i) {
        const std::u16string_view word = TrimBlanks(tokens.GetToken(i));
        const std::u16string lower = ToLowerAscii(word);
        if (lower.starts_with(u"/name=") || lower.starts_with(u"/makefilename="))
            named = std::u16string(TrimBlanks(word.substr(word.find(u'=') + 1)));
        else if (!word.empty() && !(word.front() == u'/' && word.substr(1).find(u'/') == std::u16string_view::npos))
            words.emplace_back(word); // options are "/<word>"; an absolute path has more slashes
    }
    const auto entryNamed = [&](std::u16string_view name) {
        for (const int32_t entry : Db().GetKeyIdList(list))
            if (SameTextNoCase(Db().GetStr(entry, u"MakeFileName").View(), name))
                return entry;
        return 0;
    };
    if (form == u"/getmakefilename") {
        const int32_t entry = named.empty() ? CurrentMakefile(list) : entryNamed(named);
        if (entry != 0)
            result = Db().GetStr(entry, u"MakeFileName");
        return kKWDone;
    }
    if (form == u"/add") {
        if (words.empty())
            return kKWRefused;
        const std::string file = CKWStr(words.front()).ToUtf8();
        const int32_t current = CurrentMakefile(list);
        AddMakefile(projectKey, list, file.front() == '/' ? file : Utf8(Db().GetStr(projectKey, u"ProjDir")) + "/" + file);
        if (current != 0) { // the one added is current only when it is the first
            Db().SetInt(list, u"CurMakeFileID", current);
            Db().SetInt(list, u"CurMakefileKey", current);
        }
        return kKWDone;
    }
    if (form == u"/setcurrent") {
        const int32_t entry = entryNamed(named.empty() && !words.empty() ? words.front() : named);
        if (entry == 0)
            return kKWRefused;
        Db().SetInt(list, u"CurMakeFileID", entry);
        Db().SetInt(list, u"CurMakefileKey", entry);
        state.stale = true;
        return kKWDone;
    }
    if (form == u"/delete") {
        const int32_t entry = entryNamed(words.empty() ? named : words.front());
        if (entry == 0)
            return kKWRefused;
        const bool current = CurrentMakefile(list) == entry;
        Db().DeleteKey(entry);
        if (current) {
            const int32_t next = CurrentMakefile(list);
            Db().SetInt(list, u"CurMakeFileID", next);
            Db().SetInt(list, u"CurMakefileKey", next);
        }
        return kKWDone;
    }
    if (form == u"/rename") {
        // "<old>","<new>": the entry, and its file when there is one; an existing file is never replaced.
        const int32_t entry = words.size() == 2 ? entryNamed(words[0]) : 0;
        if (entry == 0 || words[1].empty() || words[1].find(u'/') != std::u16string::npos || entryNamed(words[1]) != 0)
            return kKWRefused;
        const std::string folder = Utf8(Db().GetStr(entry, u"MakeFilePath"));
        const std::string from = folder + "/" + Utf8(Db().GetStr(entry, u"MakeFileName"));
        const std::string to = folder + "/" + CKWStr(words[1]).ToUtf8();
        if (QFileInfo::exists(QString::fromStdString(from)) && !MoveFileNoReplace(from, to)) {
            result = CKWStr::FromUtf8("The makefile could not be renamed: " + to);
            return kKWRefused;
        }
        Db().SetValue(entry, u"MakeFileName", CKWStr(words[1]).c_str());
        return kKWDone;
    }
    if (form == u"/duplicate") {
        const int32_t entry = entryNamed(named.empty() && !words.empty() ? words.front() : named);
        if (entry == 0)
            return kKWRefused;
        const std::string name = Utf8(Db().GetStr(entry, u"MakeFileName"));
        const std::string base = name.substr(0, name.rfind('.'));
        int copy = 2;
        while (entryNamed(CKWStr::FromUtf8(base + "_" + std::to_string(copy) + ".mak").View()) != 0)
            ++copy;
        const int32_t current = CurrentMakefile(list);
        const int32_t twin = AddMakefile(projectKey, list, Utf8(Db().GetStr(entry, u"MakeFilePath")) + "/" + base + "_" + std::to_string(copy) + ".mak");
        Db().SetValue(twin, u"ExFileName", Db().GetStr(entry, u"ExFileName").c_str());
        Db().SetInt(list, u"CurMakeFileID", current);
        Db().SetInt(list, u"CurMakefileKey", current);
        return kKWDone;
    }
    return kKWRefused;
}

std::optional<std::string> CBuildSock::WriteMakefile(int32_t projectId, CKWStr* why) {
    const int32_t projectKey = Db().ProjectTop(u"GetCurrentDBProjTop", projectId);
    if (projectKey == 0)
        return std::nullopt;
    const std::string folder = Utf8(Db().GetStr(projectKey, u"ProjDir"));
    const int32_t makeEnv = Db().GetKeyIdByName(projectKey, u"MakeEnv", true);
    const int32_t list = Db().GetKeyIdByName(makeEnv, u"MakeFileList", true);
    int32_t entry = CurrentMakefile(list);
    if (entry == 0)
        entry = AddMakefile(projectKey, list, folder + "/" + Utf8(Db().GetStr(projectKey, u"ProjName")) + ".mak");

    KWMakefileInput input;
    const std::string exe = Utf8(Db().GetStr(entry, u"ExFileName"));
    input.program = exe.substr(0, exe.rfind('.'));
    input.cpuFlags = CpuFlagsOf(Db().GetStr(projectKey, u"ProjSeries"));
    CKWStr targets;
    SendForResult(this, u"KWPrjSrcFile", u"/ListBuildTgt,/F", &targets, projectId);
    for (const std::string& absolute : Lines(targets)) {
        const std::string name = SourceForm(folder, absolute);
        const std::string extension = ExtensionOf(name);
        const bool source = extension == ".c" || extension == ".s" || extension == ".S" || extension == ".asm";
        if ((source || extension == ".ld") && !MakeCanName(name)) {
            // One such name would break the whole makefile: nothing is built until it is renamed.
            if (why != nullptr)
                *why = CKWStr::FromUtf8("This file name cannot be built with make: " + absolute);
            return std::nullopt;
        }
        if (source)
            input.sources.push_back(name);
        else if (extension == ".ld" && input.linkerScript.empty())
            input.linkerScript = name;
    }
    const int32_t settings = Db().GetKeyIdByName(makeEnv, u"BuildSet");
    for (const std::string& library : Lines(Db().GetStr(settings, u"LIBFILES")))
        input.libraries.push_back(library);
    input.includeDirs.push_back(".");

    input.makefile = Utf8(Db().GetStr(entry, u"MakeFileName"));
    const std::string makeFolder = Utf8(Db().GetStr(entry, u"MakeFilePath"));
    const std::string path = makeFolder + "/" + input.makefile;
    // The makefile and the flags the objects depend on, each written only when its text changes.
    for (const auto& [file, text] : {std::pair{path, MakefileText(input)}, {makeFolder + "/" + kKWFlagsFile, FlagsText(input)}}) {
        std::string old;
        if (ReadWholeFile(file, old, 16 << 20) && old == text)
            continue;
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
        if (!ReplaceFile(file, text)) {
            if (why != nullptr)
                *why = CKWStr::FromUtf8("The makefile could not be written: " + file);
            return std::nullopt;
        }
    }
    m_projects[projectKey].stale = false;
    return path;
}

int32_t CBuildSock::BuildSet(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const int32_t projectKey = Db().ProjectTop(u"GetCurrentDBProjTop", projectId);
    const std::u16string form = FormOf(arguments);
    if (form == u"/isusermaketool") {
        result = u"false";
        return kKWDone;
    }
    if (form == u"/getbuiltinccpath") {
        // A folder of ours whose Bin, Include and Lib lead to the tool chain Debian installs.
        QString base = QString::fromStdU16String(Db().GetAppStr(u"MyAppDataDir").Text());
        if (base.isEmpty())
            base = QDir::homePath();
        const QString folder = QDir(base).filePath(QStringLiteral("toolchain/arm-none-eabi"));
        QDir().mkpath(folder);
        for (const auto& [name, target] : {std::pair{QStringLiteral("Bin"), QStringLiteral("/usr/bin")},
                                          {QStringLiteral("Include"), QStringLiteral("/usr/lib/arm-none-eabi/include")},
                                          {QStringLiteral("Lib"), QStringLiteral("/usr/lib/arm-none-eabi/lib")}}) {
            const QString link = QDir(folder).filePath(name);
            if (QFileInfo(link).symLinkTarget() != target) {
                QFile::remove(link);
                QFile::link(target, link);
            }
        }
        result = CKWStr(folder.toStdU16String());
        return kKWDone;
    }
    if (form == u"/getccversion") {
        // The compiler's first line ("arm-none-eabi-gcc (...) 12.2.1 ..."); empty when it is missing.
        QProcess compiler;
        compiler.start(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("--version")});
        if (compiler.waitForFinished(5000) && compiler.exitCode() == 0)
            result = CKWStr(QString::fromUtf8(compiler.readAllStandardOutput()).section(u'\n', 0, 0).toStdU16String());
        return kKWDone;
    }
    if (projectKey == 0)
        return kKWRefused;
    const int32_t makeEnv = Db().GetKeyIdByName(projectKey, u"MakeEnv", true);
    if (form == u"/getlibfiles") {
        result = Db().GetStr(Db().GetKeyIdByName(makeEnv, u"BuildSet"), u"LIBFILES");
        return kKWDone;
    }
    if (form == u"/setlibfiles") {
        const std::size_t comma = arguments.find(u',');
        const std::u16string_view list = comma == std::u16string_view::npos ? std::u16string_view() : WithoutQuotes(TrimBlanks(arguments.substr(comma + 1)));
        Db().SetValue(Db().GetKeyIdByName(makeEnv, u"BuildSet", true), u"LIBFILES", CKWStr(list).c_str());
        m_projects[projectKey].stale = true;
        return kKWDone;
    }
    if (form == u"/isnomake")
        return kKWDone;
    if (form == u"/getmakefileinfo") {
        const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
        const std::u16string_view value = TrimBlanks(tokens.GetToken(tokens.Count() - 1));
        const int32_t entry = CurrentMakefile(Db().GetKeyIdByName(makeEnv, u"MakeFileList"));
        if (entry != 0 && !value.empty() && value.front() != u'/')
            result = Db().GetStr(entry, std::u16string(value).c_str());
        return kKWDone;
    }
    return kKWRefused;
}

int32_t CBuildSock::BuildFunc(std::u16string_view arguments, CKWStr& result, int32_t) {
    const std::u16string form = FormOf(arguments);
    const CBuildRun* last = m_run ? m_run.get() : m_ended.get();
    if (form == u"/isbuilding") {
        result = Building() ? u"true" : u"false";
        return Building() ? 1 : 0;
    }
    if (form == u"/wait") {
        // The component may be taken off the bus while the loop waits; a build-all list is waited for whole.
        KWEventLoop().WaitUntil([this, alive = std::weak_ptr<bool>(m_alive)] { return alive.expired() || (!Building() && m_queue.empty()); });
        return kKWDone;
    }
    if (form == u"/closeallthread") {
        if (m_run)
            m_run->Cancel();
        return kKWDone;
    }
    if (form == u"/getlog") {
        if (last != nullptr)
            result = CKWStr(last->Log().join(u'\n').toStdU16String());
        return kKWDone;
    }
    if (form == u"/getbuilderr") {
        if (last == nullptr)
            return kKWDone;
        QStringList lines;
        for (const KWBuildMessage& message : last->Messages()) {
            QString description = message.description;
            description.replace(u'"', QStringLiteral("\"\""));
            lines << QStringLiteral("%1,\"%2\",%3,%4").arg(message.kind, description, message.file).arg(message.line);
        }
        result = CKWStr(lines.join(u'\n').toStdU16String());
        return kKWDone;
    }
    if (form == u"/logjump") {
        const std::size_t comma = arguments.find(u',');
        const QString line = QString::fromStdU16String(std::u16string(comma == std::u16string_view::npos ? u"" : arguments.substr(comma + 1)));
        const QString folder = last != nullptr ? last->Folder() : QString();
        KWBuildMessage message;
        if (!CBuildRun::ParseMessage(line, folder, message))
            return kKWRefused;
        result = CKWStr(QStringLiteral("%1,%2").arg(message.file).arg(message.line).toStdU16String());
        return kKWDone;
    }
    return kKWRefused;
}

// The group's build-all list, one project after another; a cancel ends the rest.
int32_t CBuildSock::BuildAll(CKWStr& result) {
    if (Building())
        return StartBuild(0, {}, result); // refused with its message
    CKWStr names;
    SendForResult(this, u"KWProjectGroup", u"/GetBuildAllProjectList", &names);
    m_queue.clear();
    const CKWTokenList tokens(names.c_str(), 0, u',');
    for (int i = 0; i < tokens.Count(); ++i) {
        // The id whose project key is the named project's.
        const int32_t key = Db().GetKeyIdByName(Db().Root(KWRoot::Proj), tokens.GetToken(i));
        for (int32_t id = 1; key != 0 && id <= 4096; ++id)
            if (Db().ProjectTop(u"GetCurrentDBProjTop", id) == key) {
                m_queue.push_back(id);
                break;
            }
    }
    return NextOfAll(result);
}

int32_t CBuildSock::NextOfAll(CKWStr& result) {
    while (!m_queue.empty()) {
        const int32_t id = m_queue.front();
        m_queue.pop_front();
        if (StartBuild(id, {QStringLiteral("all")}, result) == kKWDone)
            return kKWDone;
    }
    return kKWDone;
}

int32_t CBuildSock::StartBuild(int32_t projectId, const QStringList& makeArguments, CKWStr& result) {
    const auto refuse = [&](const char16_t* message) {
        result = CKWStrDic::Instance().Translate(message);
        return kKWRefused;
    };
    if (Building())
        return refuse(u"Build_Running");
    if (Db().GetInt(Db().Root(KWRoot::App), u"InhibitThread", 0) == 1)
        return refuse(u"Build_Inhibited");
    if (projectId <= 0)
        if (const auto current = Db().Callback<KWGetCurrentProjIdProc>(u"GetCurrentProjId"))
            projectId = current();
    const int32_t projectKey = Db().ProjectTop(u"GetCurrentDBProjTop", projectId);
    if (projectKey == 0)
        return refuse(u"Build_No_Project");
    CKWStr why;
    const std::optional<std::string> makefile = WriteMakefile(projectId, &why);
    if (!makefile) {
        result = why;
        return kKWRefused;
    }
    const CKWStr name = Db().GetStr(projectKey, u"ProjName");
    m_triple = name;
    m_triple += u",";
    m_triple.AppendInt(projectId);
    m_triple += u",";
    m_triple.AppendInt(projectKey);

    const QString path = QString::fromStdString(*makefile);
    m_ended = std::move(m_run); // an ended run not yet put aside
    m_run = std::make_unique<CBuildRun>(QFileInfo(path).absolutePath(), QFileInfo(path).fileName(), makeArguments);
    m_run->onLines = [this](const QStringList& lines) { Output(lines); };
    m_run->onEnd = [this](CBuildRun::End end) {
        const char16_t* word = end == CBuildRun::End::Succeeded ? u"Succeeded" : end == CBuildRun::End::Failed ? u"Failed" : u"Cancelled";
        const char16_t* summary = end == CBuildRun::End::Succeeded ? u"Build_Succeeded" : end == CBuildRun::End::Failed ? u"Build_Failed" : u"Build_Cancelled";
        Output({QStringLiteral("---------- %1 (%2 errors, %3 warnings) ----------")
                    .arg(QString::fromStdU16String(CKWStrDic::Instance().Translate(summary).Text()))
                    .arg(m_run->Errors())
                    .arg(m_run->Warnings())});
        CKWStr notice = m_triple;
        notice += u",";
        notice += word;
        notice += u",";
        notice.AppendInt(m_run->Errors());
        notice += u",";
        notice.AppendInt(m_run->Warnings());
        // The run stays (for /GetBuildErr and /GetLog) until the next build puts it aside.
        Post(this, u"KWNotifyBuildEnd", notice.c_str());
        if (end == CBuildRun::End::Cancelled)
            m_queue.clear();
        else if (!m_queue.empty())
            // The next project of the list, once this run's signal has returned.
            KWEventLoop().PostTask([this, alive = std::weak_ptr<bool>(m_alive)] {
                CKWStr ignored;
                if (!alive.expired() && !Building())
                    NextOfAll(ignored);
            });
    };
    Send(this, u"KWListViewClearLine", u"BuildWin");
    Send(this, u"KWShowListView", u"BuildWin");
    Output({QStringLiteral("---------- Make Start : %1 in %2 ----------").arg(QFileInfo(path).fileName(), QString::fromStdU16String(name.Text()))});
    m_run->Start();
    return kKWDone;
}

// Each batch of lines as one request, lines separated by CR LF, as the build window reads them.
void CBuildSock::Output(const QStringList& lines) {
    CKWStr text(u"BuildWin,");
    text += lines.join(QStringLiteral("\r\n")).toStdU16String();
    Send(this, u"KWListViewAddStr", text.c_str());
}
