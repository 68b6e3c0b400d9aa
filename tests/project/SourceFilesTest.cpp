// KWPrjSrcFile through the bus: classification, ids, the messages to the build side, names kept
// relative across a save as, moves that never replace a file, logical folders and bad input.
#include "ProjectsFixture.h"

#include "core/KWTokenList.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using namespace projecttest;

class SourceFiles : public Projects {
protected:
    // The host serves KWPrjSrcFile here; the build side and the message boxes are recorded.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMakefile", u"KWBuildFunc", u"Build", u"KWCloseTarget", u"KWSetMainTitle", u"KWMainMenu",
                u"KWBuildSet", u"KWMsgBox"};
    }
    void SetUp() override {
        Projects::SetUp();
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeProjectSrc"));
        ASSERT_EQ(Run(u"KWStdFileExt /Set,/Type=Library,.a,.lib").code, 0);
        ASSERT_EQ(Create(u"Demo").code, 0);
        recorder->records.clear();
    }
    // The build side's part of what was received: notifications, makefile and library requests, boxes.
    Lines BuildSide() {
        Lines lines;
        for (const std::u16string& line : Received())
            if (line.starts_with(u"KWNotifyChangeProjectSrc") || line.starts_with(u"KWMakefile") ||
                line.starts_with(u"KWBuildSet /Set") || line.starts_with(u"KWMsgBox"))
                lines.push_back(line);
        return lines;
    }
    std::u16string Entry(const std::u16string& psid, const char16_t* value) {
        return db.GetStr(db.GetKeyId((u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList\\" + psid).c_str()), value).Text();
    }
    static std::string ReadFileText(const std::string& path) {
        std::stringstream content;
        content << std::ifstream(path).rdbuf();
        return content.str();
    }
    void Touch(const std::string& relative) {
        fs::create_directories(fs::path(folder + "/" + relative).parent_path());
        std::ofstream(folder + "/" + relative) << relative;
    }
};

TEST_F(SourceFiles, FilesAreClassifiedAndTheBuildSideTold) {
    const struct {
        const char16_t* add;
        const char16_t* type;
        const char16_t* target;
        const char16_t* notified; // nullptr: no notification
        bool library;
    } cases[] = {
        {u"a.c", u"c", u"true", u"/Add,\"./a.c\"", false},
        {u"b.CPP", u"ecp", u"true", u"/Add,\"./b.CPP\"", false},
        {u"c.ecp", u"ecp", u"true", u"/Add,\"./c.ecp\"", false},
        {u"d.s", u"asm", u"true", u"/Add,\"./d.s\"", false},
        {u"e.cfg", u"other", u"true", u"/Add,\"./e.cfg\"", false},
        {u"f.txt", u"", u"", nullptr, false},
        {u"g.h", u"", u"", nullptr, false},
        {u"/Type=h,h.inc", u"h", u"false", nullptr, false},
        {u"/Type=other,i.c", u"other", u"false", nullptr, false},
        {u"lib.a", u"asm", u"true", u"/Add,\"./lib.a\"", true},
    };
    int32_t psid = 3; // after the two roots
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.add));
        const KWRunResult added = Run((u"KWPrjSrcFile /Add," + std::u16string(c.add)).c_str());
        ASSERT_EQ(added.code, 0);
        EXPECT_TRUE(added.text.starts_with(Number(psid) + u","));
        EXPECT_EQ(Entry(Number(psid), u"FileType"), c.type);
        EXPECT_EQ(Entry(Number(psid), u"BldTarget"), c.target);
        const Lines side = BuildSide();
        const bool notified = std::find_if(side.begin(), side.end(), [&](const std::u16string& line) {
                                  return c.notified != nullptr && line == u"KWNotifyChangeProjectSrc " + std::u16string(c.notified);
                              }) != side.end();
        EXPECT_EQ(notified, c.notified != nullptr) << testing::PrintToString(side);
        const bool listed = std::find(side.begin(), side.end(), u"KWBuildSet /SetLIBFILES,\"./lib.a\"") != side.end();
        EXPECT_EQ(listed, c.library);
        ++psid;
    }
}

