// The build component's makefile, made as the host asks for it while files are added to a project, and
// built with make and arm-none-eabi-gcc: the program is an ARM ELF, a touched header rebuilds only the
// file that includes it, an unchanged project leaves the makefile as it was, and a locked project's
// makefile waits for the lock to go.
#include "BuildFixture.h"

#include "services/KWProcessGroup.h"
#include "support/RecorderSock.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace buildtest;

TEST_F(BuildMakefile, MakefileBuildsAnArmProgram) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    Write("board.h", "#define LED 1\n");
    Write("main.c", "#include \"board.h\"\nint counter;\nint main(void) { for (;;) counter += LED; }\n");
    Write("src dir/util.c", "int twice(int x) { return 2 * x; }\n");
    for (const char* file : {"main.c", "board.h", "src dir/util.c"})
        ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/" + Utf8ToUtf16(file) + u"\"").c_str()).code, 0) << file;
    ASSERT_TRUE(fs::exists(Makefile()));
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"Blinky.mak");
    EXPECT_EQ(Run((u"KWBuildSet /GetMakeFileInfo,/ProjId = " + Run(u"KWProject /ID").text + u",ExFileName").c_str()).text, u"Blinky.elf");
    const KWRunResult building = Run(u"KWBuildFunc /IsBuilding");
    EXPECT_EQ(building.code, 0);
    EXPECT_EQ(building.text, u"false");

    const auto [code, output] = Tool(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("Blinky.mak")});
    ASSERT_EQ(code, 0) << output;
    const auto [readCode, header] = Tool(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-h"), QStringLiteral("build/Blinky.elf")});
    EXPECT_EQ(readCode, 0);
    EXPECT_NE(header.find("Machine:                           ARM"), std::string::npos) << header;

    // The header rebuilds main.c only; an unchanged project keeps its makefile's time.
    const auto written = fs::last_write_time(Makefile());
    fs::last_write_time(folder + "/board.h", fs::file_time_type::clock::now() + std::chrono::seconds(2));
    const auto [again, rebuilt] = Tool(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("Blinky.mak")});
    ASSERT_EQ(again, 0) << rebuilt;
    EXPECT_NE(rebuilt.find("-c -o 'build/obj/main.c.o'"), std::string::npos) << rebuilt;
    EXPECT_EQ(rebuilt.find("-c -o 'build/obj/src dir/util.c.o'"), std::string::npos) << rebuilt;
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_EQ(fs::last_write_time(Makefile()), written);
}

// The compiler's version is asked once, in the background, when the component comes: a compiler slow
// to answer holds nothing up, and its answer is used when it comes, without asking again.
TEST_F(BuildMakefile, CompilerVersionIsAskedOnceWithoutWaiting) {
    const fs::path bin = fs::path(folder) / "slow-bin";
    fs::create_directories(bin);
    const fs::path answer = bin / "answer";
    const fs::path asked = bin / "asked";
    std::ofstream(bin / "arm-none-eabi-gcc") << "#!/bin/sh\necho asked >> '" << asked.string() << "'\n"
                                             << "i=0; while [ ! -e '" << answer.string() << "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                                             << "echo 'arm-none-eabi-gcc (Slow) 99.1'\n";
    fs::permissions(bin / "arm-none-eabi-gcc", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWBuild.so").code, 0);
    ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0); // asks the slow compiler
    ::setenv("PATH", path.c_str(), 1);

    EXPECT_EQ(Run(u"KWBuildSet /GetCCVersion").text, u""); // not answered yet, and not waited for
    std::ofstream(answer) << "\n";
    EXPECT_EQ(CompilerVersion(), u"arm-none-eabi-gcc (Slow) 99.1");
    EXPECT_EQ(Read(asked.string()), "asked\n");
}

// A compiler still asked when the component goes (a wrapper script, say) is ended with what it started.
TEST_F(BuildMakefile, ACompilerStillAskedEndsWithTheComponent) {
    const fs::path bin = fs::path(folder) / "wrapper-bin";
    fs::create_directories(bin);
    const fs::path group = bin / "group";
    std::ofstream(bin / "arm-none-eabi-gcc") << "#!/bin/sh\nsleep 30 &\necho $$ > '" << group.string() << ".part'\n"
                                             << "mv '" << group.string() << ".part' '" << group.string() << "'\nwait\n";
    fs::permissions(bin / "arm-none-eabi-gcc", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWBuild.so").code, 0);
    ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
    ::setenv("PATH", path.c_str(), 1);
    for (int i = 0; i < 3000 && !fs::exists(group); ++i) // the wrapper may start slowly on a busy machine
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const pid_t leader = pid_t(std::stoi(Read(group.string())));
    ASSERT_TRUE(HasLivingMembers(leader));

    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWBuild.so").code, 0);
    // SIGKILL is sent to the whole group; the kernel takes a moment to end each of its processes.
    for (int i = 0; i < 300 && HasLivingMembers(leader); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(HasLivingMembers(leader)) << "the wrapper's sleep outlived the component";
    ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
}

// The makefile a project gets at its first build is the build's own: the project stays unmodified, so
// closing it asks nothing.
TEST_F(BuildMakefile, TheDefaultMakefileLeavesTheProjectUnmodified) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Blinky");
    db.SetModFlag(project, false);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"Blinky.mak");
    EXPECT_FALSE(db.GetModFlag(project));
}

