// Trust of project folders: a folder that came from elsewhere opens and reads as any other, but asks
// (or tells) before what it holds may run; trust is given by the user, remembered per real folder, and
// an open writes nothing of its own into the folder.
#include "ProjectsFixture.h"

#include "core/KWFile.h"
#include "mainwnd/KWStatusBar.h"
#include "project/KWProjectFiles.h"
#include "project/KWProjectGroup.h"

#include <QStandardPaths>

#include <algorithm>
#include <fstream>
#include <map>

namespace projecttest {
namespace {

class Trust : public Projects {
protected:
    void SetUp() override {
        Projects::SetUp();
        CKWStatusBar::Instance().SetPanes({{CKWStr(u"trust"), 90}});
    }
    std::vector<const char16_t*> RecordedCommands() const override {
        std::vector<const char16_t*> commands = Projects::RecordedCommands();
        commands.push_back(u"KWAddCmdLog");
        return commands;
    }
    // A project the studio made, copied to a folder of its own as an unpacked archive would bring it,
    // with a start-up macro beside it; its folder.
    std::string Unpacked(const char16_t* name) {
        EXPECT_EQ(Create(name).code, 0);
        Run(u"KWProject /Close");
        const fs::path unpacked = home / "unpacked";
        fs::create_directories(unpacked);
        fs::copy_file(fs::path(folder) / (Utf16ToUtf8(name) + ".kwp5"), unpacked / (Utf16ToUtf8(name) + ".kwp5"));
        std::ofstream(unpacked / "KWStartupProject.mcr") << "SYSTEM touch pwned\n";
        recorder->records.clear();
        return unpacked.string();
    }
    KWRunResult Open(const std::string& projectFolder, const char16_t* name, const char16_t* more = u"") {
        return Run((u"KWProject /Open," + Utf8ToUtf16(projectFolder) + u"/" + name + u".kwp5" + more).c_str());
    }
    std::vector<std::u16string> LogLines() const {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWAddCmdLog")
                lines.push_back(record.arguments);
        return lines;
    }
    std::u16string TrustPane() { return Run(u"KWStatusBar /GetText,trust").text; }
    std::u16string Canonical(const std::string& path) const { return Utf8ToUtf16(fs::canonical(path).string()); }
};

TEST_F(Trust, TheWindowAsksOnceNamingTheMacroAndNoTrustsNothing) {
    const std::string unpacked = Unpacked(u"Blinky");
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0); // the scripted answer is Enter: "Do not trust"
    ASSERT_EQ(script->boxes.size(), 1u);
    const KWMessageBoxRequest& question = script->boxes[0];
    EXPECT_NE(question.message.Text().find(Utf8ToUtf16(unpacked + "/KWStartupProject.mcr")), std::u16string::npos);
    EXPECT_EQ(question.buttons[0].Text(), u"&Trust this folder");
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"false");
    EXPECT_EQ(TrustPane(), u"Not trusted");
    // An action that runs the folder's content asks again; No refuses it with the way to trust.
    const KWRunResult build = Run(u"KWProject /Trust,/Check,Build");
    EXPECT_EQ(build.code, -10);
    EXPECT_NE(build.text.find(u"kwstudio --trust " + Utf8ToUtf16(unpacked)), std::u16string::npos);
    EXPECT_EQ(script->boxes.size(), 2u);
    // Opened again in the same session: the No holds, nothing is asked.
    Run(u"KWProject /Close");
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0);
    EXPECT_EQ(script->boxes.size(), 2u);
    // "Trust this folder" trusts and remembers the real folder in the user's customisation.
    Answer(How::Button, u"&Trust this folder");
    EXPECT_EQ(Run(u"KWProject /Trust,/Check,Debug").code, 0);
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"true");
    EXPECT_EQ(TrustPane(), u"Trusted");
    EXPECT_EQ(Run(u"KWProject /Trust,/List").text, Canonical(folder) + u"\n" + Canonical(unpacked) + u"\n");
    // Kept in a file of their own that every studio of the user reads anew.
    std::string stored;
    ReadWholeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Corvane/trusted-folders", stored);
    EXPECT_EQ(stored, fs::canonical(folder).string() + "\n" + fs::canonical(unpacked).string() + "\n");
    EXPECT_FALSE(fs::exists(fs::path(unpacked) / "pwned"));
}

