// The build component's command forms through the bus, each with its answer (code and result): the
// makefile's lock as a flag, glued and blank-spaced project options, refusals with their messages,
// builds and their ends, a project without sources, an unknown project that writes nothing, the
// project's folders, the series' core and the stale mark the project layer's notices leave.
#include "BuildFixture.h"

#include <set>

namespace {

using namespace buildtest;

class BuildForms : public BuildRuns {
protected:
    struct Step {
        std::u16string line;
        int32_t code;
        std::u16string result;
        const char16_t* end = nullptr; // the end a build started by the line has
        int32_t projectId = 0;         // the request's project
        bool prefix = false;           // the result only begins so
    };
    void RunSteps(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(Utf16ToUtf8(step.line));
            recorder->records.clear();
            const KWRunResult answer = Run(step.line.c_str(), step.projectId);
            EXPECT_EQ(answer.code, step.code);
            if (step.prefix) {
                EXPECT_EQ(answer.text.rfind(step.result, 0), 0u) << Utf16ToUtf8(answer.text);
            } else {
                EXPECT_EQ(answer.text, step.result);
            }
            if (step.end != nullptr) {
                EXPECT_NE(WaitForEnd().find(u"," + std::u16string(step.end) + u","), std::u16string::npos) << Utf16ToUtf8(Output());
            }
        }
    }
    std::u16string IdOf(const char16_t* project) const {
        return Number(db.GetInt(db.GetKeyId((u"\\DB_Proj\\" + std::u16string(project)).c_str()), u"ProjId", 0));
    }
    // Every file below the test's projects folder.
    std::set<std::string> Files() const {
        std::set<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files.insert(entry.path().string());
        return files;
    }
};