TEST_F(BuildMakefile, LockedProjectWaitsAndLibrariesAreKept) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    EXPECT_EQ(Run(u"KWMakefile /Lock").code, 0);
    EXPECT_EQ(Run(u"KWMakefile /Lock").code, 0); // locks need not balance
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_FALSE(fs::exists(Makefile()));
    EXPECT_EQ(Run(u"KWMakefile /Unlock").code, 0);
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_TRUE(fs::exists(Makefile()));

    EXPECT_EQ(Run(u"KWBuildSet /SetLIBFILES,\"/opt/lib/libm.a\nlibx.a\"").code, 0);
    EXPECT_EQ(Run(u"KWBuildSet /GetLIBFILES").text, u"/opt/lib/libm.a\nlibx.a");
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    std::string text;
    ReadWholeFile(Makefile(), text);
    EXPECT_NE(text.find("'/opt/lib/libm.a' 'libx.a'"), std::string::npos) << text;
    EXPECT_EQ(Run(u"KWBuildSet /IsNoMake").code, 1); // nothing to compile yet
    EXPECT_EQ(Run(u"KWMakefile /Gen,/ProjId=99").code, -10); // no such project
}

// The project tree's make-file actions: added, made current, duplicated, renamed (with its file, never
// over another), deleted (the next one becomes current).
TEST_F(BuildMakefile, MakefileEntriesFollowTheTreesActions) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0); // the first: Blinky.mak
    const std::u16string id = Run(u"KWProject /ID").text;
    const auto current = [&] { return Run(u"KWMakefile /GetMakefileName").text; };
    const struct {
        std::u16string line;
        int32_t code;
        const char16_t* current;
    } steps[] = {
        {u"KWMakeFile /Add,\"" + Folder() + u"/debug.mak\",/ProjId=" + id, 0, u"Blinky.mak"},
        {u"KWMakeFile /SetCurrent,/ProjId=" + id + u",/Name=\"debug.mak\"", 0, u"debug.mak"},
        {u"KWMakefile /Duplicate,/ProjId=" + id + u",/MakefileName=\"debug.mak\"", 0, u"debug.mak"},
        {u"KWMakeFile /rename,\"Blinky.mak\",\"release.mak\",/ProjId=" + id, 0, u"debug.mak"},
        {u"KWMakeFile /rename,\"release.mak\",\"debug.mak\",/ProjId=" + id, -10, u"debug.mak"},
        // Refused before the file is touched: make could not take the new name.
        {u"KWMakeFile /rename,\"release.mak\",\"bad;name.mak\",/ProjId=" + id, -10, u"debug.mak"},
        {u"KWMakeFile /Add,\"RELEASE.mak\",/ProjId=" + id, -10, u"debug.mak"},
        {u"KWMakeFile /Delete,\"debug.mak\",/ProjId=" + id, 0, u"release.mak"},
        {u"KWMakeFile /SetCurrent,/ProjId=" + id + u",/Name=\"nosuch.mak\"", -10, u"release.mak"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.line));
        EXPECT_EQ(Run(step.line.c_str()).code, step.code);
        EXPECT_EQ(current(), step.current);
    }
    EXPECT_TRUE(fs::exists(folder + "/release.mak"));
    EXPECT_FALSE(fs::exists(folder + "/Blinky.mak"));
    EXPECT_FALSE(fs::exists(folder + "/bad;name.mak"));
    // The current makefile renamed stays current under its new name, as the project file keeps it.
    ASSERT_EQ(Run(u"KWMakeFile /rename,\"release.mak\",\"final.mak\"").code, 0);
    EXPECT_EQ(current(), u"final.mak");
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\MakeFileList"), u"CurMakeFileName").Text(), u"final.mak");
    EXPECT_TRUE(fs::exists(folder + "/final.mak"));
    EXPECT_EQ(Run((u"KWMakeFile /GetMakefileName,/ProjId=" + id + u",/Name=\"debug_2.mak\"").c_str()).text, u"debug_2.mak");
    EXPECT_NE(CompilerVersion().find(u"arm-none-eabi-gcc"), std::u16string::npos);
    // The built-in compiler's folders, as KWFolder names them (CCBin, CCInclude, CCLib).
    const std::string compiler = Utf16ToUtf8(Run(u"KWBuildSet /GetBuiltinCCPath").text);
    EXPECT_TRUE(fs::exists(compiler + "/Bin/arm-none-eabi-gcc")) << compiler;
    EXPECT_TRUE(fs::exists(compiler + "/Include/stdio.h")) << compiler;
    EXPECT_EQ(Run(u"KWFolder /GetPath,CCInclude").text, Utf8ToUtf16(compiler) + u"/Include");
}

