// A host fixture with a project "Demo" in /work/demo made current through the project manager, with
// the default folder groups "FilePath" (the project folder) and "Tools" (Bin), on the installation and
// user folders /opt/kw/ and /home/u/KW/.
#pragma once

#include "support/HostFixture.h"

#include "project/KWProjectManager.h"

class ProjectFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        SetApp(u"InstallPath", u"/opt/kw/");
        SetApp(u"UserDir", u"/home/u/KW/");
        CKWProjectManager& manager = CKWProjectManager::Instance();
        manager.AddDefaultFolderGroup(CKWStr(u"FilePath"), CKWStr(u"Project"));
        manager.AddDefaultFolderGroup(CKWStr(u"Tools"), CKWStr(u"Bin"));
        CKWProjectManager::RegisterCallbacks();
        project = manager.CreateSkeleton(CKWStr(u"Demo"), CKWStr(u"/work/demo"), CKWStr(u"KM16"));
        ASSERT_NE(project, nullptr);
        manager.MakeCurrent(*project);
    }
    void TearDown() override {
        CKWProjectManager::Instance().Clear();
        HostFixture::TearDown();
    }
    // A command line sent for the project.
    KWRunResult RunFor(const char16_t* line) { return Run(line, project->projectId); }

    CKWProjectRecord* project = nullptr;
};
