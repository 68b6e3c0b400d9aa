// The build component's makefile, made as the host asks for it while files are added to a project, and
// built with make and arm-none-eabi-gcc: the program is an ARM ELF, a touched header rebuilds only the
// file that includes it, an unchanged project leaves the makefile as it was, and a locked project's
// makefile waits for the lock to go.
#include "project/ProjectsFixture.h"

#include "core/KWFile.h"

#include <QProcess>

#include <fstream>

namespace {

using namespace projecttest;

class BuildMakefile : public Projects {
protected:
    // The host serves projects and source files, the component the makefile and build settings.
    std::vector<const char16_t*> RecordedCommands() const override { return {u"Build", u"KWCloseTarget", u"KWSetMainTitle", u"KWMainMenu"}; }
    void SetUp() override {
        Projects::SetUp();
        ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWBuild.so");
        Projects::TearDown();
    }
    std::string Write(const std::string& relative, const std::string& content) const {
        const std::string path = folder + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }
    // Runs a program to its end in the project folder (a test may wait); its exit code and output.
    std::pair<int, std::string> Tool(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(folder));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAll().toStdString()};
    }
    std::string Makefile() const { return folder + "/Blinky.mak"; }
};

TEST_F(BuildMakefile, MakefileBuildsAnArmProgram) {
    ASSERT_EQ(Create(u"Blinky").code, 0);
    Write("board.h", "#define LED 1\n");
    Write("main.c", "#include \"board.h\"\nint counter;\nint main(void) { for (;;) counter += LED; }\n");
    Write("src dir/util.c", "int twice(int x) { return 2 * x; }\n");
    for (const char* file : {"main.c", "board.h", "src dir/util.c"})
        ASSERT_EQ(Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/" + Utf8ToUtf16(file) + u"\"").c_str()).code, 0) << file;
    ASSERT_TRUE(fs::exists(Makefile()));
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"Blinky.mak");
    EXPECT_EQ(Run(u"KWBuildSet /GetMakeFileInfo,/ProjId = 1,ExFileName").text, u"Blinky.elf");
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
    EXPECT_NE(rebuilt.find("main.c"), std::string::npos) << rebuilt;
    EXPECT_EQ(rebuilt.find("util.c"), std::string::npos) << rebuilt;
    EXPECT_EQ(Run(u"KWMakefile /Gen").code, 0);
    EXPECT_EQ(fs::last_write_time(Makefile()), written);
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
    EXPECT_EQ(Run(u"KWBuildSet /IsNoMake").code, 0);
    EXPECT_EQ(Run(u"KWMakefile /Gen,/ProjId=99").code, -10); // no such project
}

} // namespace