// A project copied with its folder and opened there writes its makefile there, keeps its current
// makefile by name and finds its program there; the original folder is left alone.
TEST_F(BuildMakefile, CopiedProjectBuildsInItsNewFolder) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    Write("main.c", "int main(void) { return 0; }\n");
    ASSERT_EQ(AddSource("main.c").code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0); // the first makefile, Blinky.mak
    ASSERT_EQ(Run((u"KWMakeFile /Add,\"" + Folder() + u"/debug.mak\"").c_str()).code, 0);
    ASSERT_EQ(Run(u"KWMakeFile /SetCurrent,/Name=\"debug.mak\"").code, 0);
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    const std::string copy = folder + "-copy";
    fs::remove_all(copy);
    fs::copy(folder, copy, fs::copy_options::recursive);
    fs::remove_all(folder);
    ASSERT_EQ(Run((u"KWProject /Open," + Utf8ToUtf16(copy) + u"/Blinky.kwp5").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"debug.mak");
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_TRUE(fs::exists(copy + "/debug.mak"));
    EXPECT_FALSE(fs::exists(folder));
    const std::u16string id = Run(u"KWProject /ID").text;
    EXPECT_EQ(Run((u"KWBuildSet /GetMakeFileInfo,/ProjId=" + id + u",ExFilePath").c_str()).text, Utf8ToUtf16(copy) + u"/build");
    fs::remove_all(copy);
}

// Builds through the component on Qt's loop, as the studio runs them: the output goes to BuildWin in
// batches after its header, the end is told with the counts, a compile error is listed and found
// again from its line, and a cancelled build leaves no process and no object behind.
TEST_F(BuildRuns, BuildSucceedsAndTellsItsEnd) {
    EXPECT_EQ(BuildAndWait(), Triple() + u",Succeeded,0,0");
    EXPECT_TRUE(fs::exists(folder + "/build/Blinky.elf"));
    ASSERT_FALSE(recorder->records.empty());
    EXPECT_EQ(recorder->records[0].command + u" " + recorder->records[0].arguments, u"KWListViewClearLine BuildWin");
    const std::u16string output = Output();
    EXPECT_EQ(output.rfind(u"BuildWin,---------- Make Start : Blinky.mak in Blinky ----------", 0), 0u) << Utf16ToUtf8(output);
    EXPECT_NE(output.find(u"arm-none-eabi-gcc"), std::u16string::npos);
    const KWRunResult building = Run(u"KWBuildFunc /IsBuilding");
    EXPECT_EQ(building.code, 0);
    EXPECT_EQ(building.text, u"false");
    // Stop Build can be picked while make runs, and only then.
    std::vector<std::u16string> stopItem;
    for (const auto& record : recorder->records)
        if (record.command == u"KWMainMenu" && record.arguments.find(u"BuildStop") != std::u16string::npos)
            stopItem.push_back(record.arguments);
    EXPECT_EQ(stopItem, (std::vector<std::u16string>{u"/enable,BuildStop", u"/disable,BuildStop"}));
}

// The user's edits are saved before make runs; a document that cannot be saved stops the build, saying why.
TEST_F(BuildRuns, OpenDocumentsAreSavedFirst) {
    CRecorderSock editor(u"Editor");
    ASSERT_TRUE(editor.Serve(u"KWEditor", -10, u"main.c: No space left on device"));
    const KWRunResult refused = Run(u"Build");
    EXPECT_EQ(refused.code, -10);
    EXPECT_NE(refused.text.find(u"No space left on device"), std::u16string::npos) << Utf16ToUtf8(refused.text);
    EXPECT_FALSE(fs::exists(folder + "/build/Blinky.elf"));
    editor.Answer(u"KWEditor", 0);
    EXPECT_EQ(BuildAndWait(), Triple() + u",Succeeded,0,0");
    ASSERT_EQ(editor.records.size(), 2u);
    for (const auto& record : editor.records)
        EXPECT_EQ(record.arguments, u"/SaveAll");
}

