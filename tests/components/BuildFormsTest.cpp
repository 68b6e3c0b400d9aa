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
            if (step.prefix)
                EXPECT_EQ(answer.text.rfind(step.result, 0), 0u) << Utf16ToUtf8(answer.text);
            else
                EXPECT_EQ(answer.text, step.result);
            if (step.end != nullptr)
                EXPECT_NE(WaitForEnd().find(u"," + std::u16string(step.end) + u","), std::u16string::npos) << Utf16ToUtf8(Output());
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
    const std::u16string id = Run(u"KWProject /ID").text;
    const std::u16string main = Folder() + u"/main.c";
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
        {u"KWMakefile /Create", -10, u"A file name is missing."},
        {u"KWMakefile /Add,\"x.mak\"", 0, u""},
        {u"KWMakefile /Duplicate,/MakefileName = \"x.mak\"", 0, u""},
        {u"KWMakefile /rename,\"x_2.mak\",\"Blinky.mak\"", -10, u"The project has a makefile of this name already: Blinky.mak"},
        {u"KWMakefile /Delete,\"x_2.mak\"", 0, u""},
        {u"KWMakefile /Delete,\"x_2.mak\"", -10, u"The project has no makefile of this name: x_2.mak"},
        {u"KWMakefile /SetCurrent,/Name=\"nosuch.mak\"", -10, u"The project has no makefile of this name: nosuch.mak"},
        {u"KWMakefile /Bogus", -10, u"This form of the command is not known: /Bogus"},
        {u"KWBuildSet /SetLIBFILES,\"\"", 0, u""},
        {u"KWBuildSet /GetLIBFILES", 0, u""},
        {u"KWBuildSet /IsNoMake", 0, u""},
        {u"KWBuildSet /IsUserMakeTool", 0, u"false"},
        {u"KWBuildSet /GetMakeFileInfo,/ProjId=" + id + u",MakeFileType", 0, u"Make"},
        {u"KWBuildSet /GetCCVersion", 0, u"arm-none-eabi-gcc", nullptr, 0, true},
        {u"KWBuildSet /GetDirs", 0, Folder()},
        {u"KWBuildSet /ClearLocalOpt,\"" + main + u"\"/ProjId=" + id, 0, u""},
        {u"KWBuildSet /ClearLocalOpt,main.c,/ProjId = " + id, 0, u""},
        {u"KWBuildSet /ClearLocalOpt,\"nosuch.c\",/ProjId=" + id, -10, u"The project has no such file: nosuch.c"},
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
}

// An unknown project id is refused with a message by every form that acts on a project, and nothing
// is written.
TEST_F(BuildForms, UnknownProjectWritesNothing) {
    const std::set<std::string> before = Files();
    const std::u16string none = u"There is no such project to build.";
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
    });
    EXPECT_EQ(Files(), before);
}

// A project without C or assembly sources is not built: make would only fail to find main. Cleaning it
// is fine. Its series' core is its own.
TEST_F(BuildForms, ProjectWithoutSourcesIsNotBuilt) {
    ASSERT_EQ(Run((u"KWProject /CreateAdd,Empty,/Path=" + Folder() + u"/empty,/Series=KM4").c_str()).code, 0);
    const std::u16string empty = u"/ProjId=" + IdOf(u"Empty");
    Write("empty/notes.txt", "nothing to build\n");
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/empty/notes.txt\"," + empty).c_str()).code, 0);
    RunSteps({
        {u"Build " + empty, -10, u"The project has no C or assembly source to build."},
        {u"Rebuild " + empty, -10, u"The project has no C or assembly source to build."},
        {u"KWBuildFunc /IsBuilding", 0, u"false"},
        {u"Clean " + empty, 0, u"", u"Succeeded"},
        {u"KWGetEnvTxtItem CPU CORE," + empty, 0, u"M4"},
    });
    EXPECT_TRUE(fs::exists(folder + "/empty/Empty.mak"));
}

// The project layer's notices only mark the project's makefile stale; the next /Gen writes it.
TEST_F(BuildForms, SourceNoticesOnlyMarkTheMakefileStale) {
    const int32_t id = std::stoi(Utf16ToUtf8(Run(u"KWProject /ID").text));
    ASSERT_EQ(Run((u"KWProject /CreateAdd,Other,/Path=" + Folder() + u"/other,/Series=KM32").c_str()).code, 0);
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
