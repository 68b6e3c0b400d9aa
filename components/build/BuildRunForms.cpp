// The builds: Build, Rebuild, Clean and Compile start make and return; KWBuildFunc asks about the
// build running or the last one. Nothing here waits for make but /Wait, which keeps the loop running.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildProject.h"
#include "BuildMessages.h"
#include "BuildRun.h"
#include "MakefileText.h"
#include "MakefileWriter.h"

#include "core/KWBusClient.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWStrDic.h"

#include <QFileInfo>

#include <algorithm>

using namespace kwbuild;

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

QString ToQ(const CKWStr& text) { return QString::fromStdU16String(text.Text()); }

} // namespace

bool CBuildSock::Building() const { return LastRun() != nullptr && LastRun()->Running(); }

void CBuildSock::Cancel() {
    m_queue.clear();
    if (!m_runs.empty())
        m_runs.back()->Cancel();
}

int32_t CBuildSock::MakeForm(std::u16string_view arguments, int32_t projectId, const QStringList& makeArguments, CKWStr& result) {
    if (!NamesOnlyTheProject(arguments)) {
        result = Message(u"Build_Unknown_Form", TrimBlanks(arguments));
        return kKWRefused;
    }
    return StartBuild(projectId, makeArguments, result);
}

int32_t CBuildSock::Compile(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    // "<file>[,<folder>]": the file's object alone, named as the makefile names it.
    const std::vector<std::u16string> words = Words(arguments, 0);
    const std::u16string file = words.empty() ? std::u16string() : words[0];
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0 || file.empty()) {
        result = Message(projectKey == 0 ? u"Build_No_Project" : u"Build_Missing_Name");
        return kKWRefused;
    }
    const std::string projectFolder = ProjectFolder(projectKey);
    const std::string folder = AbsoluteIn(projectFolder, words.size() > 1 ? CKWStr(words[1]).ToUtf8() : std::string());
    const std::string absolute = AbsoluteIn(folder, CKWStr(file).ToUtf8());
    // Only a file of the project: any other word would reach make as a target or a variable ("X=1").
    if (!FindSource(this, projectId, CKWStr::FromUtf8(absolute).View())) {
        result = Message(u"Build_Unknown_File", file);
        return kKWRefused;
    }
    // A header has no object to make. (A name make cannot take is refused with the makefile.)
    const std::vector<std::string> compiled = CompiledSources(this, projectId);
    if (std::none_of(compiled.begin(), compiled.end(), [&](const std::string& name) { return AbsoluteIn("/", name) == absolute; })) {
        result = Message(u"Build_Not_Compiled", file);
        return kKWRefused;
    }
    return StartBuild(projectId, {QString::fromStdString(ObjectOf(SourceForm(projectFolder, absolute)))}, result);
}