TEST_F(BuildRuns, CompileErrorIsListedAndFoundFromItsLine) {
    Write("main.c", "int main(void)\n{\n    return missing;\n}\n");
    EXPECT_EQ(BuildAndWait(), Triple() + u",Failed,1,0");
    const std::u16string errors = Run(u"KWBuildFunc /GetBuildErr").text;
    EXPECT_EQ(errors.rfind(u"Error,\"", 0), 0u) << Utf16ToUtf8(errors);
    EXPECT_NE(errors.find(u"," + Folder() + u"/main.c,3"), std::u16string::npos) << Utf16ToUtf8(errors);
    const std::u16string output = Output();
    const std::size_t at = output.find(u"main.c:3:");
    ASSERT_NE(at, std::u16string::npos) << Utf16ToUtf8(output);
    const std::size_t start = output.find_last_of(u",\n", at) + 1;
    const std::u16string line = output.substr(start, output.find_first_of(u"\r\n", at) - start);
    EXPECT_EQ(Run((u"KWBuildFunc /LogJump," + line).c_str()).text, Folder() + u"/main.c,3") << Utf16ToUtf8(line);
}

TEST_F(BuildRuns, CancelledBuildLeavesNothingBehind) {
    // A dependency file (as the compiler writes them) whose extra rule sleeps.
    Write("build/obj/main.c.d", "build/obj/main.c.o: slow\nslow:\n\tsleep 37\n");
    ASSERT_EQ(Run(u"Build").code, 0);
    EXPECT_EQ(Run(u"Build").code, -10); // one at a time
    const auto sleeping = [&] { return Tool(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("sleep 37")}).first == 0; };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!sleeping() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Run(u"Build /ESC").code, 0);
    EXPECT_EQ(Run(u"KWBuildFunc /Wait").code, 0);
    QCoreApplication::processEvents();
    bool cancelled = false;
    for (const auto& record : recorder->records)
        cancelled = cancelled || (record.command == u"KWNotifyBuildEnd" && record.arguments.find(u",Cancelled,") != std::u16string::npos);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(fs::exists(folder + "/build/obj/main.c.o"));
    EXPECT_FALSE(sleeping()); // none of the group is left
    fs::remove(folder + "/build/obj/main.c.d");
    recorder->records.clear();
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos);
}

// C, assembly with and without the preprocessor, a source of one base name in two languages and one
// whose name begins with "-" each get an object; a file taken out of the project leaves the program at
// the next build.
TEST_F(BuildRuns, EverySourceKindBuildsAndARemovedOneIsUnlinked) {
    Write("a.c", "int a_c(void) { return 1; }\n");
    Write("-x.c", "int dash(void) { return 4; }\n");
    Write("a.S", ".globl a_s\n.thumb_func\na_s: bx lr\n");
    Write("x.asm", ".globl x_asm\n.thumb_func\nx_asm: bx lr\n");
    Write("sub.c", "int sub(void) { return 2; }\n");
    Write("main.c", "int a_c(void); void a_s(void); void x_asm(void); int dash(void);\n"
                    "int main(void) { a_s(); x_asm(); for (;;) { a_c(); dash(); } }\n");
    for (const char* file : {"a.c", "a.S", "x.asm", "sub.c", "-x.c"})
        ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/" + Utf8ToUtf16(file) + u"\"").c_str()).code, 0) << file;
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
    std::string map;
    ReadWholeFile(folder + "/build/Blinky.map", map);
    EXPECT_NE(map.find("sub.c.o"), std::string::npos);
    EXPECT_NE(map.find("-x.c.o"), std::string::npos);
    EXPECT_NE(CompileLine("build/obj/-x.c.o").find("'./-x.c'"), std::string::npos) << Utf16ToUtf8(Output());
    ASSERT_EQ(Run((u"KWPrjSrcFile /Delete,\"" + Folder() + u"/sub.c\"").c_str()).code, 0);
    recorder->records.clear();
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos);
    ReadWholeFile(folder + "/build/Blinky.map", map);
    EXPECT_EQ(map.find("sub.c.o"), std::string::npos);
}

