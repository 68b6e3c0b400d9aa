// The target and the projects: the request's project names the program to debug and the folders of its
// sources, and opening another project while debugging ends the session first.
#include "TargetFixture.h"

namespace targettest {
namespace {

class TargetProject : public TargetFixture {
protected:
    // The project created last is current; its id.
    int32_t CreateWithProgram(const char16_t* name, const char16_t* how, const std::string& program) {
        EXPECT_EQ(Run((u"KWProject " + std::u16string(how) + u",/Template=Empty," + name + u",/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
        // The folder held the test's program already: the user vouches for it.
        EXPECT_EQ(Run((u"KWProject /Trust," + Folder()).c_str()).code, 0);
        const int32_t id = std::stoi(Utf16ToUtf8(Run(u"KWProject /ID").text));
        const int32_t list = db.GetKeyIdByName(db.GetKeyIdByName(db.GetKeyId((u"\\DB_Proj\\" + std::u16string(name)).c_str()), u"MakeEnv", true),
                                               u"MakeFileList", true);
        const int32_t entry = db.AddKey(list, u"Debug");
        const fs::path path(program);
        db.SetValue(entry, u"ExFilePath", Utf8ToUtf16(path.parent_path().string()).c_str());
        db.SetValue(entry, u"ExFileName", Utf8ToUtf16(path.filename().string()).c_str());
        return id;
    }
    // A tiny program whose source has moved from where it was built to the folder "<name> sources".
    std::pair<std::string, std::string> TinyWithMovedSource(const std::string& name) {
        const std::string program = BuildTiny(folder + "/" + name);
        const std::string sources = folder + "/" + name + " sources";
        fs::create_directories(sources);
        fs::rename(folder + "/" + name + "/main.c", sources + "/main.c");
        return {program, sources};
    }
};

// A program folder kept relative to the project ("build") is found in the project's folder.
TEST_F(TargetProject, ARelativeProgramFolderIsTheProjects) {
    const int32_t id = CreateWithProgram(u"Relative", u"/Create", elf);
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Relative");
    const fs::path projectFolder(db.GetStr(project, u"ProjDir").ToUtf8());
    ASSERT_FALSE(projectFolder.empty());
    const int32_t entry = db.GetKeyIdByName(db.GetKeyIdByName(db.GetKeyIdByName(project, u"MakeEnv"), u"MakeFileList"), u"Debug");
    const fs::path relative = fs::path(elf).parent_path().lexically_relative(projectFolder);
    ASSERT_TRUE(relative.is_relative());
    db.SetValue(entry, u"ExFilePath", Utf8ToUtf16(relative.string()).c_str());
    recorder->records.clear();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Connect", id).code, 0);
    EXPECT_EQ(Notices()[1], u"KWNotifyPreLoadObject " + Utf8ToUtf16(elf));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// A project folder nobody trusted starts no debug session: neither qemu nor GDB runs its program.
TEST_F(TargetProject, AnUntrustedFolderIsNotDebugged) {
    const int32_t id = CreateWithProgram(u"Untrusted", u"/Create", elf);
    ASSERT_EQ(Run((u"KWProject /Trust,/Revoke," + Folder()).c_str()).code, 0);
    recorder->records.clear();
    const KWRunResult refused = Run(u"KWTARGETCTRL /Connect", id);
    EXPECT_EQ(refused.code, -10);
    EXPECT_NE(refused.text.find(u"--trust " + Folder()), std::u16string::npos) << Utf16ToUtf8(refused.text);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Run(u"KWGETBIOSSTATUS /DebugMode").text, u"DESIGN");
}

// GDB cannot take a source folder whose name holds ':' (it splits there): it is left out and named, in the
// command log at a load and in KWDbgSrc's answer; the session goes on.
TEST_F(TargetProject, ASourceFolderWithAColonIsLeftOutAndNamed) {
    const int32_t id = CreateWithProgram(u"Colon", u"/Create", elf);
    const std::u16string odd = Utf8ToUtf16(folder + "/one:two");
    fs::create_directories(Utf16ToUtf8(odd));
    ASSERT_EQ(Run((u"KWSearchPath /Add," + odd).c_str(), id).code, 0);
    recorder->records.clear();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Connect", id).code, 0);
    const Lines log = Sent(u"KWAddCmdLog");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(odd), std::u16string::npos) << Utf16ToUtf8(log[0]);
    const KWRunResult update = Run(u"KWDbgSrc /UpdateFilePath", id);
    EXPECT_EQ(update.code, -10);
    EXPECT_EQ(update.text, log[0]);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// Each request's project: its makefile's program is connected, its search path finds the sources (the
// program's own folder no longer holds them), and KWDbgSrc looks in that project's path alone.
TEST_F(TargetProject, TheRequestsProjectNamesTheProgramAndItsSources) {
    const auto [moved, movedSources] = TinyWithMovedSource("moved");
    const int32_t one = CreateWithProgram(u"One", u"/Create", elf);
    const int32_t two = CreateWithProgram(u"Two", u"/CreateAdd", moved);
    ASSERT_NE(one, two);
    const std::string ownSources = fs::path(elf).parent_path().string();
    ASSERT_EQ(Run((u"KWSearchPath /Add," + Utf8ToUtf16(ownSources)).c_str(), one).code, 0);
    ASSERT_EQ(Run((u"KWSearchPath /Add," + Utf8ToUtf16(movedSources)).c_str(), two).code, 0);

    recorder->records.clear();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Connect", two).code, 0);
    EXPECT_EQ(Notices()[1], u"KWNotifyPreLoadObject " + Utf8ToUtf16(moved));
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    const std::u16string pc = Run(u"KWGetPC").text;
    EXPECT_EQ(Run((u"KWGetLin " + pc).c_str()).text, Utf8ToUtf16(movedSources + "/main.c,") + Number(kAddCallLine));
    EXPECT_EQ(Run(u"KWDbgSrc /GetFullPathName,main.c", two).text, Utf8ToUtf16(movedSources + "/main.c"));
    EXPECT_EQ(Run(u"KWDbgSrc /GetFullPathName,main.c", one).text, Utf8ToUtf16(ownSources + "/main.c"));

    // Another program loaded: its sources, moved too, are found through the search path as it is now.
    const auto [other, otherSources] = TinyWithMovedSource("other");
    ASSERT_EQ(Run((u"KWSearchPath /Add," + Utf8ToUtf16(otherSources)).c_str(), two).code, 0);
    ASSERT_EQ(Run(u"KWSearchPath /Delete,1", two).code, 0);
    ASSERT_EQ(Run((u"KWTARGETCTRL /Load,/File,\"" + Utf8ToUtf16(other) + u"\"").c_str(), two).code, 0);
    ASSERT_EQ(Run(u"G main").code, 0);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run((u"KWGetLin " + Run(u"KWGetPC").text).c_str()).text, Utf8ToUtf16(otherSources + "/main.c,") + Number(kAddCallLine));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// Go from the menus (F5) in Design: the project is built, connected and run to main when its debug options
// say so (the default); a failed build connects nothing; with a session it is Go.
TEST_F(TargetProject, StartBuildsConnectsAndRunsToMain) {
    const int32_t id = CreateWithProgram(u"Started", u"/Create", elf);
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Started");
    const auto runToMain = [&](const char16_t* value) {
        db.SetValue(db.GetKeyIdByName(db.GetKeyIdByName(project, u"DebugOption", true), u"General", true), u"RunToMain", value);
    };
    const std::u16string triple = u"Started," + Number(id) + u",1,";

    recorder->Answer(u"KWBuildFunc", 0, (triple + u"Failed,1,0").c_str());
    recorder->records.clear();
    const KWRunResult failed = Run(u"KWTARGETCTRL /Start", id);
    EXPECT_EQ(failed.code, -10);
    EXPECT_NE(failed.text.find(u"not built"), std::u16string::npos) << Utf16ToUtf8(failed.text);
    EXPECT_EQ(Sent(u"Build"), Lines{u"/ProjId=" + Number(id)});
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");

    recorder->Answer(u"KWBuildFunc", 0, (triple + u"Succeeded,0,0").c_str());
    ASSERT_EQ(Run(u"KWTARGETCTRL /Start", id).code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run((u"KWGetLin " + Run(u"KWGetPC").text).c_str()).text,
              Utf8ToUtf16(fs::path(elf).parent_path().string() + "/main.c,") + Number(kAddCallLine));
    // Connected, it is Go: the program runs on.
    ASSERT_EQ(Run(u"KWTARGETCTRL /Start", id).code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,300").text, u"running");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);

    // Without running to main the program runs from its reset.
    runToMain(u"false");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Start", id).code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,500").text, u"running");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// In Debug, opening another project asks first; answered YES, the target is closed, the line posted
// again waits until the phase is Design, and the other project opens.
TEST_F(TargetProject, OpeningAnotherProjectWhileDebuggingClosesTheTargetFirst) {
    CreateWithProgram(u"Other", u"/Create", elf);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    CreateWithProgram(u"Debugged", u"/Create", elf);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Connect").code, 0);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0); // running, as a session mostly is
    const auto [qemu, gdb] = Pids();
    recorder->records.clear();

    Answer(How::Button, u"Yes(&Y)");
    EXPECT_EQ(Run((u"KWProject /Open," + FileOf(u"Other")).c_str()).code, 0);
    EXPECT_TRUE(script->answers.empty()); // the question was asked
    EXPECT_TRUE(Within(10000, [this] { return Run(u"KWProject /CurProj").text == u"Other"; })) << Utf16ToUtf8(Run(u"KWProject /CurProj").text);
    EXPECT_EQ(Run(u"KWProject /GetList").text, u"Other," + FileOf(u"Other"));
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
    const Lines notices = Notices();
    const Lines designHalf{u"KWNotifyPreChangeMode DESIGN", u"KWNotifyChangePhase Design", u"KWNotifyChangeMode design"};
    EXPECT_NE(std::search(notices.begin(), notices.end(), designHalf.begin(), designHalf.end()), notices.end());
}

} // namespace
} // namespace targettest