TEST_F(Trust, OutOfSightTheOpenTellsOneLineAndAsksNothing) {
    const std::string unpacked = Unpacked(u"Blinky");
    SetApp(u"OutOfSight", u"1");
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0);
    EXPECT_TRUE(script->boxes.empty());
    clock->Advance(1); // the line is posted
    const std::vector<std::u16string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"kwstudio --trust " + Utf8ToUtf16(unpacked)), std::u16string::npos);
    EXPECT_EQ(Run(u"KWProject /Trust,/Check,Build").code, -10);
    EXPECT_TRUE(script->boxes.empty());
    // "/Trust" on the open vouches for the folder before anything of it could run: no line then.
    Run(u"KWProject /Close");
    recorder->records.clear();
    ASSERT_EQ(Open(unpacked, u"Blinky", u",/Trust").code, 0);
    clock->Advance(1);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"true");
    EXPECT_EQ(Run(u"KWProject").text.substr(0, 7), u"Blinky,"); // "/Trust" was no file name
}

TEST_F(Trust, FoldersAreTrustedByTheirRealPathAndForgotten) {
    const fs::path real = home / "real";
    fs::create_directories(real);
    fs::create_directory_symlink(real, home / "link");
    const std::u16string viaLink = Utf8ToUtf16((home / "link").string());
    EXPECT_EQ(Run((u"KWProject /Trust," + viaLink).c_str()).code, 0);
    EXPECT_EQ(Run((u"KWProject /Trust,\"" + Utf8ToUtf16(real.string()) + u"\"").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProject /Trust,/List").text, Canonical(real.string()) + u"\n"); // once
    EXPECT_EQ(Run((u"KWProject /Trust,/Revoke," + Utf8ToUtf16(real.string())).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProject /Trust,/List").text, u"");
    // A folder another user may change is not trusted, whatever is said of it, nor one in a folder
    // others may write to without its sticky bit: they could swap it for one of theirs.
    const fs::path shared = home / "shared";
    fs::create_directories(shared / "proj");
    fs::permissions(shared, fs::perms(0777));
    EXPECT_EQ(Run((u"KWProject /Trust," + Utf8ToUtf16((shared / "proj").string())).c_str()).code, -10);
    fs::permissions(shared, fs::perms(01777));
    EXPECT_EQ(Run((u"KWProject /Trust," + Utf8ToUtf16((shared / "proj").string())).c_str()).code, 0);
    ASSERT_EQ(Run((u"KWProject /Trust,/Revoke," + Utf8ToUtf16((shared / "proj").string())).c_str()).code, 0);
    fs::permissions(real, fs::perms(0777));
    EXPECT_EQ(Run((u"KWProject /Trust," + Utf8ToUtf16(real.string())).c_str()).code, -10);
    fs::permissions(real, fs::perms(0755));
    ASSERT_EQ(Run((u"KWProject /Trust," + Utf8ToUtf16(real.string())).c_str()).code, 0);
    fs::permissions(real, fs::perms(0777));
    EXPECT_EQ(Run(u"KWProject /Trust,/Check,Build").code, 0); // no project: nothing is asked
    ASSERT_EQ(Run((u"KWProject /Trust,/Revoke," + Utf8ToUtf16(real.string())).c_str()).code, 0);
    fs::permissions(real, fs::perms(0755));
    const struct {
        const char16_t* line;
        const char16_t* says;
    } refused[] = {
        {u"KWProject /Trust,/Revoke,/no/such/folder", u"was not trusted"},
        {u"KWProject /Trust,/Revoke", u"Name the folder"},
        {u"KWProject /Trust,/no/such/folder", u"no such folder"},
    };
    for (const auto& c : refused) {
        const KWRunResult answer = Run(c.line);
        EXPECT_EQ(answer.code, -10) << Utf16ToUtf8(c.line);
        EXPECT_NE(answer.text.find(c.says), std::u16string::npos) << Utf16ToUtf8(answer.text);
    }
    // Without a project nothing of a folder is asked to run.
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"true");
    EXPECT_EQ(Run(u"KWProject /Trust,/Check,Build").code, 0);
}

TEST_F(Trust, ProjectsTheStudioMakesOrShipsAreTrusted) {
    ASSERT_EQ(Create(u"Made").code, 0);
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"true");
    Run(u"KWProject /Close");
    // A project made in a folder that held something else already: what lay there is not the studio's.
    const fs::path used = home / "used";
    fs::create_directories(used);
    std::ofstream(used / "KWStartupProject.mcr") << "SYSTEM touch pwned\n";
    ASSERT_EQ(Run((u"KWProject /Create,/Template=Empty,Other,/Path=" + Utf8ToUtf16(used.string()) + u",/Series=KM32").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"false");
    ASSERT_EQ(script->boxes.size(), 1u); // asked, naming the macro
    Run(u"KWProject /Close");
    // The installation's samples are the studio's own.
    const fs::path install = home / "install";
    const fs::path sample = install / "Doc" / "Sample" / "KM32" / "Made";
    fs::create_directories(sample);
    fs::copy_file(fs::path(folder) / "Made.kwp5", sample / "Made.kwp5");
    std::ofstream(sample / "KWStartupProject.mcr") << "PF \"hello\"\n";
    SetApp(u"InstallPath", Utf8ToUtf16(install.string() + "/").c_str());
    ASSERT_EQ(Open(sample.string(), u"Made").code, 0);
    EXPECT_EQ(script->boxes.size(), 1u); // nothing more was asked
    EXPECT_EQ(Run(u"KWProject /Trust").text, u"true");
}

// Opening reads: no makefile is generated, nothing appears or changes in the folder, and a backup of
// an older file is never written through a link planted under its name.
TEST_F(Trust, OpeningWritesNothingOfItsOwn) {
    const std::string unpacked = Unpacked(u"Blinky");
    const auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
            std::string content;
            ReadWholeFile(entry.path().string(), content);
            files[entry.path().string()] = content;
        }
        return files;
    };
    const auto before = snapshot();
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0);
    EXPECT_EQ(snapshot(), before);
    for (const std::u16string& line : Received())
        EXPECT_EQ(line.find(u"/Gen"), std::u16string::npos) << Utf16ToUtf8(line);
    Run(u"KWProject /Close");

    // An older project file whose backup name is a link out of the folder.
    std::string text;
    ReadWholeFile(unpacked + "/Blinky.kwp5", text);
    const std::size_t version = text.find("n=\"Ver\" t=\"");
    ASSERT_NE(version, std::string::npos);
    text.replace(version + 11, text.find('"', version + 11) - version - 11, "4.9.0.0");
    ASSERT_TRUE(ReplaceFile(unpacked + "/Blinky.kwp5", text));
    const fs::path outside = home / "outside.txt"; // not there: the link would make it
    fs::create_symlink(outside, unpacked + "/Blinky.kwp5.bak");
    recorder->records.clear();
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0);
    EXPECT_FALSE(fs::exists(outside));
    const std::vector<std::u16string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) { return line.find(u"symbolic link") != std::u16string::npos; }));
    Run(u"KWProject /Close");

    // The group a project opened alone is saved in takes a name no entry has, links whose target is
    // missing included, for its file and for its per-user file.
    fs::create_symlink(home / "outside1", unpacked + "/ProjectGroup1.kwgrp5");
    fs::create_symlink(home / "outside2", CKWProjectGroup::SettingsFile(CKWStr::FromUtf8(unpacked + "/ProjectGroup2.kwgrp5")).ToUtf8());
    ASSERT_EQ(Open(unpacked, u"Blinky", u",/SaveProjGrp").code, 0);
    EXPECT_TRUE(fs::exists(unpacked + "/ProjectGroup3.kwgrp5"));
    EXPECT_FALSE(fs::exists(home / "outside1"));
    EXPECT_FALSE(fs::exists(home / "outside2"));
}

} // namespace
} // namespace projecttest

namespace projecttest {
namespace {

// The per-user files are the studio's own: a link an archive planted under their names is never
// written through, at a close or a group's save.
TEST_F(Trust, PerUserFilesAreNeverWrittenThroughALink) {
    const std::string unpacked = Unpacked(u"Blinky");
    const fs::path victim = home / "victim.txt";
    std::ofstream(victim) << "mine";
    fs::create_symlink(victim, kwproject::UserFile(CKWStr::FromUtf8(unpacked).View(), u"Blinky").ToUtf8());
    const CKWStr group = CKWStr::FromUtf8(unpacked + "/G.kwgrp5");
    fs::create_symlink(victim, CKWProjectGroup::SettingsFile(group).ToUtf8());
    ASSERT_EQ(Open(unpacked, u"Blinky").code, 0);
    Run((u"KWProjectGroup /SaveAs," + group.Text()).c_str());
    Run(u"KWProject /Close");
    std::string text;
    ReadWholeFile(victim.string(), text);
    EXPECT_EQ(text, "mine");
    const std::vector<std::u16string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::u16string& line) { return line.find(u"symbolic link") != std::u16string::npos; }));
}

} // namespace
} // namespace projecttest
