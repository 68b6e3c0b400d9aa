// KWProjectGroup and the group's part of KWProject through the bus: open, create and save with their
// files, automatic groups and links, the build-all list, the close and bad input that changes nothing.
#include "ProjectsFixture.h"

#include "core/KWSettingsFile.h"
#include "project/KWFileHistory.h"
#include "project/KWProjectGroup.h"

#include <sys/resource.h>

#include <csignal>

#include <fstream>
#include <sstream>

namespace {

using namespace projecttest;

std::string ReadText(const std::string& path) {
    std::stringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
}

class Groups : public Projects {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        std::vector<const char16_t*> names = Projects::RecordedCommands();
        names.insert(names.end(), {u"KWBuildSet", u"KWEditor", u"KWAddCmdLog"});
        return names;
    }
    void SetUp() override {
        Projects::SetUp();
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyOpenProjectGroup"));
    }
    void TearDown() override {
        CKWProjectGroup::Instance().SetLayout(nullptr);
        Projects::TearDown();
    }

    std::u16string GroupFile(const char16_t* name, const std::u16string& in = {}) const {
        return (in.empty() ? Folder() : in) + u"/" + name + u".kwgrp5";
    }
    // A group of the named projects, created in the projects folder and saved as name.
    void MakeGroup(const char16_t* name, std::initializer_list<const char16_t*> projects) {
        bool first = true;
        for (const char16_t* project : projects) {
            // Adding to a modified group offers to save it first: not yet.
            Answer(How::Button, u"No(&N)");
            ASSERT_EQ(first ? Create(project).code : Run((u"KWProject /CreateAdd,/Template=Empty," + std::u16string(project)).c_str()).code, 0);
            script->answers.clear();
            first = false;
        }
        ASSERT_EQ(Run((u"KWProjectGroup /SaveAs," + std::u16string(name) + u".kwgrp5").c_str()).code, 0);
    }
    std::u16string ProjectList() { return Run(u"KWProjectGroup /ProjectList").text; }
    std::u16string Links() const {
        return db.GetStr(db.GetKeyId(u"\\DB_Customize\\ProjectGroupLink"), u"Data").Text();
    }
    std::u16string GroupValue(const char16_t* name) const { return db.GetStr(db.Root(KWRoot::ProjGrp), name).Text(); }
};

TEST_F(Groups, SavedGroupOpensItsProjectsInOrderThenTellsTheComponents) {
    MakeGroup(u"Pair", {u"One", u"Two"});
    const std::string file = folder + "/Pair.kwgrp5";
    EXPECT_NE(ReadText(file).find("n=\"File\" t=\"One.kwp5\""), std::string::npos); // relative, no "./"
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"Pair," + GroupFile(u"Pair"));
    EXPECT_EQ(GroupValue(u"TempGrp"), u"0");
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    EXPECT_EQ(ProjectList(), u"");
    Received();

    ASSERT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Pair")).c_str()).code, 0);
    Lines notifications;
    for (const std::u16string& line : Received())
        if (line.starts_with(u"KWNotifyOpenProject ") || line.starts_with(u"KWNotifyInitProject") ||
            line.starts_with(u"KWNotifyPostInitProject") || line.starts_with(u"KWNotifyOpenProjectGroup"))
            notifications.push_back(line.substr(0, line.find(u',')));
    EXPECT_EQ(notifications, (Lines{u"KWNotifyOpenProject One", u"KWNotifyInitProject One", u"KWNotifyPostInitProject One",
                                    u"KWNotifyOpenProject Two", u"KWNotifyInitProject Two", u"KWNotifyPostInitProject Two",
                                    u"KWNotifyOpenProjectGroup Pair"}));
    EXPECT_EQ(ProjectList(), u"One\nTwo");
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"Two"); // current when the group was saved
    EXPECT_EQ(App(u"ProjectGroupInitializing").Text(), u"0");
    EXPECT_FALSE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
    const std::vector<CKWStr> groups = kwhistory::Files(kwhistory::kGroupFiles);
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back().Text(), GroupFile(u"Pair"));
}