// A name make cannot take stops the build with a message naming it; Compile builds one object, for a
// file inside or outside the project, with a folder (absolute or relative to the project's) or a glued
// project option, and refuses a file of the project that is not compiled.
TEST_F(BuildRuns, BadNamesAreRefusedAndCompileBuildsOneObject) {
    Write("a=b.c", "int ab;\n");
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/a=b.c\"").c_str()).code, 0);
    const KWRunResult refused = Run(u"Build");
    EXPECT_EQ(refused.code, -10);
    EXPECT_NE(refused.text.find(u"a=b.c"), std::u16string::npos) << Utf16ToUtf8(refused.text);
    ASSERT_EQ(Run((u"KWPrjSrcFile /Delete,\"" + Folder() + u"/a=b.c\"").c_str()).code, 0);

    const std::string outside = (fs::path(folder).parent_path() / "shared" / "lib.c").string();
    fs::create_directories(fs::path(outside).parent_path());
    std::ofstream(outside) << "int shared(void) { return 3; }\n";
    Write("src/sub.c", "int sub;\n");
    for (const std::string& file : {outside, folder + "/src/sub.c"})
        ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Utf8ToUtf16(file) + u"\"").c_str()).code, 0);
    const std::u16string id = Run(u"KWProject /ID").text;
    const struct {
        std::u16string line;
        std::u16string object;
    } cases[] = {
        {u"Compile " + Utf8ToUtf16(outside), u"-c -o 'build/obj" + Utf8ToUtf16(outside) + u".o'"},
        {u"Compile sub.c," + Folder() + u"/src", u"-c -o 'build/obj/src/sub.c.o'"},
        {u"Compile sub.c,src", u"-c -o 'build/obj/src/sub.c.o'"},
        {u"Compile main.c/ProjId=" + id, u"-c -o 'build/obj/main.c.o'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        recorder->records.clear();
        fs::remove_all(folder + "/build/obj"); // each case compiles its object afresh
        EXPECT_NE(BuildAndWait(c.line.c_str()).find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
        EXPECT_NE(Output().find(c.object), std::u16string::npos) << Utf16ToUtf8(Output());
        EXPECT_EQ(Output().find(u"-o 'build/Blinky.elf'"), std::u16string::npos); // nothing linked
    }
    Write("board.h", "#define LED 1\n");
    ASSERT_EQ(AddSource("board.h").code, 0);
    const KWRunResult header = Run(u"Compile board.h");
    EXPECT_EQ(header.code, -10);
    EXPECT_EQ(header.text, u"Only a C or assembly build target of the project can be compiled: board.h");
    EXPECT_EQ(Run(u"KWBuildFunc /IsBuilding").text, u"false");
}

// The component may be taken off the bus once a build has ended, and while a script waits for one.
TEST_F(BuildRuns, ComponentMayGoWhileABuildEndsOrIsAwaited) {
    EXPECT_NE(BuildAndWait().find(u",Succeeded,"), std::u16string::npos);
    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWBuild.so").code, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
    Write("build/obj/main.c.d", "build/obj/main.c.o: slow\nslow:\n\tsleep 38\n");
    fs::last_write_time(folder + "/main.c", fs::file_time_type::clock::now() + std::chrono::seconds(2));
    ASSERT_EQ(Run(u"Build").code, 0);
    Post(recorder.get(), u"KWRemoveDLLComponent", u"KWBuild.so");
    EXPECT_EQ(Run(u"KWBuildFunc /Wait").code, 0);
    QCoreApplication::processEvents();
    EXPECT_NE(Tool(QStringLiteral("pgrep"), {QStringLiteral("-f"), QStringLiteral("sleep 38")}).first, 0);
}

// Build /All builds the group's projects one after another, each telling its end, in one Build window
// under each one's header, and says there why one cannot be built; the errors and warnings of all of
// them are listed afterwards, and a line is found in the folder of the project the window names.
TEST_F(BuildRuns, BuildAllBuildsTheGroupsProjectsInTurn) {
    const char* warned = "int main(void) { int unused; for (;;) {} }\n";
    Write("main.c", warned);
    fs::create_directories(folder + "/two");
    Write("two/main.c", warned);
    const std::u16string blinky = Run(u"KWProject /ID").text;
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Two,/Path=" + Folder() + u"/two,/Series=KM32").c_str()).code, 0);
    ASSERT_EQ(Run((u"KWProject /Trust," + Folder() + u"/two").c_str()).code, 0); // it held main.c already
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/two/main.c\"").c_str()).code, 0);
    const std::u16string two = Run(u"KWProject /ID").text;
    Write("bad/a=b.c", "int ab;\n");
    Answer(How::Button, u"No(&N)"); // the group gained a project: not saved
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Bad,/Path=" + Folder() + u"/bad,/Series=KM32").c_str()).code, 0);
    ASSERT_EQ(Run((u"KWProject /Trust," + Folder() + u"/bad").c_str()).code, 0);
    ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/bad/a=b.c\"").c_str()).code, 0);
    recorder->records.clear();
    ASSERT_EQ(Run(u"Build /All").code, 0);
    ASSERT_EQ(Run(u"KWBuildFunc /Wait").code, 0);
    QCoreApplication::processEvents();
    std::vector<std::u16string> ends;
    int cleared = 0;
    for (const auto& record : recorder->records) {
        cleared += record.command == u"KWListViewClearLine" ? 1 : 0;
        if (record.command == u"KWNotifyBuildEnd")
            ends.push_back(record.arguments.substr(0, record.arguments.find(u',')) + record.arguments.substr(record.arguments.find(u",Succeeded")));
    }
    EXPECT_EQ(ends, (std::vector<std::u16string>{u"Blinky,Succeeded,0,1", u"Two,Succeeded,0,1"}));
    EXPECT_TRUE(fs::exists(folder + "/two/build/Two.elf"));
    EXPECT_EQ(cleared, 1); // before the first project only
    const std::u16string output = Output();
    const std::size_t first = output.find(u"Make Start : Blinky.mak in Blinky"), second = output.find(u"Make Start : Two.mak in Two");
    const std::size_t third = output.find(u"BuildWin,Not built: Bad: This name cannot be built with make: " + Folder() + u"/bad/a=b.c");
    EXPECT_LT(first, second) << Utf16ToUtf8(output);
    EXPECT_LT(second, third) << Utf16ToUtf8(output);
    EXPECT_NE(third, std::u16string::npos) << Utf16ToUtf8(output);

    const std::u16string errors = Run(u"KWBuildFunc /GetBuildErr").text;
    EXPECT_NE(errors.find(u"Warning,\"unused variable 'unused' [-Wunused-variable]\"," + Folder() + u"/main.c,1\n"), std::u16string::npos)
        << Utf16ToUtf8(errors);
    EXPECT_NE(errors.find(u"," + Folder() + u"/two/main.c,1"), std::u16string::npos) << Utf16ToUtf8(errors);
    const char16_t* line = u"KWBuildFunc /LogJump,main.c:1:22: warning: unused variable 'unused'";
    EXPECT_EQ(Run(line, std::stoi(Utf16ToUtf8(blinky))).text, Folder() + u"/main.c,1");
    EXPECT_EQ(Run(line, std::stoi(Utf16ToUtf8(two))).text, Folder() + u"/two/main.c,1");
}

