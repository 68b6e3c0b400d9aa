// The project manager's current project: the id that the bus is pointed at follows it.
#include "support/ProjectFixture.h"

namespace {

using ProjectManager = ProjectFixture;

TEST_F(ProjectManager, CurrentProjectIdFollowsTheCurrentProject) {
    CKWProjectManager& manager = CKWProjectManager::Instance();
    EXPECT_EQ(manager.CurrentProjectId(), project->projectId);
    CKWProjectRecord* second = manager.CreateSkeleton(CKWStr(u"Second"), CKWStr(u"/work/second"), CKWStr(u"KM32"));
    ASSERT_NE(second, nullptr);
    EXPECT_GT(second->projectId, project->projectId); // ids only grow
    manager.MakeCurrent(*second);
    EXPECT_EQ(manager.CurrentProjectId(), second->projectId);
    EXPECT_EQ(manager.Find(0), second);
    EXPECT_EQ(db.GetStr(db.Root(KWRoot::Proj), u"CurProj").Text(), u"Second");
    manager.Remove(second->projectId);
    EXPECT_EQ(manager.CurrentProjectId(), 0);
    EXPECT_EQ(manager.Find(0), nullptr);
}

} // namespace
