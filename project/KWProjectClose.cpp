// Closing projects: the close query, the close of one project or all through the staged close (whose
// stages run on the host's timers while the close waits in a nested loop), and /Remove.
#include "KWProjects.h"

#include "KWProjectFiles.h"
#include "KWProjectGroup.h"
#include "ProjectGroup.h"
#include "ProjectQuestions.h"

#include "core/KWConfinedFile.h"
#include "core/KWFile.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"
#include "services/KWHostSock.h"
#include "services/KWMessagePump.h"

#include <unistd.h>

#include <string>

namespace {

const CKWDBAccess& Db() { return KWDatabase(); }
CKWProjectManager& Manager() { return CKWProjectManager::Instance(); }

// The open projects a stage works on: the named one, or every one in database order.
std::vector<CKWProjectRecord*> StageProjects(const CKWStr& name) {
    std::vector<CKWProjectRecord*> projects;
    for (const int32_t key : Db().GetKeyIdList(Db().Root(KWRoot::Proj)))
        for (const auto& record : Manager().Records())
            if (record->projectKey == key && (name.IsEmpty() || Equals(Manager().NameOf(*record).c_str(), name.c_str())))
                projects.push_back(record.get());
    return projects;
}

} // namespace

CKWStr CKWProjects::ModifiedNames() const {
    CKWStr names;
    for (const auto& record : Manager().Records()) {
        if (!Db().GetModFlag(record->projectKey))
            continue;
        if (!names.IsEmpty())
            names += u", ";
        names += Manager().NameOf(*record).View();
    }
    return names;
}

std::vector<std::pair<CKWStr, CKWStr>> CKWProjects::WriteRecoveryCopies() const {
    std::vector<std::pair<CKWStr, CKWStr>> copies;
    for (const auto& record : Manager().Records()) {
        if (!Db().GetModFlag(record->projectKey))
            continue;
        const CKWStr name = Manager().NameOf(*record);
        const CKWStr folder = Db().GetStr(record->projectKey, u"ProjDir");
        // A new name beside the project file, earlier copies kept; written as the studio's own files of a
        // project are: inside its folder, never through a link.
        const std::string copy = FreeRecoveryName(kwproject::ProjectFile(folder.View(), name.View()).ToUtf8());
        const bool written = !copy.empty() && ConfinedWriteFailure(folder.ToUtf8(), copy).empty() &&
                             Db().SaveXMLFile(record->projectKey, CKWStr::FromUtf8(copy).c_str());
        copies.emplace_back(name, written ? CKWStr::FromUtf8(copy) : CKWStr());
    }
    return copies;
}

bool CKWProjects::ComponentsRefuseClose() const {
    for (const auto& record : Manager().Records())
        if (NotifyProject(u"KWNotifyCloseQueryProject", *record) > 0)
            return true;
    return false;
}

bool CKWProjects::QueryClose(bool askGroup) {
    if (AnyModified()) {
        switch (AskProjectQuestion(u"Project_modified_do_you_save_project", true)) {
        case KWAnswer::Cancel: return false;
        case KWAnswer::No: return true; // the group is not asked about either
        case KWAnswer::Yes: break;
        }
        for (const auto& record : Manager().Records())
            if (Db().GetModFlag(record->projectKey) && !SaveRecord(*record).Done())
                return false; // the file could not be written: nothing is closed unsaved
    }
    return !askGroup || CKWProjectGroup::Instance().QuerySave(false);
}

KWProjectResult CKWProjects::CloseAll() {
    if (Manager().Records().empty())
        return {};
    return CloseProjects(ProjectsNamed({}), true, false, false);
}

void CKWProjects::WriteUserFiles() {
    for (const auto& record : Manager().Records())
        WriteUserFile(*record);
}

KWProjectResult CKWProjects::Close(const CKWStr& name, bool remove, bool deleteFiles) {
    if (m_waitingClose)
        return KWProjectResult::Refused();
    const std::vector<int32_t> ids = ProjectsNamed(name);
    if (!name.IsEmpty() && ids.empty())
        return KWProjectResult::Failed(u"Specified_Project_Not_Exists");
    if (!QueryClose())
        return KWProjectResult::Refused();
    return CloseProjects(ids, name.IsEmpty(), remove, deleteFiles);
}

KWProjectResult CKWProjects::CloseProjects(const std::vector<int32_t>& projectIds, bool all, bool remove,
                                           bool deleteFiles) {
    SendAsHost(u"KWNotifyCloseAllThread", u"");
    // Every closing project is asked; one component's refusal keeps them all open.
    for (const int32_t id : projectIds)
        if (const CKWProjectRecord* record = Manager().Find(id);
            record != nullptr && NotifyProject(u"KWNotifyCloseQueryProject", *record) > 0)
            return KWProjectResult::Refused();
    CKWStr stage(u"/PreCloseProject");
    if (!all && !projectIds.empty()) {
        stage += u",";
        stage += Manager().NameOf(*Manager().Find(projectIds.front())).View();
    }
    m_closeDone = false;
    m_waitingClose = true;
    if (SendAsHost(u"KWMainPost", stage.c_str()) >= 0) {
        const CKWMessagePump::Nested waiting;
        KWEventLoop().WaitUntil([this] { return m_closeDone; });
    }
    m_waitingClose = false;
    const CKWProjectRecord* current = Manager().Find(0);
    const CKWStr closedCurrent = current != nullptr ? Manager().Triple(*current) : CKWStr(u",0,0");
    for (const int32_t id : projectIds) {
        const CKWProjectRecord* record = Manager().Find(id);
        if (record == nullptr)
            continue;
        const CKWStr name = Manager().NameOf(*record);
        const CKWStr folder = Db().GetStr(record->projectKey, u"ProjDir");
        if (!m_closeDone)
            WriteUserFile(*record); // the stages did not run: the settings are kept all the same
        if (deleteFiles && record->ownsFiles) {
            unlink(kwproject::ProjectFile(folder.View(), name.View()).ToUtf8().c_str());
            unlink(kwproject::UserFile(folder.View(), name.View()).ToUtf8().c_str());
        }
        if (remove)
            kwgroup::RemoveProject(name);
        Manager().Remove(id);
        DeleteKeys(name);
    }
    const auto& left = Manager().Records();
    MakeCurrent(left.empty() ? nullptr : left.front().get(), !left.empty(), closedCurrent);
    SendAsHost(u"KWNotifyCloseAllProject", u"");
    return {};
}

// A closed project leaves no key in any of the five roots: a settings key left behind would double the
// settings at the next open.
void CKWProjects::DeleteKeys(const CKWStr& name) {
    for (const KWRoot root : {KWRoot::Proj, KWRoot::Dft, KWRoot::View, KWRoot::Read, KWRoot::Write})
        if (const int32_t key = Db().GetKeyIdByName(Db().Root(root), name.c_str()); key != 0)
            Db().DeleteKey(key);
}

void CKWProjects::PreCloseStage(const CKWStr& name) {
    for (const CKWProjectRecord* record : StageProjects(name))
        NotifyProject(u"KWNotifyPreCloseProject", *record);
}

void CKWProjects::PauseCloseStage(const CKWStr& name) {
    for (const CKWProjectRecord* record : StageProjects(name))
        NotifyProject(u"KWNotifyPauseCloseProject", *record);
}

// Every closing project's per-user file is written after its notification; then the waiting close
// goes on.
void CKWProjects::CloseStage(const CKWStr& name) {
    for (const CKWProjectRecord* record : StageProjects(name)) {
        NotifyProject(u"KWNotifyCloseProject", *record);
        WriteUserFile(*record);
    }
    m_closeDone = true;
}