// A component that refuses the close keeps the open group as it was.
TEST_F(Groups, RefusedCloseLeavesTheGroupAsItWas) {
    MakeGroup(u"Kept", {u"One"});
    MakeGroup(u"Other", {u"Two"});
    recorder->OnRequest(u"KWNotifyCloseQueryProject", [](const char16_t*, CKWStr&) { return 1; });
    EXPECT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Kept")).c_str()).code, -10);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"Other," + GroupFile(u"Other"));
    EXPECT_EQ(ProjectList(), u"Two");
    EXPECT_EQ(App(u"ProjectGroupInitializing").Text(), u"0");
}

TEST_F(Groups, ProjectsOpenedAloneGetAutomaticGroupsAndComeBackInThem) {
    for (const char16_t* name : {u"Alpha", u"Beta"}) {
        ASSERT_EQ(Create(name).code, 0);
        ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    }
    // Their creation wrote groups of their own: gone and forgotten, these start as projects without one.
    for (const char* group : {"/ProjectGroup1.kwgrp5", "/ProjectGroup2.kwgrp5"})
        ASSERT_TRUE(fs::remove(folder + group));
    db.SetValue(db.GetKeyId(u"\\DB_Customize\\ProjectGroupLink"), u"Data", u"");
    std::ofstream(folder + "/ProjectGroup1.kwgrp5") << "taken";
    ASSERT_EQ(Run((u"KWMainMenuOpenProject \"" + FileOf(u"Alpha") + u"\"").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup2," + GroupFile(u"ProjectGroup2"));
    EXPECT_EQ(GroupValue(u"TempGrp"), u"1");
    ASSERT_EQ(Run((u"KWProject /Open,\"" + FileOf(u"Beta") + u"\",/SaveProjGrp").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup3," + GroupFile(u"ProjectGroup3"));
    EXPECT_EQ(Links(), FileOf(u"Beta") + u"?Beta?" + GroupFile(u"ProjectGroup3") + u"\n" + FileOf(u"Alpha") + u"?Alpha?" +
                           GroupFile(u"ProjectGroup2"));

    // Alpha comes back in its own group, which is not saved again.
    ASSERT_EQ(Run((u"KWProject /Open,\"" + FileOf(u"Alpha") + u"\",/SaveProjGrp").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup2," + GroupFile(u"ProjectGroup2"));
    EXPECT_EQ(Run(u"KWProject /CurProj").text, u"Alpha");
    EXPECT_FALSE(fs::exists(folder + "/ProjectGroup4.kwgrp5"));
    // Its group open already, the project is only made current.
    Received();
    ASSERT_EQ(Run((u"KWProject /Open,\"" + FileOf(u"Alpha") + u"\",/SaveProjGrp").c_str()).code, 0);
    for (const std::u16string& line : Received())
        EXPECT_FALSE(line.starts_with(u"KWNotifyOpenProject") || line.starts_with(u"KWNotifyCloseProject")) << Utf16ToUtf8(line);

    // A linked group file that no longer reads lets the project open alone.
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    std::ofstream(folder + "/ProjectGroup2.kwgrp5", std::ios::trunc) << "junk";
    ASSERT_EQ(Run((u"KWProject /Open,\"" + FileOf(u"Alpha") + u"\",/SaveProjGrp").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup4," + GroupFile(u"ProjectGroup4"));
    EXPECT_EQ(ProjectList(), u"Alpha");

    // A linked group file that is gone is passed over.
    fs::remove(folder + "/ProjectGroup3.kwgrp5");
    ASSERT_EQ(Run((u"KWProject /Open,\"" + FileOf(u"Beta") + u"\",/SaveProjGrp").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup3," + GroupFile(u"ProjectGroup3"));
}

TEST_F(Groups, MissingProjectIsDroppedLoggedAndNotSavedAgain) {
    MakeGroup(u"Three", {u"One", u"Gone", u"Two"});
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    fs::remove(folder + "/Gone.kwp5");
    recorder->records.clear();
    ASSERT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Three")).c_str()).code, 0);
    EXPECT_EQ(ProjectList(), u"One\nTwo");
    int logged = 0;
    for (const auto& record : recorder->records)
        if (record.command == u"KWAddCmdLog") {
            ++logged;
            EXPECT_NE(record.arguments.find(FileOf(u"Gone")), std::u16string::npos);
        }
    EXPECT_EQ(logged, 1);
    ASSERT_EQ(Run(u"KWProjectGroup /Save").code, 0);
    EXPECT_EQ(ReadText(folder + "/Three.kwgrp5").find("Gone"), std::string::npos);
}

// A save as into another folder writes every project file relative to it; the links of the group
// file go in front.
TEST_F(Groups, SaveAsElsewhereRewritesTheProjectFilesAndLinks) {
    MakeGroup(u"Home", {u"One", u"Two"});
    const std::string elsewhere = (home / "elsewhere").string();
    fs::create_directories(elsewhere);
    ASSERT_EQ(Run((u"KWProjectGroup /SaveAs,Moved.kwgrp5,/Path=" + Utf8ToUtf16(elsewhere)).c_str()).code, 0);
    const std::string text = ReadText(elsewhere + "/Moved.kwgrp5");
    EXPECT_NE(text.find("n=\"File\" t=\"../projects/One.kwp5\""), std::string::npos) << text;
    EXPECT_NE(text.find("n=\"File\" t=\"../projects/Two.kwp5\""), std::string::npos);
    const std::u16string moved = Utf8ToUtf16(elsewhere) + u"/Moved.kwgrp5";
    EXPECT_TRUE(Links().starts_with(FileOf(u"One") + u"?One?" + moved + u"\n" + FileOf(u"Two") + u"?Two?" + moved + u"\n"));
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    ASSERT_EQ(Run((u"KWProjectGroup /Open," + moved).c_str()).code, 0);
    EXPECT_EQ(ProjectList(), u"One\nTwo");
}

TEST_F(Groups, BuildAllListsOpenBuildableProjectsInMakerOrder) {
    MakeGroup(u"Build", {u"A", u"B", u"C", u"D"});
    // A, B and C have one makefile each, and the build component finds C's not buildable; D was never
    // built and has none yet, so the build component is asked about the project itself.
    int32_t unbuildable = 0;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        const int32_t makefile = db.GetKeyIdByName(db.GetKeyId((u"\\DB_Proj\\" + std::u16string(name) + u"\\MakeEnv\\MakeFileList").c_str()), u"1", true);
        if (name == std::u16string_view(u"C"))
            unbuildable = makefile;
    }
    recorder->OnRequest(u"KWBuildSet", [&](const char16_t* arguments, CKWStr&) {
        const std::u16string_view asked(arguments);
        return asked == u"/IsNoMake,/MakefileKey=" + Number(unbuildable) || !asked.starts_with(u"/IsNoMake") ? 1 : 0;
    });
    ASSERT_EQ(Run(u"KWProject /Close,B").code, 0);
    recorder->records.clear();
    ASSERT_EQ(Run(u"KWProjectGroup /SetBuildAllProjectList,/Refresh,D,B").code, 0);
    EXPECT_EQ(GroupValue(u"MakerOrder"), u"D,B");
    ASSERT_FALSE(recorder->records.empty());
    EXPECT_EQ(recorder->records.back().command + u" " + recorder->records.back().arguments, u"KWMainMenu /CheckMark");
    EXPECT_EQ(Run(u"KWProjectGroup /GetBuildAllProjectList").text, u"D,A");
}

TEST_F(Groups, InformationAndSettingsSurviveTheGroupFile) {
    MakeGroup(u"Info", {u"One"});
    Run(u"KWProjectGroup /SetInfo,Notes,#first line, with a comma");
    Run(u"KWDB /ADDVALUE, \\DB_ProjGrpSet, Watch, <tag> & \"quotes\"");
    ASSERT_EQ(Run(u"KWProjectGroup /Save").code, 0);
    const std::string settings = folder + "/Info.User1.kwgrp5set";
    const std::string bytes = ReadText(settings);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(bytes.find(std::string("\r\0", 2)), std::string::npos); // line feeds alone
    Run(u"KWProjectGroup /SetInfo,Notes,changed");
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup /GetInfo,Notes").text, u"");
    ASSERT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Info")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup /GetInfo,Notes").text, u"#first line, with a comma");
    EXPECT_EQ(Run(u"KWProjectGroup /GetInfo,CurProjName").text, u"One");
    EXPECT_EQ(db.GetStr(db.Root(KWRoot::ProjGrpSet), u"Watch").Text(), u"<tag> & \"quotes\"");

    // A per-user file that does not read opens the group with empty per-user state.
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    std::ofstream(settings, std::ios::trunc) << "\xFF\xFE#\0X\0M\0L\0\n\0<\0";
    ASSERT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Info")).c_str()).code, 0);
    EXPECT_EQ(ProjectList(), u"One");
    EXPECT_EQ(db.GetValueCount(db.Root(KWRoot::ProjGrpSet)), 0);
}

// Sections the window side does not fill are written back as they were read.
TEST_F(Groups, LayoutSectionsAreKeptUntilTheWindowSideFillsThem) {
    MakeGroup(u"Layout", {u"One"});
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    KWGroupSettings stored;
    stored.perspectives = {{CKWStr(u"Design"), CKWStr(u"#dock\n\\pane\nplain")}};
    stored.menuStamp = CKWStr(u"2026-12-01T10:00:00Z");
    stored.mainWindowLine = CKWStr(u"-5,10,3,400");
    const std::string settings = folder + "/Layout.User1.kwgrp5set";
    ASSERT_TRUE(WriteSettingsFile(settings, FormatGroupSettings(stored), KWLineEnd::Lf));

    struct Window : IKWGroupLayout {
        void Record(KWGroupSettings& settings) override { settings.mainWindowLine = CKWStr(u"1,2,300,200"); }
        void Apply(const KWGroupSettings& settings) override { applied = ParseWindowPlace(settings.mainWindowLine.View()); }
        KWWindowPlace applied;
    } window;
    CKWProjectGroup::Instance().SetLayout(&window);
    ASSERT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Layout")).c_str()).code, 0);
    EXPECT_EQ(window.applied, (KWWindowPlace{0, 10, 10, 400}));
    ASSERT_EQ(Run(u"KWProjectGroup /Save").code, 0);
    const KWGroupSettings written = ParseGroupSettings(*ReadSettingsFile(settings));
    EXPECT_EQ(written.perspectives, stored.perspectives);
    EXPECT_EQ(written.menuStamp, stored.menuStamp);
    EXPECT_EQ(written.mainWindowLine.Text(), u"1,2,300,200");
}

TEST_F(Groups, BadInputChangesNothing) {
    MakeGroup(u"Good", {u"One"});
    const std::u16string before = Run(u"KWProjectGroup").text;
    std::ofstream(folder + "/Broken.kwgrp5") << "<kw5db><key n=";
    std::ofstream(folder + "/Empty.kwgrp5");
    fs::copy_file(folder + "/One.kwp5", folder + "/Foreign.kwgrp5");
    fs::copy_file(folder + "/One.User1.kwt5", folder + "/Settings.kwgrp5");
    const struct {
        std::u16string line;
        std::u16string message;
    } cases[] = {
        {u"KWProjectGroup /Open," + GroupFile(u"Broken"), u"The project group file could not be read."},
        {u"KWProjectGroup /Open," + GroupFile(u"Empty"), u"The project group file could not be read."},
        {u"KWProjectGroup /Open," + GroupFile(u"Foreign"), u"The project group file could not be read."},
        {u"KWProjectGroup /Open," + GroupFile(u"Settings"), u"The project group file could not be read."},
        {u"KWProjectGroup /Open," + GroupFile(u"Missing"), u"The project group file could not be found."},
        {u"KWProjectGroup /Open," + FileOf(u"One"), u"The file name is not valid."},
        {u"KWProjectGroup /SaveAs,Other.grp", u"The file name is not valid."},
        {u"KWProjectGroup /Open", u"No project group file was specified."},
        {u"KWProjectGroup /Create,/Default", u"No project group file was specified."},
        {u"KWProjectGroup /LoadSetting," + GroupFile(u"Broken"), u"The project group file could not be read."},
    };
    for (const auto& c : cases) {
        const KWRunResult answer = Run(c.line.c_str());
        EXPECT_EQ(answer.code, -10) << Utf16ToUtf8(c.line);
        EXPECT_TRUE(answer.text.starts_with(c.message)) << Utf16ToUtf8(c.line) << ": " << Utf16ToUtf8(answer.text);
        EXPECT_EQ(Run(u"KWProjectGroup").text, before);
        EXPECT_EQ(ProjectList(), u"One");
    }
    EXPECT_EQ(db.GetKeyId(u"\\DB_CurWS\\GroupLoad"), 0);
}

// A group that cannot be written keeps its modified mark, its "TempGrp", the history and the links.
TEST_F(Groups, FailedWriteKeepsTheGroupAsItWas) {
    MakeGroup(u"Stays", {u"One"});
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    ASSERT_TRUE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
    const std::u16string links = Links();
    const std::vector<CKWStr> history = kwhistory::Files(kwhistory::kGroupFiles);
    const auto withSmallFiles = [&](const char16_t* line) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{16, limit.rlim_max};
        const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        const KWRunResult answer = Run(line);
        setrlimit(RLIMIT_FSIZE, &limit);
        signal(SIGXFSZ, previousHandler);
        return answer;
    };
    const KWRunResult answer = withSmallFiles(u"KWProjectGroup /SaveAs,New.kwgrp5");
    EXPECT_EQ(answer.code, -10);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"Stays," + GroupFile(u"Stays"));
    EXPECT_TRUE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
    EXPECT_EQ(GroupValue(u"TempGrp"), u"0");
    EXPECT_EQ(Links(), links);
    EXPECT_EQ(kwhistory::Files(kwhistory::kGroupFiles), history);
    EXPECT_FALSE(fs::exists(folder + "/New.kwgrp5"));

    // /SaveNew empties the list for its new file: a failed write puts it back.
    EXPECT_EQ(withSmallFiles(u"KWProjectGroup /SaveNew").code, -10);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"Stays," + GroupFile(u"Stays"));
    EXPECT_EQ(ProjectList(), u"One\nTwo");
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_ProjGrp\\ProjectList")), 2);

    // A per-user file that cannot be written is a failure too; the modified mark stays.
    fs::remove(folder + "/Stays.User1.kwgrp5set");
    fs::create_directories(folder + "/Stays.User1.kwgrp5set");
    const KWRunResult settings = Run(u"KWProjectGroup /Save");
    EXPECT_EQ(settings.code, -10);
    EXPECT_NE(settings.text.find(u"per-user settings file"), std::u16string::npos);
    EXPECT_TRUE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
}

// The close query asks about a modified group after the projects; a temporary group is named so.
TEST_F(Groups, CloseQueryAsksAboutTheModifiedGroup) {
    MakeGroup(u"Asked", {u"One"});
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    script->boxes.clear();
    Answer(How::Button, u"Cancel(&C)");
    EXPECT_EQ(Run(u"KWProjectGroup /Close").code, -10);
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_TRUE(script->boxes[0].message.Text().starts_with(u"The project group has been modified."));
    EXPECT_EQ(ProjectList(), u"One\nTwo");
    // Opening another group offers the save first too.
    std::ofstream(folder + "/Other.kwgrp5") << "<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"DB_ProjGrp\" />\n";
    script->boxes.clear();
    Answer(How::Button, u"Cancel(&C)");
    EXPECT_EQ(Run((u"KWProjectGroup /Open," + GroupFile(u"Other")).c_str()).code, -10);
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_NE(script->boxes[0].message.Text().find(u"save the project group"), std::u16string::npos);
    Answer(How::Button, u"Yes(&Y)");
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    EXPECT_NE(ReadText(folder + "/Asked.kwgrp5").find("\"Two\""), std::string::npos);
}

// A project created alone, or added to a group nobody saved, has its temporary group written at once,
// so that the group is named (the menus of the project's phases want one) and comes back after a
// restart; a group the user saved stays the user's to save.
TEST_F(Groups, CreatedProjectsHaveTheirTemporaryGroupWrittenAtOnce) {
    ASSERT_EQ(Create(u"First").code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup1," + GroupFile(u"ProjectGroup1"));
    EXPECT_EQ(GroupValue(u"TempGrp"), u"1");
    EXPECT_FALSE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
    EXPECT_EQ(Links(), FileOf(u"First") + u"?First?" + GroupFile(u"ProjectGroup1"));

    // Added to that group: written again, still temporary and unchanged.
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Second").code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup1," + GroupFile(u"ProjectGroup1"));
    EXPECT_NE(ReadText(folder + "/ProjectGroup1.kwgrp5").find("\"Second.kwp5\""), std::string::npos);
    EXPECT_EQ(GroupValue(u"TempGrp"), u"1");
    EXPECT_FALSE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));

    // Into no group at all: the project's folder gets the next automatic group.
    ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    const std::u16string elsewhere = Folder() + u"/elsewhere";
    fs::create_directories(Utf16ToUtf8(elsewhere));
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Third,/Path=" + elsewhere).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProjectGroup").text, u"ProjectGroup1," + GroupFile(u"ProjectGroup1", elsewhere));

    // The user's own group takes the new project without being written behind the user's back.
    ASSERT_EQ(Run(u"KWProjectGroup /SaveAs,Mine.kwgrp5").code, 0);
    const std::string before = ReadText(Utf16ToUtf8(GroupFile(u"Mine", elsewhere)));
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Fourth").code, 0);
    EXPECT_EQ(ReadText(Utf16ToUtf8(GroupFile(u"Mine", elsewhere))), before);
    EXPECT_EQ(GroupValue(u"TempGrp"), u"0");
    EXPECT_TRUE(db.GetModFlag(db.Root(KWRoot::ProjGrp)));
}

