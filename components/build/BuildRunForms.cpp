// The builds: Build, Rebuild, Clean and Compile start make and return; KWBuildFunc asks about the
// build running or the last one. Nothing here waits for make but /Wait, which keeps the loop running.
#include "BuildSock.h"

#include "BuildArguments.h"
#include "BuildProject.h"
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

#include <QDir>
#include <QFileInfo>

using namespace kwbuild;

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }

QString ToQ(const CKWStr& text) { return QString::fromStdU16String(text.Text()); }

} // namespace

bool CBuildSock::Building() const { return m_run != nullptr && m_run->Running(); }

void CBuildSock::Cancel() {
    m_queue.clear();
    if (m_run)
        m_run->Cancel();
}

int32_t CBuildSock::Compile(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    // "<file>[,<folder>]": the file's object alone, named as the makefile names it.
    const CKWTokenList tokens(std::u16string(arguments).c_str(), 0, u',');
    const QString file = QString::fromStdU16String(WordAt(tokens, 0)), folder = QString::fromStdU16String(WordAt(tokens, 1));
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectKey == 0 || file.isEmpty()) {
        result = Message(projectKey == 0 ? u"Build_No_Project" : u"Build_Missing_Name");
        return kKWRefused;
    }
    const QString projectFolder = QString::fromStdString(ProjectFolder(projectKey));
    const QString base = QDir::isAbsolutePath(folder) ? folder : projectFolder;
    const QString absolute = QDir::cleanPath(QDir(base).absoluteFilePath(file));
    return StartBuild(projectId, {QString::fromStdString(ObjectOf(SourceForm(projectFolder.toStdString(), absolute.toStdString())))}, result);
}

int32_t CBuildSock::BuildFunc(std::u16string_view arguments, CKWStr& result, int32_t projectId) {
    const std::u16string form = FormOf(arguments);
    const CBuildRun* last = m_run ? m_run.get() : m_ended.get();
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
        // Names in make's output are relative to the folder make ran in: the project's the request names
        // (the Build window names the one whose output the line is in), else the last build's.
        const QString folder = projectId > 0 ? QString::fromStdString(ProjectFolder(ProjectKeyOf(projectId)))
                               : last != nullptr ? last->Folder() : QString();
        KWBuildMessage message;
        if (!CBuildRun::ParseMessage(line, folder, message)) {
            result = Message(u"Build_No_Place", line.toStdU16String());
            return kKWRefused;
        }
        result = CKWStr(QStringLiteral("%1,%2").arg(message.file).arg(message.line).toStdU16String());
        return kKWDone;
    }
    result = Message(u"Build_Unknown_Form", TrimBlanks(arguments));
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
    for (int i = 0; i < tokens.Count(); ++i)
        if (const int32_t id = ProjectIdNamed(tokens.GetToken(i)); id != 0)
            m_queue.push_back(id);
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
        result = Message(message);
        return kKWRefused;
    };
    if (Building())
        return refuse(u"Build_Running");
    if (Db().GetInt(Db().Root(KWRoot::App), u"InhibitThread", 0) == 1)
        return refuse(u"Build_Inhibited");
    projectId = ResolvedProjectId(projectId);
    const int32_t projectKey = ProjectKeyOf(projectId);
    if (projectId == 0 || projectKey == 0)
        return refuse(u"Build_No_Project");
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

    const QString path = QString::fromStdString(makefile->path);
    m_ended = std::move(m_run); // an ended run not yet put aside
    m_run = std::make_unique<CBuildRun>(QString::fromStdString(makefile->projectFolder), path, makeArguments);
    m_run->onLines = [this](const QStringList& lines) { Output(lines); };
    m_run->onEnd = [this](CBuildRun::End end) {
        const char16_t* word = end == CBuildRun::End::Succeeded ? u"Succeeded" : end == CBuildRun::End::Failed ? u"Failed" : u"Cancelled";
        const char16_t* summary = end == CBuildRun::End::Succeeded ? u"Build_Succeeded" : end == CBuildRun::End::Failed ? u"Build_Failed" : u"Build_Cancelled";
        Output({QStringLiteral("---------- %1 (%2 errors, %3 warnings) ----------")
                    .arg(ToQ(Message(summary)))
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
        m_lastEnd = notice;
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
    Output({QStringLiteral("---------- Make Start : %1 in %2 ----------").arg(QFileInfo(path).fileName(), ToQ(name))});
    m_run->Start();
    return kKWDone;
}

// Each batch of lines as one request, lines separated by CR LF, as the build window reads them.
void CBuildSock::Output(const QStringList& lines) {
    CKWStr text(u"BuildWin,");
    text += lines.join(QStringLiteral("\r\n")).toStdU16String();
    Send(this, u"KWListViewAddStr", text.c_str());
}