// The assembler's messages and the linker's failures without a place are counted and listed; a line
// without a place cannot be followed.
TEST_F(BuildRuns, AssemblerAndLinkerFailuresAreCounted) {
    Write("start.s", ".syntax unified\n.thumb\n\n\n    bogus r0\n.warning \"careful\"\n");
    ASSERT_EQ(AddSource("start.s").code, 0);
    EXPECT_EQ(BuildAndWait(), Triple() + u",Failed,1,1") << Utf16ToUtf8(Output());
    EXPECT_EQ(Run(u"KWBuildFunc /GetBuildErr").text,
              u"Error,\"bad instruction `bogus r0'\"," + Folder() + u"/start.s,5\nWarning,\"careful\"," + Folder() + u"/start.s,6");
    EXPECT_EQ(Run(u"KWBuildFunc /LogJump,start.s:5: Error: bad instruction `bogus r0'").text, Folder() + u"/start.s,5");

    Write("start.s", ".syntax unified\n.thumb\n");
    ASSERT_EQ(Run(u"KWBuildSet /SetLIBFILES,\"-lkwmissing\"").code, 0);
    recorder->records.clear();
    EXPECT_EQ(BuildAndWait(), Triple() + u",Failed,1,0") << Utf16ToUtf8(Output());
    const std::u16string errors = Run(u"KWBuildFunc /GetBuildErr").text;
    EXPECT_EQ(errors.rfind(u"Error,\"cannot find -lkwmissing", 0), 0u) << Utf16ToUtf8(errors);
    EXPECT_TRUE(errors.ends_with(u"\",,0")) << Utf16ToUtf8(errors);
    const std::u16string output = Output();
    const std::size_t at = output.find(u"ld: cannot find");
    ASSERT_NE(at, std::u16string::npos) << Utf16ToUtf8(output);
    const std::size_t start = output.find_last_of(u",\n", at) + 1;
    const std::u16string line = output.substr(start, output.find_first_of(u"\r\n", at) - start);
    const KWRunResult jump = Run((u"KWBuildFunc /LogJump," + line).c_str());
    EXPECT_EQ(jump.code, -10);
    EXPECT_EQ(jump.text, u"This line names no place in a file: " + line);
}