TEST_F(SourceFiles, FilesAndFoldersShareOneCounterThatSkipsTakenIds) {
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,one.c").text.substr(0, 2), u"3,");
    EXPECT_TRUE(Run(u"KWPrjSrcFile /AddLogicalFolder,Drivers").text.starts_with(u"4,"));
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,two.c").text.substr(0, 2), u"5,");
    db.SetInt(db.GetKeyId(u"\\DB_Proj\\Demo"), u"MaxFileId", 1);
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,three.c").text.substr(0, 2), u"6,");
    EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, u"3,./one.c\n5,./two.c\n6,./three.c");
}

TEST_F(SourceFiles, BuildSideHearsEachChangeAndTheMakefileIsAlwaysUnlocked) {
    const std::u16string longName(300, u'x');
    const struct {
        std::u16string line;
        Lines side;
    } cases[] = {
        {u"KWPrjSrcFile /Add,a.c,sub/b.c",
         {u"KWMakefile /Lock", u"KWNotifyChangeProjectSrc /Add,\"./a.c\" && \"./sub/b.c\"", u"KWMakefile /Unlock", u"KWMakefile /Gen"}},
        {u"KWPrjSrcFile /Add,a.c",
         {u"KWMakefile /Lock", u"KWMakefile /Unlock",
          u"KWMsgBox /ERROR,\"These files are already registered in the project:\n    a.c\",\"Kilnworks\",\"OK\""}},
        {u"KWPrjSrcFile /Add," + longName + u".c",
         {u"KWMakefile /Lock", u"KWMsgBox /ERROR,\"The file path is too long.\",\"Kilnworks\",\"OK\"", u"KWMakefile /Unlock"}},
        {u"KWPrjSrcFile /RenameDB,a.c,c.c",
         {u"KWNotifyChangeProjectSrc /Delete,\"./a.c\"", u"KWNotifyChangeProjectSrc /Add,\"./c.c\""}},
        {u"KWPrjSrcFile /Delete,/Psid=4",
         {u"KWNotifyChangeProjectSrc /Delete,\"./sub/b.c\"", u"KWMakefile /Unlock", u"KWMakefile /Gen"}},
        {u"KWPrjSrcFile /DeleteAll", {u"KWBuildSet /SetLIBFILES,\"\"", u"KWNotifyChangeProjectSrc /DeleteAll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        Run(c.line.c_str());
        EXPECT_EQ(BuildSide(), c.side);
    }
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"");
}

// The project tree's "delete all files of this folder": that folder and the ones below it only.
TEST_F(SourceFiles, DeleteAllOfAFolderKeepsTheOtherFiles) {
    const std::u16string drivers = Run(u"KWPrjSrcFile /AddLogicalFolder,Drivers").text;
    const std::u16string id = drivers.substr(0, drivers.find(u','));
    const std::u16string uart = Run((u"KWPrjSrcFile /AddLogicalFolder," + id + u",Uart").c_str()).text;
    Run(u"KWPrjSrcFile /Add,main.c");
    Run((u"KWPrjSrcFile /Add,/Folderid=" + id + u",gpio.c").c_str());
    Run(u"KWPrjSrcFile /Add,/Logical=Uart,uart.c");
    BuildSide();
    ASSERT_EQ(Run((u"KWPrjSrcFile /DeleteAll,/Folderid=" + id).c_str()).code, 0);
    EXPECT_EQ(BuildSide(), (Lines{u"KWNotifyChangeProjectSrc /Delete,\"./gpio.c\" && \"./uart.c\"", u"KWMakefile /Unlock",
                                  u"KWMakefile /Gen"}));
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"./main.c");
    EXPECT_FALSE(uart.empty());
    // Folders are never moved below themselves; the roots are never deleted.
    EXPECT_EQ(Run((u"KWPrjSrcFile /MoveLogicalFolder," + id + u"," + uart.substr(0, uart.find(u','))).c_str()).code, -10);
    EXPECT_EQ(Run(u"KWPrjSrcFile /DeleteLogicalFolder,1").code, -10);
    EXPECT_EQ(Run((u"KWPrjSrcFile /GetLogicalFolderName," + id).c_str()).text, u"Drivers");
}

