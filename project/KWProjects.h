// The project operations: create, open, save, change and close, with their notifications in their fixed
// order, the close query and the staged close. The command KWProject reads its forms and calls these;
// the host's staged close (KWMainPost) calls the stage functions.
//
// Every operation answers a KWProjectResult: done, or -10 with the dictionary name of the message
// (empty when a question or a component refused).
#pragma once

#include "KWProjectManager.h"

#include "core/KWReturnCodes.h"
#include "core/KWStr.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

struct KWProjectResult {
    int32_t code = kKWDone;
    CKWStr message; // a dictionary name
    CKWStr subject; // what the message is about (a file), shown after it; may be empty

    static KWProjectResult Failed(const char16_t* message, CKWStr subject = {}) {
        return {kKWRefused, CKWStr(message), std::move(subject)};
    }
    static KWProjectResult Refused() { return {kKWRefused, {}, {}}; }
    bool Done() const { return code >= 0; }
};

struct KWCreateRequest {
    CKWStr name;
    CKWStr folder; // empty: the current project folder, else the user folder + "/project"
    CKWStr series;
    CKWStr templateName;
    CKWStr makefile; // "/Makefile=": a makefile the build component makes for the project
    bool overwrite = false;
    bool noConflictCheck = false;
    bool freshFolder = false; // set by Create: the folder held nothing, so all it will hold is the studio's
};

class CKWProjects {
public:
    // How a project file is opened: alone, into the group, again, or on behalf of the group.
    enum class OpenMode { Open, Add, Reopen, AttachDBOpen, AttachDBInit, Create, CreateAdd };

    static CKWProjects& Instance();

    // /Create and /CreateAdd: the checks, a new group for /Create, the project from its template (the
    // skeleton while no template is found), opened and saved.
    KWProjectResult Create(const KWCreateRequest& request, bool intoGroup);
    // The checks of Create, a missing folder made after the user agreed: "true", "overwrite" (code 1),
    // the message (-10), or "false" (-10) when the user declined.
    KWProjectResult CreateCheck(const KWCreateRequest& request, CKWStr& answer);
    // /CreateSkeleton: the database part only; answers the project triple.
    KWProjectResult CreateSkeleton(const KWCreateRequest& request, CKWStr& triple);
    // /Open (the close query and a new group first, or the group the file was last saved in) and /Add.
    // With saveGroup the new group of a project opened alone is saved automatically.
    KWProjectResult Open(const CKWStr& file, OpenMode mode, bool saveGroup = false);
    // The project file a line names: slashes as written here, relative to the current project's folder.
    static CKWStr ProjectFilePath(const CKWStr& given);
    KWProjectResult Reopen(const CKWStr& name);
    // /AttachDBOpen and /AttachDBInit: a project whose key the group loaded into \DB_Proj.
    KWProjectResult Attach(const CKWStr& name, OpenMode mode);
    KWProjectResult Save(const CKWStr& name);
    // The project saved under newName into folder (empty: its own). The project file or per-user file of
    // another project there is replaced only with overwrite.
    KWProjectResult SaveAs(const CKWStr& name, const CKWStr& newName, const CKWStr& folder, bool overwrite);
    KWProjectResult Change(const CKWStr& name);
    // /Close and /Remove: one project by name, or every project when name is empty.
    KWProjectResult Close(const CKWStr& name, bool remove, bool deleteFiles);

    // The close query: asks to save modified projects, then (unless the user declined that or askGroup
    // is false) about a modified group. False when the user cancelled or a save failed.
    bool QueryClose(bool askGroup = true);
    // New group: the question about a modified group, every project closed (the caller ran the close
    // query), the group emptied with folder as its folder.
    KWProjectResult NewGroup(const CKWStr& folder);
    // Every project closed through the staged close; the close query is the caller's.
    KWProjectResult CloseAll();
    // Every open project's per-user settings file written.
    void WriteUserFiles();
    // Whether any open project is marked modified, and their names joined by ", ".
    bool AnyModified() const;
    CKWStr ModifiedNames() const;
    // A close that asks nobody keeps the edits: each modified project is written beside its file as
    // "<name>.kwp5.recovered" ("-2" ... when taken), its own file untouched. Per modified project, its
    // name and the copy's path (empty when none could be written).
    std::vector<std::pair<CKWStr, CKWStr>> WriteRecoveryCopies() const;
    // Asks KWNotifyCloseQueryProject of every open project: whether a component refused.
    bool ComponentsRefuseClose() const;

    // "<name>,<project file>" per open project, in database order, joined by line feeds.
    CKWStr List() const;
    // The current-project text: name, project file, id, series.
    CKWStr CurrentText() const;
    CKWStr FolderOf(const CKWStr& name) const;
    // While a close waits for the staged close, forms that change projects are refused.
    bool Closing() const { return m_waitingClose; }

    // The stages of the staged close, for one project by name or all in database order.
    void PreCloseStage(const CKWStr& name);
    void PauseCloseStage(const CKWStr& name);
    void CloseStage(const CKWStr& name);

    // The open project of that name (as written); nullptr when none is.
    CKWProjectRecord* RecordNamed(const CKWStr& name) const;

private:
    // Broadcasts notification with the project triple, the project's id as request id.
    static int32_t NotifyProject(const char16_t* notification, const CKWProjectRecord& record);
    // Opens file, loaded into scratch already unless creating.
    KWProjectResult OpenFile(const CKWStr& file, OpenMode mode, const KWCreateRequest* create,
                             std::optional<int32_t> scratch);
    // What the checks of Create ask: nothing, only about a missing folder (made on Yes), or that and
    // about replacing an existing file.
    enum class CreateQuestions { None, Folder, All };
    KWProjectResult CheckCreate(const KWCreateRequest& request, CreateQuestions ask, CKWStr& file, bool& overwriting);
    // Open step 1: the project's linked group opened in its place; nothing when it has none.
    std::optional<KWProjectResult> OpenLinkedGroup(const CKWStr& file);
    // After a create: a group nobody saved, or a temporary one, written automatically in the project's
    // folder (unless it has one), so that it is named as after an open; the user's own group is left
    // for the user to save.
    KWProjectResult SaveTemporaryGroup(const CKWStr& projectFolder);
    void Initialise(CKWProjectRecord& record, OpenMode mode, const KWCreateRequest* create);
    void FinishOpen(CKWProjectRecord& record);
    KWProjectResult SaveRecord(CKWProjectRecord& record);
    // Makes record current (none: empties the current values); oldTriple names the project that was
    // current when it is gone already.
    void MakeCurrent(const CKWProjectRecord* record, bool notify, std::optional<CKWStr> oldTriple = std::nullopt);
    KWProjectResult CloseProjects(const std::vector<int32_t>& projectIds, bool all, bool remove, bool deleteFiles);
    void DeleteKeys(const CKWStr& name);
    void WriteUserFile(const CKWProjectRecord& record);
    std::vector<int32_t> ProjectsNamed(const CKWStr& name) const;

    bool m_waitingClose = false;
    bool m_closeDone = false;
};