TEST_F(BuildForms, EveryFormAnswers) {
    EXPECT_EQ(CompilerVersion().rfind(u"arm-none-eabi-gcc", 0), 0u);
    const std::u16string id = Run(u"KWProject /ID").text;
    const std::u16string main = Folder() + u"/main.c";
    const std::u16string kValues = u"A makefile value is one of MakeFileName, MakeFilePath, ExFileName, ExFilePath and MakeFileType:";
    RunSteps({
        // The lock is a flag: two locks, one unlock, and the makefile is written again.
        {u"KWMakefile /Lock", 0, u""},
        {u"KWMakefile /Lock,/ProjId = " + id, 0, u""},
        {u"KWMakefile /Gen", 0, u""},
        {u"KWMakefile /IsStale", 1, u"true"},
        {u"KWMakefile /Unlock", 0, u""},
        {u"KWMakefile /Gen", 0, u""},
        {u"KWMakefile /IsStale", 0, u"false"},
        {u"KWMakefile /Unlock/ProjId=" + id, 0, u""},
        {u"KWMakefile /GetMakefileName", 0, u"Blinky.mak"},
        {u"KWMakefile /GetMakefileName,/Name=nope.mak", -10, u"The project has no makefile of this name: nope.mak"},
        {u"KWMakefile /Create", -10, u"A file name is missing."},
        {u"KWMakefile /Create,\"blinky.MAK\"", -10, u"The project has a makefile of this name already: blinky.MAK"},
        {u"KWMakefile /Add,\"x.mak\"", 0, u""},
        {u"KWMakefile /Add,\"" + Folder() + u"/X.mak\"", -10, u"The project has a makefile of this name already: X.mak"},
        {u"KWMakefile /Add,\"bad;name.mak\"", -10, u"A makefile or program name is a file name without a folder that make can take: bad;name.mak"},
        {u"KWMakefile /Duplicate,/MakefileName = \"x.mak\"", 0, u""},
        {u"KWMakefile /rename,\"x_2.mak\",\"Blinky.mak\"", -10, u"The project has a makefile of this name already: Blinky.mak"},
        {u"KWMakefile /rename,\"x_2.mak\",\"bad;name.mak\"", -10, u"A makefile or program name is a file name without a folder that make can take: bad;name.mak"},
        {u"KWMakefile /rename,\"x_2.mak\",\"sub/y.mak\"", -10, u"A makefile or program name is a file name without a folder that make can take: sub/y.mak"},
        {u"KWMakefile /Delete,\"x_2.mak\"", 0, u""},
        {u"KWMakefile /Delete,\"x_2.mak\"", -10, u"The project has no makefile of this name: x_2.mak"},
        {u"KWMakefile /SetCurrent,/Name=\"nosuch.mak\"", -10, u"The project has no makefile of this name: nosuch.mak"},
        {u"KWMakefile /SetCurrent", -10, u"A file name is missing."},
        {u"KWMakefile /Bogus", -10, u"This form of the command is not known: /Bogus"},
        // The list is the quoted word wherever the options are.
        {u"KWBuildSet /SetLIBFILES,\"libm.a\",/ProjId=" + id, 0, u""},
        {u"KWBuildSet /GetLIBFILES", 0, u"libm.a"},
        {u"KWBuildSet /SetLIBFILES,/ProjId=" + id + u",\"libm.a\nlibx.a\"", 0, u""},
        {u"KWBuildSet /GetLIBFILES", 0, u"libm.a\nlibx.a"},
        {u"KWBuildSet /SetLIBFILES", -10, u"The list of libraries is missing (\"\" empties it)."},
        {u"KWBuildSet /SetLIBFILES,\"\"", 0, u""},
        {u"KWBuildSet /GetLIBFILES", 0, u""},
        {u"KWBuildSet /IsNoMake", 0, u"0"},
        {u"KWBuildSet /IsUserMakeTool", 0, u"false"},
        {u"KWBuildSet /GetMakeFileInfo,/ProjId=" + id + u",MakeFileType", 0, u"Make"},
        {u"KWBuildSet /GetMakeFileInfo,MakeFileType,/ProjId=" + id, 0, u"Make"},
        {u"KWBuildSet /GetMakeFileInfo,exfilename", 0, u"Blinky.elf"},
        {u"KWBuildSet /GetMakeFileInfo", -10, kValues},
        {u"KWBuildSet /GetMakeFileInfo,/ProjId=" + id, -10, kValues},
        {u"KWBuildSet /GetMakeFileInfo,CurMakeFileID", -10, kValues + u" CurMakeFileID"},
        {u"KWBuildSet /GetDirs", 0, Folder()},
        {u"KWBuildSet /ClearLocalOpt,\"" + main + u"\"/ProjId=" + id, 0, u""},
        {u"KWBuildSet /ClearLocalOpt,main.c,/ProjId = " + id, 0, u""},
        {u"KWBuildSet /ClearLocalOpt,\"nosuch.c\",/ProjId=" + id, -10, u"The project has no such file: nosuch.c"},
        {u"KWBuildSet /ClearLocalOpt,/ProjId=" + id, -10, u"A file name is missing."},
        {u"KWBuildSet /Bogus", -10, u"This form of the command is not known: /Bogus"},
        {u"KWBuildFunc /IsBuilding", 0, u"false"},
        {u"KWBuildFunc /GetBuildErr", 0, u""},
        {u"KWBuildFunc /LogJump,no place", -10, u"This line names no place in a file: no place"},
        {u"KWBuildFunc /Bogus", -10, u"This form of the command is not known: /Bogus"},
        {u"Build", 0, u"", u"Succeeded"},
        {u"KWBuildFunc /LogJump,main.c:3:5: warning: x", 0, main + u",3"},
        {u"KWBuildFunc /GetLog", 0, u"arm-none-eabi-gcc", nullptr, 0, true},
        {u"Build /ProjId=" + id, 0, u"", u"Succeeded"},
        {u"Build /ProjId = " + id, 0, u"", u"Succeeded"},
        {u"Rebuild /ProjId=" + id, 0, u"", u"Succeeded"},
        {u"Compile main.c/ProjId=" + id, 0, u"", u"Succeeded"},
        {u"Compile", -10, u"A file name is missing."},
        // Only a file of the project reaches make: "X=1" would be a variable, and all would be built.
        {u"Compile X=1", -10, u"The project has no such file: X=1"},
        {u"Compile nosuch.c", -10, u"The project has no such file: nosuch.c"},
        {u"Build /Bogus", -10, u"This form of the command is not known: /Bogus"},
        {u"Clean main.c", -10, u"This form of the command is not known: main.c"},
        {u"Clean", 0, u"", u"Succeeded"},
        {u"Build /ESC", 0, u""},
        {u"KWBuildFunc /CloseAllThread", 0, u""},
        {u"KWBuildFunc /Wait", 0, u"Blinky," + id + u",", nullptr, 0, true}, // the last end: the clean's
        {u"KWGetEnvTxtItem CPU CORE", 0, u"M3"},
        {u"KWGetEnvTxtItem OS", -10, u"This item is not known: OS"},
        {u"KWSettingDlg_Show Target;Target_General", -1, u""},
        {u"KWSettingDlg_Show CompOpt,,/ProjName=\"Nope, not\"", -10, u"There is no open project of this name: Nope, not"},
    });
    EXPECT_FALSE(fs::exists(folder + "/build/Blinky.elf")); // cleaned
    EXPECT_FALSE(fs::exists(folder + "/bad;name.mak"));
}