// A make that cannot be started ends the build as failed, and the Build window says why.
TEST_F(BuildRuns, MakeThatCannotStartSaysWhy) {
    const QByteArray path = qgetenv("PATH");
    const std::string nowhere = (home / "no-tools").string();
    fs::create_directories(nowhere);
    qputenv("PATH", QByteArray::fromStdString(nowhere));
    const std::u16string end = BuildAndWait();
    qputenv("PATH", path);
    EXPECT_EQ(end, Triple() + u",Failed,0,0");
    EXPECT_NE(Output().find(u"BuildWin,make could not be started: "), std::u16string::npos) << Utf16ToUtf8(Output());
}

// The component never waits for make: a compile whose assembler waits for a file that only a posted
// request makes still ends, because the loop keeps turning while make runs. gcc runs the "as" of the
// folder that -B names.
TEST_F(BuildRuns, BuildNeverBlocksTheLoop) {
    const std::string tools = (home / "slowtools").string();
    const std::string released = tools + "/released";
    fs::create_directories(tools);
    std::ofstream(tools + "/as") << "#!/bin/sh\n# The assembler, once the test lets it go (30 s at most).\ntouch '" << tools
                                 << "/started'\nn=0\nwhile [ ! -e '" << released
                                 << "' ]; do\n    n=$((n + 1)); [ $n -gt 600 ] && exit 1\n    sleep 0.05\ndone\nexec arm-none-eabi-as \"$@\"\n";
    fs::permissions(tools + "/as", fs::perms::owner_all);
    db.SetValue(db.GetKeyId(u"\\DB_Proj\\Blinky\\MakeEnv\\BuildSet", true), u"CCOptions", Utf8ToUtf16("-B" + tools + "/").c_str());
    ASSERT_TRUE(recorder->Serve(u"TestRelease"));
    recorder->OnRequest(u"TestRelease", [&](const char16_t*, CKWStr&) {
        std::ofstream{released};
        return 0;
    });

    ASSERT_EQ(Run(u"Build").code, 0);
    const KWRunResult building = Run(u"KWBuildFunc /IsBuilding");
    EXPECT_EQ(building.code, 1);
    EXPECT_EQ(building.text, u"true");
    Post(recorder.get(), u"TestRelease", u"");
    EXPECT_NE(WaitForEnd().find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
    EXPECT_TRUE(fs::exists(tools + "/started")); // the compile did wait
    const KWRunResult ended = Run(u"KWBuildFunc /IsBuilding");
    EXPECT_EQ(ended.code, 0);
    EXPECT_EQ(ended.text, u"false");
}

} // namespace

namespace {

using namespace buildtest;

// The build's own log lines as well: what a loaded project's makefile entries were refused for.
class BuildConfined : public BuildMakefile {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        std::vector<const char16_t*> commands = BuildMakefile::RecordedCommands();
        commands.push_back(u"KWAddCmdLog");
        return commands;
    }
    std::u16string Logged() const { return Joined(u"KWAddCmdLog"); }
    // The project saved with a value of its makefile entry as given, and opened again as loaded.
    void ReopenWithMakefileFolder(const std::u16string& stored, const char16_t* value = u"MakeFilePath") {
        const std::u16string entry = u"\\DB_Proj\\Blinky\\MakeEnv\\MakeFileList\\1," + std::u16string(value);
        ASSERT_EQ(Run((u"KWDB /DELETEVALUE," + entry).c_str()).code, 0);
        ASSERT_EQ(Run((u"KWDB /ADDVALUE," + entry + u"," + stored).c_str()).code, 0);
        ASSERT_EQ(Run(u"KWProject /Save").code, 0);
        ASSERT_EQ(Run(u"KWProject /Close").code, 0);
        recorder->records.clear();
        ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Blinky")).c_str()).code, 0);
    }
};