// A save as into another folder keeps every relative name pointing at the same file; macro and absolute
// names stay as they are.
TEST_F(SourceFiles, NamesFollowTheProjectToAnotherFolder) {
    Run(u"KWPrjSrcFile /Add,a.c,sub/b.c,../lib/c.c,x.c,d.c");
    db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList\\6"), u"FilePath", u"$(KWInstallDir)");
    db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList\\7"), u"FilePath", u"/abs/");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    const std::u16string before = Run(u"KWPrjSrcFile /List,/F").text;
    const std::string moved = folder + "/deeper/moved";
    fs::create_directories(moved);
    ASSERT_EQ(Run((u"KWProject /SaveAs,/New=Demo,/Path=" + Utf8ToUtf16(moved)).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text,
              u"../../a.c\n../../sub/b.c\n../../../lib/c.c\n$(KWInstallDir)x.c\n/abs/d.c");
    EXPECT_EQ(Run(u"KWPrjSrcFile /List,/F").text, before);
}

TEST_F(SourceFiles, RenameNeverReplacesAFile) {
    Touch("a.c");
    Touch("b.c");
    Run(u"KWPrjSrcFile /Add,a.c");
    EXPECT_EQ(Run(u"KWPrjSrcFile /Rename,a.c,b.c").code, -10);
    EXPECT_EQ(ReadFileText(folder + "/a.c"), "a.c");
    EXPECT_EQ(ReadFileText(folder + "/b.c"), "b.c");
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"./a.c");
    ASSERT_EQ(Run(u"KWPrjSrcFile /Move,/Psid=3,sub/moved.c").code, -10); // no such folder: nothing moves
    fs::create_directories(folder + "/sub");
    ASSERT_EQ(Run(u"KWPrjSrcFile /Move,/Psid=3,sub/moved.c").code, 0);
    EXPECT_EQ(ReadFileText(folder + "/sub/moved.c"), "a.c");
    EXPECT_FALSE(fs::exists(folder + "/a.c"));
    EXPECT_EQ(Run(u"KWPrjSrcFile /Name,/Psid=3").text, u"./sub/moved.c");

    // A type the user gave stays with the renamed file: it is still kept out of the build.
    Run(u"KWPrjSrcFile /Add,/Type=other,o.c");
    BuildSide();
    ASSERT_EQ(Run(u"KWPrjSrcFile /RenameDB,o.c,o2.c").code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /CheckBuildTarget,o2.c").text, u"false");
    EXPECT_EQ(BuildSide(), Lines{});
}

TEST_F(SourceFiles, NewMakesAnEmptyFileAndReplacesOneOnlyWithConsent) {
    const KWRunResult made = Run(u"KWPrjSrcFile /New,/Type=h,inc/conf.h");
    ASSERT_EQ(made.code, -10); // its folder does not exist
    fs::create_directories(folder + "/inc");
    ASSERT_EQ(Run(u"KWPrjSrcFile /New,/Type=h,inc/conf.h").text, u"3," + Folder() + u"/inc/conf.h");
    EXPECT_EQ(ReadFileText(folder + "/inc/conf.h"), "");
    EXPECT_EQ(Entry(u"3", u"BldTarget"), u"false");
    // Made twice: refused, and the user is told why (a cancelled chooser says nothing).
    BuildSide();
    EXPECT_EQ(Run(u"KWPrjSrcFile /New,/Type=h,inc/conf.h").code, -10);
    EXPECT_EQ(BuildSide(), Lines{u"KWMsgBox /ERROR,\"These files are already registered in the project:\n    " + Folder() +
                                 u"/inc/conf.h\",\"Kilnworks\",\"OK\""});
    Touch("kept.c");
    EXPECT_EQ(Run(u"KWPrjSrcFile /New,kept.c").code, -10); // the question is answered No
    EXPECT_EQ(ReadFileText(folder + "/kept.c"), "kept.c");
    recorder->Answer(u"KWMsgBox", 0, u"Yes");
    EXPECT_EQ(Run(u"KWPrjSrcFile /New,kept.c").code, 0);
    EXPECT_EQ(ReadFileText(folder + "/kept.c"), "");
}

TEST_F(SourceFiles, EntriesAndFoldersSurviveSaveAndReopen) {
    Run(u"KWPrjSrcFile /AddLogicalFolder,Drivers");
    Run(u"KWPrjSrcFile /Add,/Logical=Drivers,a.c,sub/b.h");
    const std::u16string psids = Run(u"KWPrjSrcFile /ListPsid").text;
    const std::u16string dump = Run(u"KWDB /KEYS, \\DB_Proj\\Demo\\MakeEnv").text;
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, psids);
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_Proj\\Demo\\MakeEnv").text, dump);
    EXPECT_EQ(Run(u"KWPrjSrcFile /GetFullPath,sub/b.h").text, Folder() + u"/sub/b.h");
    EXPECT_EQ(Run(u"KWPrjSrcFile /CheckBuildTarget,a.c").text, u"true");
    // A file far outside the project is stored relative to it and still names the same file.
    ASSERT_EQ(Run(u"KWPrjSrcFile /Add,/etc/hostname").code, 0);
    EXPECT_TRUE(Run(u"KWPrjSrcFile /Name,/Psid=6").text.starts_with(u"../"));
    EXPECT_EQ(Run(u"KWPrjSrcFile /GetFullPath,/etc/hostname").text, u"/etc/hostname");
    // Found among the project's files by a relative name, as the debugger asks for it.
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,./sub/b.h").text, Folder() + u"/sub/b.h");
}