// An unknown project id, and a "/ProjId=" that is no id at all, are refused with a message by every form
// that acts on a project: nothing is written, and the current project is left as it was.
TEST_F(BuildForms, UnknownOrBadProjectChangesNothing) {
    ASSERT_EQ(Run(u"KWBuildSet /SetLIBFILES,\"libm.a\"").code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    const std::set<std::string> before = Files();
    const int32_t makefiles = db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\MakeFileList");
    const std::size_t entries = db.GetKeyIdList(makefiles).size();
    const std::u16string none = u"There is no such project to build.";
    const std::u16string bad = u"The option needs a whole number above 0: ";
    RunSteps({
        {u"KWMakefile /Gen,/ProjId=99", -10, none},
        {u"KWMakefile /Create,\"a.mak\"/ProjId=99", -10, none},
        {u"KWBuildSet /SetLIBFILES,\"x.a\",/ProjId=99", -10, none},
        {u"KWBuildSet /GetDirs,/ProjId = 99", -10, none},
        {u"KWBuildSet /ClearLocalOpt," + Folder() + u"/main.c/ProjId=99", -10, none},
        {u"Build /ProjId=99", -10, none},
        {u"Rebuild /ProjId=99", -10, none},
        {u"Clean /ProjId=99", -10, none},
        {u"Compile main.c,/ProjId=99", -10, none},
        {u"KWGetEnvTxtItem CPU CORE,/ProjId=99", -10, none},
        {u"KWSettingDlg_Show EnvirSet,,/ProjId=99", -10, none},
        {u"KWBuildFunc /LogJump,main.c:3:5: warning: x", -10, none, nullptr, 99},
        {u"Build /ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"Build /ProjId=", -10, bad + u"/ProjId="},
        {u"Build /ProjId=1x", -10, bad + u"/ProjId=1x"},
        {u"Rebuild /ProjId = 0", -10, bad + u"/ProjId=0"},
        {u"Clean /ProjId=-1", -10, bad + u"/ProjId=-1"},
        {u"Compile main.c/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWMakefile /Gen,/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWMakefile /Lock,/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWMakefile /Create,\"b.mak\",/ProjId=1x", -10, bad + u"/ProjId=1x"},
        {u"KWBuildSet /SetLIBFILES,\"x.a\",/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWBuildSet /ClearLocalOpt,main.c,/ProjId=", -10, bad + u"/ProjId="},
        {u"KWBuildSet /IsNoMake,/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWBuildFunc /GetBuildErr,/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWGetEnvTxtItem CPU CORE,/ProjId=abc", -10, bad + u"/ProjId=abc"},
        {u"KWSettingDlg_Show EnvirSet,,/ProjId=abc", -10, bad + u"/ProjId=abc"},
    });
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(db.GetKeyIdList(makefiles).size(), entries);
    EXPECT_EQ(Run(u"KWBuildSet /GetLIBFILES").text, u"libm.a");
    EXPECT_EQ(Run(u"KWBuildFunc /IsBuilding").text, u"false");
    // Not locked by the refused /Lock: the makefile is written at once.
    ASSERT_EQ(Run(u"KWBuildSet /SetLIBFILES,\"libx.a\"").code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_NE(Read(Makefile()).find("'libx.a'"), std::string::npos);
}

// A project without C or assembly sources is not built: make would only fail to find main. Cleaning it
// is fine. Its series' core is its own. /IsNoMake tells the group's build-all list so, and refuses a
// makefile entry of another project or kind; the list then holds the projects that build.
TEST_F(BuildForms, ProjectWithoutSourcesIsNotBuilt) {
    const std::u16string blinky = u"/ProjId=" + IdOf(u"Blinky");
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Empty,/Path=" + Folder() + u"/empty,/Series=KM4").c_str()).code, 0);
    const std::u16string empty = u"/ProjId=" + IdOf(u"Empty");
    Write("empty/notes.txt", "nothing to build\n");
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/empty/notes.txt\"," + empty).c_str()).code, 0);
    // Blinky's makefile, and two more of kinds that our makefile does not build.
    const int32_t list = db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\MakeFileList");
    ASSERT_EQ(Run((u"KWMakefile /Add,\"batch.mak\"," + blinky).c_str()).code, 0);
    ASSERT_EQ(Run((u"KWMakefile /Add,\"none.mak\"," + blinky).c_str()).code, 0);
    const auto key = [&](const char16_t* number) { return Number(db.GetKeyIdByName(list, number)); };
    db.SetValue(db.GetKeyIdByName(list, u"2"), u"MakeFileType", u"Batch");
    db.SetValue(db.GetKeyIdByName(list, u"3"), u"MakeFileType", u"None");
    RunSteps({
        {u"Build " + empty, -10, u"The project has no C or assembly source to build."},
        {u"Rebuild " + empty, -10, u"The project has no C or assembly source to build."},
        {u"KWBuildFunc /IsBuilding", 0, u"false"},
        {u"Clean " + empty, 0, u"", u"Succeeded"},
        {u"KWGetEnvTxtItem CPU CORE," + empty, 0, u"M4"},
        {u"KWBuildSet /IsNoMake," + empty, 1, u"1"},
        {u"KWBuildSet /IsNoMake," + blinky, 0, u"0"},
        {u"KWBuildSet /IsNoMake,/MakefileKey=" + key(u"1") + u"," + blinky, 0, u"0"},
        {u"KWBuildSet /IsNoMake,/MakefileKey=" + key(u"2") + u"," + blinky, 1, u"1"},
        {u"KWBuildSet /IsNoMake,/MakefileKey=" + key(u"3") + u"," + blinky, 1, u"1"},
        {u"KWBuildSet /IsNoMake,/MakefileKey=" + key(u"1") + u"," + empty, 1, u"1"}, // Blinky's entry
        {u"KWBuildSet /IsNoMake,/MakefileKey=999999," + blinky, 1, u"1"},
        {u"KWBuildSet /IsNoMake,/MakefileKey=abc," + blinky, -10, u"The option needs a whole number above 0: /MakefileKey=abc"},
        {u"KWProjectGroup /GetBuildAllProjectList", 0, u"Blinky"},
    });
    EXPECT_TRUE(fs::exists(folder + "/empty/Empty.mak"));
    db.SetValue(db.GetKeyIdByName(list, u"1"), u"MakeFileType", u"None");
    RunSteps({
        {u"KWProjectGroup /GetBuildAllProjectList", 0, u""},
        {u"Build /All", -10, u"The group's build-all list has no project to build."},
    });
}

