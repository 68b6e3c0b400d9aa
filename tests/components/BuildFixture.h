// The build component on the bus over a project of the test home: the host serves projects and source
// files, KWBuild.so the makefile, the builds and the settings. BuildRuns runs builds on Qt's loop as the
// studio does, over a project "Blinky" with main.c.
#pragma once

#include "project/ProjectsFixture.h"

#include "core/KWBusClient.h"
#include "core/KWFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <fstream>
#include <memory>

namespace buildtest {

using namespace projecttest;

// Each test has a widget application of its own (offscreen), so that the settings dialogs can show;
// it goes after the component and its dialogs.
class BuildMakefile : public Projects {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWCloseTarget", u"KWSetMainTitle", u"KWMainMenu"}; }
    void SetUp() override {
        Projects::SetUp(); // the test's home first: the application takes its folders
        application = std::make_unique<QApplication>(argc, argv);
        ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWBuild.so");
        Projects::TearDown();
        application.reset();
    }
    std::string Write(const std::string& relative, const std::string& content) const {
        const std::string path = folder + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << content;
        return path;
    }
    KWRunResult AddSource(const std::string& relative) {
        return Run((u"KWPrjSrcFile /Add,\"" + Folder() + u"/" + Utf8ToUtf16(relative) + u"\"").c_str());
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
    // What a recorded command was sent, a line each.
    std::u16string Joined(const char16_t* command) const {
        std::u16string all;
        for (const auto& record : recorder->records)
            if (record.command == command)
                all += record.arguments + u"\n";
        return all;
    }
    std::string Read(const std::string& path) const {
        std::string text;
        ReadWholeFile(path, text);
        return text;
    }
    // The compiler's version once the component has it: it asks in the background when it attaches,
    // and the answer comes on the loop. Empty when none came within 20 s.
    std::u16string CompilerVersion() {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            const std::u16string version = Run(u"KWBuildSet /GetCCVersion").text;
            if (!version.empty() || waited.hasExpired(20000))
                return version;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

private:
    int argc = 1;
    char name[17] = "components_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

class BuildRuns : public BuildMakefile {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWCloseTarget", u"KWSetMainTitle", u"KWMainMenu", u"KWListViewAddStr", u"KWListViewClearLine", u"KWShowListView"};
    }
    void SetUp() override {
        BuildMakefile::SetUp();
        SetKWEventLoop(nullptr); // Qt's loop, which the build's process reports to
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyBuildEnd"));
        ASSERT_EQ(Create(u"Blinky").code, 0);
        Write("main.c", "int counter;\nint main(void) { for (;;) counter++; }\n");
        ASSERT_EQ(AddSource("main.c").code, 0);
        recorder->records.clear();
    }
    // Starts the build and waits for its end as a script does; the end notice.
    std::u16string BuildAndWait(const char16_t* line = u"Build") {
        EXPECT_EQ(Run(line).code, 0) << Utf16ToUtf8(line);
        return WaitForEnd();
    }
    // The notice of the build's end, once /Wait returns; empty when no build ended.
    // /Wait answers the same text.
    std::u16string WaitForEnd() {
        const KWRunResult waited = Run(u"KWBuildFunc /Wait");
        EXPECT_EQ(waited.code, 0);
        QCoreApplication::processEvents(); // the posted notice
        for (const auto& record : recorder->records)
            if (record.command == u"KWNotifyBuildEnd") {
                EXPECT_EQ(waited.text, record.arguments);
                return record.arguments;
            }
        return {};
    }
    std::u16string Output() const { return Joined(u"KWListViewAddStr"); }
    // The compile line of the output that makes this object ("build/obj/main.c.o"); empty when none.
    std::string CompileLine(const std::string& object) const {
        const std::string output = Utf16ToUtf8(Output());
        const std::size_t at = output.find("-c -o '" + object + "'");
        if (at == std::string::npos)
            return {};
        const std::size_t start = output.rfind('\n', at) + 1; // npos + 1: the first line
        std::string line = output.substr(start, output.find_first_of("\r\n", at) - start);
        return line.starts_with("BuildWin,") ? line.substr(9) : line;
    }
    // "Blinky,<id>,<key>", as the end notice names the project.
    std::u16string Triple() { return u"Blinky," + Run(u"KWProject /ID").text + u"," + Number(db.GetKeyId(u"\\DB_Proj\\Blinky")); }
};

} // namespace buildtest