// A file moved into another project leaves the first as a delete and arrives as an add, with a psid
// of the second and a name relative to its folder.
TEST_F(SourceFiles, FileMovesToAnotherProject) {
    const std::string other = folder + "/other";
    fs::create_directories(other);
    const std::u16string demo = Run(u"KWProject /ID").text;
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Other,/Path=" + Utf8ToUtf16(other) + u",/Series=KM32").c_str()).code, 0);
    const std::u16string second = Run(u"KWProject /ID").text;
    Run((u"KWPrjSrcFile /Add,/ProjId=" + demo + u",shared.c").c_str());
    Run((u"KWPrjSrcFile /Add,/ProjId=" + second + u",own.c").c_str());
    const std::u16string folderLine = Run((u"KWPrjSrcFile /AddLogicalFolder,/ProjId=" + second + u",Imported").c_str()).text;
    BuildSide();
    ASSERT_EQ(Run((u"KWPrjSrcFile /ChangeLogicalFolder,/SrcProjId=" + demo + u",/DestProjId=" + second + u",/Psid=3,/Folderid=" +
                   folderLine.substr(0, folderLine.find(u','))).c_str()).code, 0);
    EXPECT_EQ(BuildSide(), (Lines{u"KWNotifyChangeProjectSrc /Delete,\"./shared.c\"", u"KWMakefile /Unlock", u"KWMakefile /Gen",
                                  u"KWMakefile /Lock", u"KWNotifyChangeProjectSrc /Add,\"../shared.c\"", u"KWMakefile /Unlock",
                                  u"KWMakefile /Gen"}));
    EXPECT_EQ(Run((u"KWPrjSrcFile /List,/ProjId=" + demo).c_str()).text, u"");
    EXPECT_EQ(Run((u"KWPrjSrcFile /ListPsid,/ProjId=" + second).c_str()).text, u"3,./own.c\n5,../shared.c");

    // A folder holding a file the other project has already does not move: nothing would hold that file.
    const std::u16string drivers = Run((u"KWPrjSrcFile /AddLogicalFolder,/ProjId=" + demo + u",Drivers").c_str()).text;
    const std::u16string driversId = drivers.substr(0, drivers.find(u','));
    Run((u"KWPrjSrcFile /Add,/ProjId=" + demo + u",/Folderid=" + driversId + u",other/own.c").c_str());
    EXPECT_EQ(Run((u"KWPrjSrcFile /MoveLogicalFolder,/SrcProjId=" + demo + u",/DestProjId=" + second + u"," + driversId + u",1").c_str()).code, -10);
    EXPECT_EQ(Run((u"KWPrjSrcFile /GetLogicalFolderName,/ProjId=" + demo + u"," + driversId).c_str()).text, u"Drivers");
    EXPECT_EQ(Run((u"KWPrjSrcFile /List,/ProjId=" + demo).c_str()).text, u"./other/own.c");
}