// A current makefile of the kind "None" or "Batch" is the user's own: no form writes ours over it or runs
// make with it, and each says why, as /IsNoMake tells.
TEST_F(BuildForms, MakefileOfTheUsersOwnKindIsNeitherWrittenNorBuilt) {
    const int32_t list = db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\MakeFileList");
    const int32_t entry = db.GetInt(list, u"CurMakefileKey", 0);
    ASSERT_NE(entry, 0);
    for (const char16_t* kind : {u"None", u"batch"}) {
        SCOPED_TRACE(Utf16ToUtf8(kind));
        db.SetValue(entry, u"MakeFileType", kind);
        Write("Blinky.mak", "# the user's own\nall:\n\ttrue\n");
        const std::u16string why = u"The studio writes and builds only makefiles of the kind Make; this one is the user's own, so "
                                   u"nothing is written or built: Blinky.mak (" + std::u16string(kind) + u")";
        RunSteps({
            {u"KWBuildSet /IsNoMake", 1, u"1"},
            {u"Build", -10, why},
            {u"Rebuild", -10, why},
            {u"Clean", -10, why},
            {u"Compile main.c", -10, why},
            {u"KWMakefile /Gen", -10, why},
            {u"KWBuildFunc /IsBuilding", 0, u"false"},
        });
        EXPECT_EQ(Read(Makefile()), "# the user's own\nall:\n\ttrue\n");
    }
    db.SetValue(entry, u"MakeFileType", u"Make");
    RunSteps({{u"Build", 0, u"", u"Succeeded"}});
}