int32_t CBuildSock::BuildFunc(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const std::u16string form = FormOf(arguments);
    const CBuildRun* last = LastRun();
    if (form == u"/isbuilding") {
        result = Building() ? u"true" : u"false";
        return Building() ? 1 : 0;
    }
    if (form == u"/wait") {
        // The component may be taken off the bus while the loop waits; a build-all list is waited for whole.
        const std::weak_ptr<bool> alive = m_alive;
        KWEventLoop().WaitUntil([this, alive] { return alive.expired() || (!Building() && m_queue.empty()); });
        if (!alive.expired())
            result = m_lastEnd; // what the last build's end notice said: a script or the console sees it
        return kKWDone;
    }
    if (form == u"/closeallthread") {
        Cancel();
        return kKWDone;
    }
    if (form == u"/getlog") {
        QStringList log;
        for (const auto& run : m_runs)
            log += run->Log();
        result = CKWStr(log.join(u'\n').toStdU16String());
        return kKWDone;
    }
    if (form == u"/getbuilderr") {
        QStringList lines;
        for (const auto& run : m_runs)
            for (const KWBuildMessage& message : run->Messages()) {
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
        // Names in make's output are relative to the folder make ran in: the project's the request names
        // (the Build window names the one whose output the line is in), else the last build's, else the
        // current project's; never the folder the studio runs in.
        const int32_t projectKey = ProjectKeyOf(projectId);
        if (projectKey == 0 && (projectId > 0 || last == nullptr)) {
            result = Message(u"Build_No_Project");
            return kKWRefused;
        }
        const QString folder = projectId <= 0 && last != nullptr ? last->Folder() : QString::fromStdString(ProjectFolder(projectKey));
        const std::optional<KWBuildMessage> message = ParseBuildMessage(line, folder);
        if (!message || !message->HasPlace()) {
            result = Message(u"Build_No_Place", line.toStdU16String());
            return kKWRefused;
        }
        result = CKWStr(QStringLiteral("%1,%2").arg(message->file).arg(message->line).toStdU16String());
        return kKWDone;
    }
    result = Message(u"Build_Unknown_Form", TrimBlanks(arguments));
    return kKWRefused;
}

const char16_t* CBuildSock::Refusal() const {
    if (Building())
        return u"Build_Running";
    if (Db().GetInt(Db().Root(KWRoot::App), u"InhibitThread", 0) == 1)
        return u"Build_Inhibited";
    return nullptr;
}

void CBuildSock::BeginBuild() {
    m_retired = std::move(m_runs);
    m_runs.clear();
    Send(this, u"KWListViewClearLine", u"BuildWin");
    Send(this, u"KWShowListView", u"BuildWin");
}

// The group's build-all list, one project after another in one Build window; a cancel ends the rest.
int32_t CBuildSock::BuildAll(CKWStr& result) {
    if (const char16_t* refusal = Refusal()) {
        result = Message(refusal);
        return kKWRefused;
    }
    CKWStr names;
    SendForResult(this, u"KWProjectGroup", u"/GetBuildAllProjectList", &names);
    m_queue.clear();
    const CKWTokenList tokens(names.c_str(), 0, u',');
    for (int i = 0; i < tokens.Count(); ++i)
        if (const int32_t id = ProjectIdNamed(tokens.GetToken(i)); id != 0)
            m_queue.push_back({id, CKWStr(TrimBlanks(tokens.GetToken(i)))});
    if (m_queue.empty()) {
        result = Message(u"Build_Empty_List");
        return kKWRefused;
    }
    if (!SaveOpenDocuments(result)) {
        m_queue.clear();
        return kKWRefused;
    }
    BeginBuild();
    return NextOfAll(result) ? kKWDone : kKWRefused;
}

bool CBuildSock::NextOfAll(CKWStr& why) {
    while (!m_queue.empty()) {
        const Queued next = m_queue.front();
        m_queue.pop_front();
        if (StartBuild(next.projectId, {QStringLiteral("all")}, why, true) == kKWDone)
            return true;
        CKWStr line = next.name;
        line += u": ";
        line += why.View();
        Output({ToQ(Message(u"Build_Not_Built", line.View()))});
    }
    return false;
}

int32_t CBuildSock::StartBuild(int32_t projectId, const QStringList& makeArguments, CKWStr& result, bool ofList) {
    const auto refuse = [&](const char16_t* message) {
        result = Message(message);
        return kKWRefused;
    };
    if (const char16_t* refusal = Refusal())
        return refuse(refusal);
    projectId = ResolvedProjectId(projectId);
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectId == 0 || projectKey == 0)
        return refuse(u"Build_No_Project");
    // make runs what the project's makefile, settings and sources say: only for a trusted folder.
    if (SendForResult(this, u"KWProject", u"/Trust,/Check,Build", &result, projectId) < 0) {
        if (!ofList)
            Output({ToQ(result)});
        return kKWRefused;
    }
    // make builds the files as they are on disk: the user's edits are saved first (once for a whole list).
    if (!ofList && !SaveOpenDocuments(result))
        return kKWRefused;
    const std::optional<KWWrittenMakefile> makefile = WriteMakefile(projectId, result);
    if (!makefile)
        return kKWRefused;
    // Linking no object would only tell of a missing main; cleaning such a project still makes sense.
    if (makefile->sources == 0 && makeArguments != QStringList{QStringLiteral("clean")})
        return refuse(u"Build_No_Sources");
    const CKWStr name = Db().GetStr(projectKey, u"ProjName");
    m_triple = name;
    m_triple += u",";
    m_triple.AppendInt(projectId);
    m_triple += u",";
    m_triple.AppendInt(projectKey);

    if (!ofList)
        BeginBuild();
    const QString path = QString::fromStdString(makefile->path);
    m_runs.push_back(std::make_unique<CBuildRun>(QString::fromStdString(makefile->projectFolder), path, makeArguments));
    CBuildRun* run = m_runs.back().get();
    run->onLines = [this](const QStringList& lines) { Output(lines); };
    run->onEnd = [this, run](CBuildRun::End end) {
        const char16_t* word = end == CBuildRun::End::Succeeded ? u"Succeeded" : end == CBuildRun::End::Failed ? u"Failed" : u"Cancelled";
        const char16_t* summary = end == CBuildRun::End::Succeeded ? u"Build_Succeeded" : end == CBuildRun::End::Failed ? u"Build_Failed" : u"Build_Cancelled";
        if (!run->StartError().isEmpty())
            Output({ToQ(Message(u"Build_Make_Not_Started", run->StartError().toStdU16String()))});
        Output({QStringLiteral("---------- %1 (%2 errors, %3 warnings) ----------")
                    .arg(ToQ(Message(summary)))
                    .arg(run->Errors())
                    .arg(run->Warnings())});
        CKWStr notice = m_triple;
        notice += u",";
        notice += word;
        notice += u",";
        notice.AppendInt(run->Errors());
        notice += u",";
        notice.AppendInt(run->Warnings());
        // The run stays (for /GetBuildErr and /GetLog) until the next build puts it aside.
        m_lastEnd = notice;
        Post(this, u"KWNotifyBuildEnd", notice.c_str());
        if (end == CBuildRun::End::Cancelled)
            m_queue.clear();
        if (m_queue.empty())
            StopItemFollows(false);
        else
            // The next project of the list, once this run's signal has returned.
            KWEventLoop().PostTask([this, alive = std::weak_ptr<bool>(m_alive)] {
                CKWStr ignored;
                if (!alive.expired() && !Building() && !NextOfAll(ignored))
                    StopItemFollows(false);
            });
    };
    Output({QStringLiteral("---------- Make Start : %1 in %2 ----------").arg(QFileInfo(path).fileName(), ToQ(name))});
    StopItemFollows(true); // before the start, whose failure may end the run at once
    run->Start();
    return kKWDone;
}

// As one expects of a build, the user's edits are saved before make reads the files; a document that
// cannot be saved stops the build, saying why, rather than building what the disk holds.
bool CBuildSock::SaveOpenDocuments(CKWStr& why) {
    if (!IsCommandServed(u"KWEditor") || SendForResult(this, u"KWEditor", u"/SaveAll", &why) >= 0)
        return true;
    why = Message(u"Build_Not_Saved", why.View());
    Output({ToQ(why)});
    return false;
}

void CBuildSock::StopItemFollows(bool building) {
    Send(this, u"KWMainMenu", building ? u"/enable,BuildStop" : u"/disable,BuildStop");
}

// Each batch of lines as one request, lines separated by CR LF, as the build window reads them.
void CBuildSock::Output(const QStringList& lines) {
    CKWStr text(u"BuildWin,");
    text += lines.join(QStringLiteral("\r\n")).toStdU16String();
    Send(this, u"KWListViewAddStr", text.c_str());
}