// A file dropped before another one of its folder takes that place, which the project keeps when it is
// opened again; a place in another folder, or a file that is gone, moves nothing.
TEST_F(SourceFiles, FileTakesThePlaceBeforeAnotherInItsFolder) {
    const std::u16string drivers = Run(u"KWPrjSrcFile /AddLogicalFolder,Drivers").text;
    const std::u16string id = drivers.substr(0, drivers.find(u','));
    Run(u"KWPrjSrcFile /Add,a.c,b.c,c.c"); // 4, 5, 6 in the source root
    Run((u"KWPrjSrcFile /Add,/Folderid=" + id + u",d.c").c_str()); // 7
    const struct {
        std::u16string line;
        int32_t code;
        const char16_t* order;
    } cases[] = {
        {u"/ChangeLogicalFolder,/Psid=6,/Folderid=1,/Before=4", 0, u"6,./c.c\n4,./a.c\n5,./b.c\n7,./d.c"},
        {u"/ChangeLogicalFolder,/Psid=4,/Folderid=1,/Before=5", 0, u"6,./c.c\n4,./a.c\n5,./b.c\n7,./d.c"},
        {u"/ChangeLogicalFolder,/Psid=6,/Folderid=1,/Before=7", -10, u"6,./c.c\n4,./a.c\n5,./b.c\n7,./d.c"},
        {u"/ChangeLogicalFolder,/Psid=6,/Folderid=1,/Before=99", -10, u"6,./c.c\n4,./a.c\n5,./b.c\n7,./d.c"},
        {u"/ChangeLogicalFolder,/Psid=6,/Folderid=1,/Before=x", -10, u"6,./c.c\n4,./a.c\n5,./b.c\n7,./d.c"},
        // Into another folder, before its file.
        {u"/ChangeLogicalFolder,/Psid=6,/Folderid=" + id + u",/Before=7", 0, u"4,./a.c\n5,./b.c\n6,./c.c\n7,./d.c"},
        {u"/ChangeLogicalFolder,/Psid=5,/Folderid=1,/Before=4", 0, u"5,./b.c\n4,./a.c\n6,./c.c\n7,./d.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        EXPECT_EQ(Run((u"KWPrjSrcFile " + c.line).c_str()).code, c.code);
        EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, c.order);
    }
    EXPECT_EQ(Entry(u"6", u"FolderID"), id);
    EXPECT_EQ(Entry(u"5", u"FolderID"), u"1");
    // The order is the database's: a project read again has it.
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, u"5,./b.c\n4,./a.c\n6,./c.c\n7,./d.c");
}

TEST_F(SourceFiles, BadInputChangesNothing) {
    Run(u"KWPrjSrcFile /Add,a.c");
    const std::u16string before = Run(u"KWDB /KEYS, \\DB_Proj\\Demo\\MakeEnv").text;
    fs::create_directories(folder + "/sub");
    for (const char16_t* line : {u"KWPrjSrcFile /Bogus", u"KWPrjSrcFile", u"KWPrjSrcFile /Delete,/Psid=99", u"KWPrjSrcFile /Delete,/Dsid=1",
                                 u"KWPrjSrcFile /Add,.", u"KWPrjSrcFile /Add,..", u"KWPrjSrcFile /Add,sub", u"KWPrjSrcFile /Add,/",
                                 u"KWPrjSrcFile /Rename,a.c", u"KWPrjSrcFile /RenameDB,a.c,sub",
                                 u"KWPrjSrcFile /Name,/Psid=x", u"KWPrjSrcFile /Add", u"KWPrjSrcFile /Add,/ProjId=4242,b.c",
                                 u"KWPrjSrcFile /Add,/Folderid=99,b.c", u"KWPrjSrcFile /Rename,/Psid=3",
                                 u"KWPrjSrcFile /DeleteLogicalFolder,99"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        const KWRunResult answer = Run(line);
        EXPECT_EQ(answer.code, -10);
        EXPECT_EQ(answer.text, u"");
        EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_Proj\\Demo\\MakeEnv").text, before);
    }
    recorder->Answer(u"KWMsgBox", 0, u"No"); // the changes are not saved
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").code, -10); // no project open
}

// A hand-edited project whose entry is keyed 2147483647: the next files take the lowest free ids, and
// the count stays above every id in use.
TEST_F(SourceFiles, AnIdAtTheTopOfTheRangeLeavesTheCountThere) {
    ASSERT_EQ(Run(u"KWPrjSrcFile /Add,one.c").text.substr(0, 2), u"3,");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    std::string project = ReadFileText(folder + "/Demo.kwp5");
    const std::size_t entry = project.find("<key n=\"3\">");
    ASSERT_NE(entry, std::string::npos);
    project.replace(entry, 11, "<key n=\"2147483647\">");
    std::ofstream(folder + "/Demo.kwp5", std::ios::trunc) << project;
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,two.c").text.substr(0, 2), u"3,");
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,three.c").text.substr(0, 2), u"4,");
    EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, u"2147483647,./one.c\n3,./two.c\n4,./three.c");
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\Demo"), u"MaxFileId", 0), 2147483647);
}

