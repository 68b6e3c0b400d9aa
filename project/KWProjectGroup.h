// The project group's operations: open, create, save (by the user or automatically), close, the
// per-user settings file, group information, the build-all list and /SaveAll. The group's state in the
// database and its project list are ProjectGroup.h's; KWProjectGroup reads its forms and calls these.
// Every operation answers a KWProjectResult, as the project operations do.
#pragma once

#include "KWGroupSettings.h"
#include "KWProjects.h"

#include "core/KWStr.h"

#include <vector>

inline constexpr char16_t kGroupExtension[] = u".kwgrp5";

// What the window side keeps in a group's per-user file: the perspectives' layouts, the two stamps, the
// tool-button image setting and the main window's place. Sections it does not fill are written back
// as they were read.
class IKWGroupLayout {
public:
    virtual ~IKWGroupLayout() = default;
    virtual void Record(KWGroupSettings& settings) = 0;
    virtual void Apply(const KWGroupSettings& settings) = 0;
};

class CKWProjectGroup {
public:
    enum class SaveBy { User, Automatic };

    static CKWProjectGroup& Instance();

    // The file is checked and loaded aside before the open group is touched; then the question, every
    // project closed, the group's projects opened in list order and KWNotifyOpenProjectGroup.
    KWProjectResult Open(const CKWStr& file);
    // A new, empty group written to file (the caller asked about an existing one).
    KWProjectResult Create(const CKWStr& file);
    // The group file and its per-user file taken as the open group's, no project opened.
    KWProjectResult LoadSetting(const CKWStr& file);
    // To file when given (a save as), else to the group's file, else to "Dir"/"Name" ".kwgrp5"; a group
    // without one is named automatically (SaveBy::Automatic) or in the save dialog (SaveBy::User).
    KWProjectResult Save(SaveBy by, const CKWStr& file = {});
    // /SaveNew: the project list emptied, the group written as a new temporary group file.
    KWProjectResult SaveNew();
    // Every project closed and the group emptied (the question and the close query first).
    KWProjectResult Close();
    KWProjectResult SaveAll();

    // The close query's group question for a modified group (YES saves it). When the studio closes, a
    // group the user never saved (temporary, or without a file yet) is not asked about: it is saved
    // automatically as it was made, when changed, and never through a file dialog. False when the user
    // cancelled or the save failed.
    bool QuerySave(bool studioCloses);

    // "<name>,<file>" of the open group.
    CKWStr Describe() const;
    // "ProjName" of every project key, in database order, joined by line feeds.
    CKWStr ProjectNames() const;
    CKWStr Information(const CKWStr& name) const;
    void SetInformation(const CKWStr& name, const CKWStr& text);
    // The build-all list: "MakerOrder" first, then the project list; open, buildable projects only.
    CKWStr BuildAllList() const;
    void SetBuildAllList(const std::vector<CKWStr>& names);

    // A group file named in the file dialog (".kwgrp5" added to a name without extension); empty when
    // cancelled.
    static CKWStr ChooseFile(bool save, const CKWStr& folder, const CKWStr& offered = {});
    // The file name the automatic group file takes in folder: "ProjectGroup<n>.kwgrp5", n the first
    // number no file has taken.
    static CKWStr AutomaticFile(const CKWStr& folder);
    // The per-user settings file of a group file: "<folder>/<name>.<user>.kwgrp5set".
    static CKWStr SettingsFile(const CKWStr& groupFile);

    // A new group starts without per-user state.
    void ForgetSettings();

    void SetLayout(IKWGroupLayout* layout) { m_layout = layout; }
    // What /SaveAll calls to write the user's customisation file; none until the window side sets it.
    void SetCustomizationWriter(bool (*write)()) { m_writeCustomization = write; }

private:
    // Open step 1's question, the projects' close query and the close of every project, with
    // "ProjectGroupInitializing" set meanwhile; false leaves the group as it was.
    KWProjectResult CloseForNewGroup();
    KWProjectResult OpenProjects();
    void ReadSettings(const CKWStr& groupFile);
    bool WriteSettings(const CKWStr& groupFile);
    void Opened(const CKWStr& file);

    std::vector<KWGroupSettings::Named> m_information;
    KWGroupSettings m_read; // the sections as read, written back where no one fills them
    IKWGroupLayout* m_layout = nullptr;
    bool (*m_writeCustomization)() = nullptr;
};
