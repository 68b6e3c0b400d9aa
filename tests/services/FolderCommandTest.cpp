// KWFolder through the bus, on a project made with the project manager.
#include "support/ProjectFixture.h"

#include "services/KWFolders.h"

#include <string>

namespace {

using Folders = ProjectFixture;

// Folder names match in any case, so "bin" gives /opt/kw/Bin. With no argument the answer is the
// project folder, an unknown name answers empty text, and an unknown form answers -1.
TEST_F(Folders, WellKnownFoldersAndGroups) {
    EXPECT_EQ(RunFor(u"KWFolder /GetPath,Install").text, u"/opt/kw");
    EXPECT_EQ(RunFor(u"KWFolder /GetPath,bin").text, u"/opt/kw/Bin");
    EXPECT_EQ(RunFor(u"KWFolder /GetPath").text, u"/work/demo");
    EXPECT_EQ(RunFor(u"KWFolder /GetPath,User").text, u"/home/u/KW");
    EXPECT_EQ(RunFor(u"KWFolder /GetPath,CCLib").text, u"/Lib"); // no build component: the suffix alone
    EXPECT_EQ(RunFor(u"KWFolder /GetPath,Nowhere").text, u"");
    EXPECT_EQ(RunFor(u"KWFolder /Bogus").code, -1);
    // The form without a slash opens the folder through the shell, and the recorded target carries
    // a trailing separator.
    RunFor(u"KWFolder Install");
    EXPECT_EQ(shellCalls->back().target, u"/opt/kw/");

    EXPECT_EQ(RunFor(u"KWFolder /GetFolderGroupList").text, u"FilePath,Tools");
    EXPECT_EQ(RunFor(u"KWFolder /GetFolderGroup,Tools").text, u"/opt/kw/Bin/");
    const int32_t groups = db.GetKeyIdByName(db.GetKeyId(u"\\DB_Dft\\Demo"), u"FolderGroup");
    EXPECT_EQ(db.GetStr(groups, u"Tools").Text(), u"/opt/kw/Bin/"); // resolved once, stored from then on
    // The FilePath group answers the project folder without a trailing separator.
    EXPECT_EQ(RunFor(u"KWFolder /GetFolderGroup,FilePath").text, u"/work/demo");
    RunFor(u"KWFolder /SetFolderGroup,Src,\"/work/demo/src\"");
    EXPECT_EQ(RunFor(u"KWFolder /GetFolderGroup,Src").text, u"/work/demo/src");
    EXPECT_EQ(RunFor(u"KWFolder /GetFolderGroup,Missing").text, u"");
}

// With no project open, FilePath answers the user folder. Once the project-group root holds a Dir
// value, any group name answers that Dir.
TEST_F(Folders, GroupWithoutAProjectIsTheGroupOrUserFolder) {
    CKWProjectManager::Instance().Clear();
    EXPECT_EQ(Run(u"KWFolder /GetFolderGroup,FilePath").text, u"/home/u/KW/");
    db.SetValue(db.Root(KWRoot::ProjGrp), u"Dir", u"/work/group");
    EXPECT_EQ(Run(u"KWFolder /GetFolderGroup,Anything").text, u"/work/group");
}

TEST_F(Folders, DefinitionStringNamesTheInstallationFolders) {
    const std::u16string definition = InstallFolderDefinition().Text();
    // 38 is exactly the length of the expected text, so nothing after the Bin folder is compared
    // here.
    EXPECT_EQ(definition.substr(0, 38), u"$(Install)=/opt/kw/;$(Bin)=/opt/kw/Bin");
    EXPECT_NE(
        definition.find(
            u";$(Doc)=/opt/kw/Doc/;$(Tool)=/opt/kw/Tool/;$(Plugin)=/opt/kw/Plugin/;$(User)=/home/u/KW/;"),
        std::u16string::npos);
    // For Desktop only the name's presence is checked, not its folder.
    EXPECT_NE(definition.find(u";$(Desktop)="), std::u16string::npos);
}

} // namespace
