// CBuildSock ("KWBuild"): the build component. It writes the project's makefile, runs make without
// waiting for it, and serves the settings the host and the project tree ask for:
//
//   KWMakefile /Lock, /Unlock       a per-project flag, not a counter (the host's locks need not
//                                   balance); a /Gen while locked leaves the makefile stale until the
//                                   next /Gen or build
//   KWMakefile /Gen                 the current makefile written from the project's build targets and
//                                   settings, only when its text changes; the first /Gen of a project
//                                   without makefiles makes "<project>.mak"
//   KWMakefile /IsStale             rc 1 "true" when the project changed since its makefile was written,
//                                   else rc 0 "false"
//   KWMakefile /Create,"<file>"     the project's makefile entry for that file, made current
//   KWMakefile /Add, /SetCurrent, /Duplicate, /rename, /Delete: the project tree's makefile entries;
//                                   names compare ignoring case, a second entry of one name and a name
//                                   make cannot take are refused
//   KWMakefile /GetMakefileName[,/Name=<file>]   the current (or that) makefile's name
//   KWBuildSet /GetLIBFILES, /SetLIBFILES,"<list>"   the libraries linked (line feeds between)
//   KWBuildSet /GetDirs             the project's folders, absolute, one per line: the project folder,
//                                   each folder holding a build target, the include folders
//   KWBuildSet /ClearLocalOpt,<file>   the file's own options removed
//   KWBuildSet /IsNoMake[,/MakefileKey=<key>]   rc 0 "0" when the project (with that makefile entry)
//                                   can be built, rc 1 "1" when it cannot: no C or assembly source, an
//                                   entry that is not the project's, or one of type "None" or "Batch"
//   KWBuildSet /GetMakeFileInfo,<value>  a value of the current makefile's entry: MakeFileName,
//                                   MakeFilePath (the folder, absolute), ExFileName, ExFilePath, MakeFileType
//   KWBuildSet /IsUserMakeTool      "false"; /GetBuiltinCCPath: the tool chain's folder; /GetCCVersion:
//                                   the compiler's first line, asked once in the background when the
//                                   component attaches (empty until it has answered, or without one)
//   KWBuildFunc /IsBuilding         rc 1 "true" while a build runs, else rc 0 "false"
//   KWBuildFunc /Wait               returns when the build has ended (the loop keeps running), with
//                                   the last end notice's text ("<project>,<id>,<key>,Succeeded,0,0")
//   KWBuildFunc /GetBuildErr        one line per message of the last build (each project of a Build
//                                   /All): Error|Warning|Info,"<text>",<file>,<line>; a message that
//                                   names no place in a source (the linker's "cannot find -lfoo") has
//                                   an empty file and line 0
//   KWBuildFunc /LogJump,<line>     "<file>,<line>" a line of the output points at, its names read in
//                                   the folder of the request's project (the Build window sends the
//                                   project of the line's build), else of the last build
//   KWBuildFunc /GetLog             the last build's output (each project's of a Build /All);
//                                   /CloseAllThread cancels a build
//   Build [/ProjId=<id>], Rebuild, Clean, Compile <file>[,<folder>]: make in the project folder with
//   the project's makefile, written first; Compile takes a C or assembly build target of the project,
//   named absolute or relative to the folder (itself relative to the project folder). Build /All
//   builds the group's build-all list one project after another in one Build window; Build /ESC
//   cancels. A project without C or assembly sources is not built (Clean still runs); a makefile entry
//   of the kind "None" or "Batch" (the user's own) is neither written nor built: these forms and /Gen
//   answer -10 with why. The output goes
//   to BuildWin, the end to KWNotifyBuildEnd
//   "<project>,<id>,<key>,Succeeded|Failed|Cancelled,<errors>,<warnings>". No build starts while the
//   application's "InhibitThread" is 1 or another build runs; a make that cannot be started ends
//   Failed with the reason in the window.
//   KWGetEnvTxtItem CPU CORE        the core of the project's series ("M3", "M4", "M0")
//   KWSettingDlg_Show CompOpt,,/ProjName=<project>   the project's compiler and linker settings
//   KWSettingDlg_Show CompOpt,,/FileName=<file>,/FileType=<type>,/ProjName=<project>   a file's options
//   KWSettingDlg_Show EnvirSet,,/ProjName=<project>  the make environment; other pages answer -1
//   KWNotifyChangeProjectSrc (subscribed): the project's makefile is stale
//
// The project's settings live under MakeEnv\BuildSet ("Optimize", "Defines", "IncludeDirs",
// "CCOptions", "LDOptions", "LIBFILES"), a file's own options in its source entry ("LocalOpt").
// Every command takes "/ProjId=<id>" anywhere (the request's project, else the current one, without
// it); option words are found inside tokens and may have blanks around "=" ("<file>/ProjId=3"). Bad
// input (a "/ProjId=" that is no id among it) answers -10 with a message and changes nothing.
#pragma once