// The project layer's notices only mark the project's makefile stale; the next /Gen writes it.
TEST_F(BuildForms, SourceNoticesOnlyMarkTheMakefileStale) {
    const int32_t id = std::stoi(Utf16ToUtf8(Run(u"KWProject /ID").text));
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Other,/Path=" + Folder() + u"/other,/Series=KM32").c_str()).code, 0);
    ASSERT_EQ(Run((u"KWProject /Change,Blinky")).code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    fs::remove(Makefile());
    const std::u16string main = u"\"" + Folder() + u"/main.c\"";
    for (const std::u16string& notice : {u"/Add," + main, u"/Delete," + main + u" && \"./b.c\"", std::u16string(u"/DeleteAll"), u"/ChangeEncode," + main}) {
        SCOPED_TRACE(Utf16ToUtf8(notice));
        ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
        fs::remove(Makefile());
        Run((u"KWNotifyChangeProjectSrc " + notice).c_str(), id);
        EXPECT_FALSE(fs::exists(Makefile()));
        EXPECT_EQ(Run(u"KWMakefile /IsStale").text, u"true");
        EXPECT_EQ(Run((u"KWMakefile /IsStale,/ProjId=" + IdOf(u"Other")).c_str()).text, u"false"); // the other project's
    }
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_TRUE(fs::exists(Makefile()));
}

// The folders of the project: its own, each holding a build target, and the include folders, absolute
// and each once.
TEST_F(BuildForms, ProjectFoldersForASearch) {
    for (const char* file : {"src/a.c", "src/b.c", "lib/x.S"}) {
        Write(file, "\n");
        ASSERT_EQ(AddSource(file).code, 0) << file;
    }
    const std::string outside = (fs::path(folder).parent_path() / "shared" / "s.c").string();
    fs::create_directories(fs::path(outside).parent_path());
    std::ofstream(outside) << "\n";
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Utf8ToUtf16(outside) + u"\"").c_str()).code, 0);
    const int32_t settings = db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\BuildSet", true);
    db.SetValue(settings, u"IncludeDirs", u"inc\n./src\n/opt/arm/include/\n");
    const std::u16string shared = Utf8ToUtf16(fs::path(outside).parent_path().string());
    EXPECT_EQ(Run(u"KWBuildSet /GetDirs").text, Folder() + u"\n" + Folder() + u"/src\n" + Folder() + u"/lib\n" + shared + u"\n" + Folder() +
                                                   u"/inc\n/opt/arm/include");
}

} // namespace