// Keys a hand-edited file gives that are no ids (past the range, with a leading zero, twice the same)
// get free ids when the project opens, so that each file is still reached by its own id.
TEST_F(SourceFiles, EntriesKeyedByNoIdGetFreeIdsWhenOpened) {
    for (const char16_t* name : {u"one.c", u"two.c", u"three.c", u"four.c"})
        ASSERT_EQ(Run((std::u16string(u"KWPrjSrcFile /Add,") + name).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, u"3,./one.c\n4,./two.c\n5,./three.c\n6,./four.c");
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    std::string project = ReadFileText(folder + "/Demo.kwp5");
    for (const auto& [from, to] : {std::pair{"\"3\"", "\"2147483647\""}, std::pair{"\"4\"", "\"2147483648\""},
                                   std::pair{"\"5\"", "\"0006\""}}) {
        const std::size_t entry = project.find(std::string("<key n=") + from + ">");
        ASSERT_NE(entry, std::string::npos) << from;
        project.replace(entry + 7, std::strlen(from), to);
    }
    std::ofstream(folder + "/Demo.kwp5", std::ios::trunc) << project;
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /ListPsid").text, u"2147483647,./one.c\n3,./two.c\n4,./three.c\n6,./four.c");
    EXPECT_TRUE(Run(u"KWPrjSrcFile /GetFullPath,/Psid=3").text.ends_with(u"/two.c"));
}

// A name with a quote the line cannot carry is refused and named in a box as written, instead of
// another file being taken; a single quote inside double quotes around the whole name is carried.
TEST_F(SourceFiles, NamesWithQuotesTheLineCannotCarryAreRefused) {
    for (const char* name : {"a\"b.c", "ab.c", "it's.c", "its.c"})
        Touch(name);
    for (const std::u16string line : {u"KWPrjSrcFile /Add,a\"b.c", u"KWPrjSrcFile /Add,\"a\"b.c\"", u"KWPrjSrcFile /Add,a\"\"b.c",
                                      u"KWPrjSrcFile /Add,it's.c", u"KWPrjSrcFile /Add,\"a\"\"b.c\"", u"KWPrjSrcFile /New,x\"y.c"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Run(line.c_str()).code, -10);
        const Lines told = BuildSide();
        ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
        // The box names the word as it was written, its quotes included.
        ASSERT_TRUE(told[0].starts_with(u"KWMsgBox /ERROR,")) << Utf16ToUtf8(told[0]);
        const std::u16string box = told[0].substr(std::u16string_view(u"KWMsgBox ").size());
        const CKWTokenList tokens(box.c_str(), 0, u',');
        const std::u16string text = tokens.GetToken(1);
        EXPECT_TRUE(text.starts_with(u"A name holding a quotation mark cannot be given")) << Utf16ToUtf8(text);
        EXPECT_TRUE(text.ends_with(line.substr(line.find(u',') + 1))) << Utf16ToUtf8(text);
        EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"");
    }
    EXPECT_FALSE(fs::exists(folder + "/x\"y.c"));
    EXPECT_EQ(Run(u"KWPrjSrcFile /Add,\"it's.c\"").code, 0);
    EXPECT_EQ(Run(u"KWPrjSrcFile /List").text, u"./it's.c");
}

} // namespace