#include "core/KWSock.h"
#include "core/KWStr.h"

#include <QStringList>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBuildDialogs;
class CBuildRun;
struct KWWrittenMakefile;
namespace kwbuild {
class CToolchainVersion;
}

class CBuildSock : public CKWSock {
public:
    CBuildSock();
    ~CBuildSock() override;

    void Attach() override;
    void Detach() override;
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t projectId,
                    int32_t requesterKey) override;

private:
    struct ProjectState {
        bool locked = false;
        bool stale = false;
    };
    int32_t Makefile(std::u16string_view arguments, CKWStr& result, int32_t projectId);
    int32_t BuildSet(std::u16string_view arguments, CKWStr& result, int32_t projectId);
    int32_t BuildFunc(std::u16string_view arguments, CKWStr& result, int32_t projectId);
    int32_t Compile(std::u16string_view arguments, CKWStr& result, int32_t projectId);
    int32_t EnvTxtItem(std::u16string_view arguments, CKWStr& result, int32_t projectId);
    // The makefile of the project written when changed; nothing, with why, when it cannot be.
    std::optional<KWWrittenMakefile> WriteMakefile(int32_t projectId, CKWStr& why);
    void MarkStale(int32_t projectKey) { m_projects[projectKey].stale = true; }
    // Build, Rebuild and Clean: make with the arguments, when the text names nothing but the project.
    int32_t MakeForm(std::u16string_view arguments, int32_t projectId, const QStringList& makeArguments, CKWStr& result);
    // Why no build may start now (one runs, the application holds them back); null when one may.
    const char16_t* Refusal() const;
    // Starts make with the arguments for the project; -10 with a message when it cannot. A build of
    // its own clears the Build window; one of a build-all list adds to it.
    int32_t StartBuild(int32_t projectId, const QStringList& makeArguments, CKWStr& result, bool ofList = false);
    // A new build's start: the last build's runs put aside, the Build window cleared and shown.
    void BeginBuild();
    int32_t BuildAll(CKWStr& result);
    // Starts the next project of the build-all list that can start; one that cannot says why in the
    // Build window. False, with the last why, when none could.
    bool NextOfAll(CKWStr& why);
    void Cancel();
    void Output(const QStringList& lines);
    // Stop Build can be picked only while make runs: enabled when a run starts, greyed when the last ends.
    void StopItemFollows(bool building);
    bool SaveOpenDocuments(CKWStr& why);
    bool Building() const;
    // The run going or the last one; null before the first build.
    const CBuildRun* LastRun() const { return m_runs.empty() ? nullptr : m_runs.back().get(); }

    struct Queued {
        int32_t projectId;
        CKWStr name;
    };

    std::map<int32_t, ProjectState> m_projects; // by project key
    // The last build's runs, kept for their messages and logs until the next: one, or one per project
    // of a build-all list. The last may be running.
    std::vector<std::unique_ptr<CBuildRun>> m_runs;
    std::vector<std::unique_ptr<CBuildRun>> m_retired; // the build before, never freed under its own signal
    std::deque<Queued> m_queue;                        // the projects of a build-all list still to build
    CKWStr m_triple;                   // "<name>,<id>,<key>" of the project being built
    CKWStr m_lastEnd;                  // the last build's end notice
    std::unique_ptr<kwbuild::CToolchainVersion> m_toolchain; // asked once, from Attach
    std::unique_ptr<CBuildDialogs> m_dialogs;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // gone with the component
};