// A makefile placed (or linked) outside the project folder is refused at load and at every build with
// the reason, and no file outside changes.
TEST_F(BuildConfined, NothingIsWrittenOutsideTheProjectFolder) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    Write("main.c", "int main(void) { return 0; }\n");
    ASSERT_EQ(AddSource("main.c").code, 0);
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0); // the first makefile, Blinky.mak
    const fs::path outside = fs::path(folder).parent_path() / "outside";
    fs::create_directories(outside);
    for (const std::u16string& stored : {std::u16string(u"../outside"), Utf8ToUtf16(outside.string())}) {
        SCOPED_TRACE(Utf16ToUtf8(stored));
        ReopenWithMakefileFolder(stored);
        EXPECT_NE(Logged().find(u"only inside the project folder"), std::u16string::npos) << Utf16ToUtf8(Logged());
        for (const char16_t* line : {u"Build", u"KWMakefile /Gen"}) {
            const KWRunResult refused = Run(line);
            EXPECT_EQ(refused.code, -10);
            EXPECT_NE(refused.text.find(stored), std::u16string::npos) << Utf16ToUtf8(refused.text);
        }
        EXPECT_TRUE(fs::is_empty(outside));
    }
    ReopenWithMakefileFolder(u".");

    // A makefile name that leads out of the folder: refused at load, and a rename moves nothing in.
    std::ofstream(outside / "victim3.txt") << "theirs";
    ReopenWithMakefileFolder(u"../outside/victim3.txt", u"MakeFileName");
    EXPECT_NE(Logged().find(u"only inside the project folder"), std::u16string::npos) << Utf16ToUtf8(Logged());
    EXPECT_EQ(Run(u"KWMakefile /rename,\"../outside/victim3.txt\",\"stolen.mak\"").code, -10);
    EXPECT_TRUE(fs::exists(outside / "victim3.txt"));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "stolen.mak"));
    ReopenWithMakefileFolder(u"Blinky.mak", u"MakeFileName");
    // Nor through a folder of the project that is a link out of it.
    fs::create_directory_symlink(outside, fs::path(folder) / "sub");
    std::ofstream(outside / "Blinky.mak") << "theirs";
    ReopenWithMakefileFolder(u"sub");
    EXPECT_EQ(Run(u"KWMakefile /rename,\"Blinky.mak\",\"x.mak\"").code, -10);
    EXPECT_TRUE(fs::exists(outside / "Blinky.mak"));
    EXPECT_FALSE(fs::exists(outside / "x.mak"));
    ReopenWithMakefileFolder(u".");
    fs::remove(fs::path(folder) / "sub");
    fs::remove(outside / "Blinky.mak");
    fs::remove(outside / "victim3.txt");

    // The makefile itself a link out of the folder: the file it points to stays as it was.
    std::ofstream(outside / "victim") << "mine";
    fs::remove(Makefile());
    fs::create_symlink(outside / "victim", Makefile());
    const KWRunResult linked = Run(u"KWMakefile /Gen");
    EXPECT_EQ(linked.code, -10);
    EXPECT_NE(linked.text.find(u"symbolic link"), std::u16string::npos) << Utf16ToUtf8(linked.text);
    EXPECT_EQ(Read((outside / "victim").string()), "mine");
}

// An untrusted folder builds nothing; names the shell or make would take as commands are built as
// names or refused, never run.
TEST_F(BuildRuns, OnlyTrustedFoldersBuildAndOddNamesNeverRun) {
    ASSERT_EQ(Run((u"KWProject /Trust,/Revoke," + Folder()).c_str()).code, 0);
    const KWRunResult untrusted = Run(u"Build");
    EXPECT_EQ(untrusted.code, -10);
    EXPECT_NE(untrusted.text.find(u"--trust " + Folder()), std::u16string::npos) << Utf16ToUtf8(untrusted.text);
    EXPECT_EQ(Output().find(u"Make Start"), std::u16string::npos);
    ASSERT_EQ(Run((u"KWProject /Trust," + Folder()).c_str()).code, 0);

    for (const std::string name : {"b`touch ran1`.c", "c$(shell touch ran2).c", "d$$(touch ran3).c"}) {
        SCOPED_TRACE(name);
        Write(name, "int odd;\n");
        ASSERT_EQ(AddSource(name).code, 0);
        recorder->records.clear();
        if (Run(u"Build").code == 0)
            EXPECT_NE(WaitForEnd().find(u",Succeeded,"), std::u16string::npos) << Utf16ToUtf8(Output());
        ASSERT_EQ(Run((u"KWPrjSrcFile /Delete,\"" + Folder() + u"/" + Utf8ToUtf16(name) + u"\"").c_str()).code, 0);
    }
    for (const char* ran : {"ran1", "ran2", "ran3"}) {
        EXPECT_FALSE(fs::exists(fs::path(folder) / ran)) << ran;
        EXPECT_FALSE(fs::exists(fs::path(folder) / "build" / ran)) << ran;
    }
}

} // namespace