// A group made in a folder that held nothing vouches for the folder, as a project made so does: its
// projects build and debug without a question. A folder that held something before stays a question.
TEST_F(Groups, AGroupMadeInAnEmptyFolderTrustsIt) {
    for (const auto& [name, heldSomething] : {std::pair{u"fresh", false}, std::pair{u"used", true}}) {
        const std::u16string there = Folder() + u"/" + name;
        fs::create_directories(Utf16ToUtf8(there));
        if (heldSomething)
            std::ofstream(Utf16ToUtf8(there) + "/notes.txt") << "mine";
        ASSERT_EQ(Run((u"KWProjectGroup /Create,Board,/Path=" + there).c_str()).code, 0);
        ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Demo,/Path=" + there).c_str()).code, 0);
        EXPECT_EQ(Run(u"KWProject /Trust,/Check,Build").code >= 0, !heldSomething) << Utf16ToUtf8(there);
        ASSERT_EQ(Run(u"KWProjectGroup /Close").code, 0);
    }
}

TEST_F(Groups, AutomaticFileTakesTheFirstFreeNumber) {
    const CKWStr projects = CKWStr(Folder());
    EXPECT_EQ(CKWProjectGroup::AutomaticFile(projects).Text(), GroupFile(u"ProjectGroup1"));
    std::ofstream(folder + "/ProjectGroup1.kwgrp5");
    fs::create_directories(folder + "/ProjectGroup2.kwgrp5"); // a folder takes the name too
    EXPECT_EQ(CKWProjectGroup::AutomaticFile(projects).Text(), GroupFile(u"ProjectGroup3"));
}

} // namespace
