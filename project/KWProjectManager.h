// The project manager: one record per open project, in opening order, with the project's keys and its
// path macro list; project ids from a counter that only grows; one re-entrant lock over the records
// (handlers nest through the bus, so the same thread may take it again).
#pragma once

#include "KWEncodingRecords.h"
#include "KWSourceFileList.h"

#include "core/KWStr.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CKWSock;

struct KWPathMacroEntry {
    CKWStr name; // "$(Name)", compared as whole text
    CKWStr path;
};

struct CKWProjectRecord {
    int32_t projectId = 0;
    int32_t projectKey = 0; // \DB_Proj\<name>
    int32_t makeEnvKey = 0, srcFileListKey = 0, makeFileListKey = 0, pathMacroKey = 0, searchPathKey = 0;
    std::vector<KWPathMacroEntry> pathMacros; // user macros first, then the built-ins, then /AddDirect ones
    std::vector<CKWStr> searchPath; // the folders of "SPath", in search order
    KWSourceFileList sourceFiles;
    KWEncodingRecords encodings;
    // False for a skeleton never saved: no file under its name is its own yet, so closing it writes and
    // deletes none.
    bool ownsFiles = true;
};

class CKWProjectManager {
public:
    static CKWProjectManager& Instance();

    std::recursive_mutex& Lock() { return m_lock; }
    int32_t NextProjectId() { return ++m_lastProjectId; }
    // Later ids lie above id (a stored id taken into service).
    void RaiseProjectIds(int32_t id) { m_lastProjectId = std::max(m_lastProjectId, id); }

    // Builds the record of the project whose key is in \DB_Proj: its sub-keys (made when missing), the
    // stored path macros and the built-in ones, and the default folder groups it lacks.
    CKWProjectRecord* AddRecord(int32_t projectKey, int32_t projectId);
    // The database part of a new project (project key with "ProjName", "ProjDir", "ProjId",
    // "ProjSeries", and its settings key in \DB_Dft) and its record; no files, no notifications.
    CKWProjectRecord* CreateSkeleton(const CKWStr& name, const CKWStr& folder, const CKWStr& series);
    // The current project: its id here and the values of \DB_Proj that name it.
    void MakeCurrent(const CKWProjectRecord& record);
    int32_t CurrentProjectId() const { return m_currentProjectId; }
    // Tells the bus the address of the current project id (it may read it there), as sender.
    void TellBusWhereTheCurrentIdLives(CKWSock* sender) const;
    // The record of projectId; 0 or less: the current project's.
    CKWProjectRecord* Find(int32_t projectId);
    void Remove(int32_t projectId);
    // No project is current.
    void ClearCurrent() { m_currentProjectId = 0; }
    void Clear();
    const std::vector<std::unique_ptr<CKWProjectRecord>>& Records() const { return m_records; }
    // Reads the path macro list again: the stored user macros, then the built-ins.
    void LoadPathMacros(CKWProjectRecord& record);

    CKWStr NameOf(const CKWProjectRecord& record) const;
    // "<name>,<id>,<key>": how notifications name a project.
    CKWStr Triple(const CKWProjectRecord& record) const;
    // The project's key in one of the per-project roots (\DB_Dft, \DB_View, ...), 0 when missing.
    int32_t TopIn(int root, int32_t projectId);

    // Folder groups every project gets when its record is built: (group, well-known folder).
    void AddDefaultFolderGroup(const CKWStr& group, const CKWStr& folder);

    // Offers "GetCurrentDBProjTop", "GetCurrentDBDftTop", "GetCurrentDBViewTop", "GetCurrentDBReadTop",
    // "GetCurrentDBWriteTop", "GetCurrentProjName" and "GetCurrentProjId".
    static void RegisterCallbacks();

private:
    std::recursive_mutex m_lock;
    int32_t m_lastProjectId = 0;
    int32_t m_currentProjectId = 0; // 0: no project is current
    std::vector<std::unique_ptr<CKWProjectRecord>> m_records;
    std::vector<std::pair<CKWStr, CKWStr>> m_defaultFolderGroups;
};
