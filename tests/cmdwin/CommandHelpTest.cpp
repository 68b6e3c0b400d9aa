// The command help texts: which file a series reads, how its lines become keyword, text and topic, and
// the staged files that the studio reads; and the window's texts in the staged dictionary.
#include "cmdwin/KWCommandHelp.h"

#include "core/KWModuleFolder.h"
#include "host/HostCommandTable.h"
#include "services/KWStrDic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class CommandHelp : public testing::Test {
protected:
    void SetUp() override {
        install = fs::temp_directory_path() / ("kwcmdhelp-" + std::to_string(getpid()));
        fs::create_directories(install / "conf");
    }
    void TearDown() override { fs::remove_all(install); }

    void Write(const char* series, const std::string& bytes) const {
        std::ofstream(install / "conf" / (std::string("CommandHelp") + series + ".ini"), std::ios::binary) << bytes;
    }
    CKWStr InstallPath() const { return CKWStr::FromUtf8(install.string() + "/"); }

    fs::path install;
    CKWCommandHelp help;
};

TEST_F(CommandHelp, SeriesChoosesTheFileAndAnyOtherSeriesReadsK3S) {
    for (const char* series : {"K1", "K3S", "K3L"})
        Write(series, std::string("DIR,lists for ") + series + "\n");
    const struct {
        const char16_t* series;
        const char16_t* part;
    } cases[] = {
        {u"K1", u"K1"}, {u"K3S", u"K3S"}, {u"K3L", u"K3L"}, {u"k3l", u"K3L"}, {u"KM32", u"K3S"}, {u"", u"K3S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "series \"" << CKWStr(c.series).ToUtf8() << "\"");
        ASSERT_TRUE(help.Load(InstallPath(), c.series));
        EXPECT_EQ(help.Series().Text(), c.part);
        EXPECT_EQ(help.Text(u"DIR").Text(), u"lists for " + std::u16string(c.part));
    }
    // The install path may come without its trailing "/".
    ASSERT_TRUE(help.Load(CKWStr::FromUtf8(install.string()), u"K1"));
    EXPECT_EQ(help.Text(u"DIR").Text(), u"lists for K1");
}

TEST_F(CommandHelp, LinesGiveKeywordTextAndTopic) {
    Write("K3S", "\xEF\xBB\xBF"
                 "DIR , lists the folder , page.html#dir\r\n"
                 "dir,a second DIR line\r\n"
                 "\r\n"
                 "CLS\n"
                 "CD,changes the folder\n"
                 "KWX,\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E,,extra\n"
                 "VER,the version,ver.html");
    ASSERT_TRUE(help.Load(InstallPath(), u"K3S"));
    const struct {
        const char16_t* keyword;
        const char16_t* text;
        const char16_t* topic;
    } cases[] = {
        {u"Dir", u"lists the folder", u"page.html#dir"}, // the byte-order mark and CR go; the first line wins
        {u"cls", u"", u""},                              // one field: skipped
        {u"cd", u"changes the folder", u""},             // no topic
        {u"KWX", u"\u65e5\u672c\u8a9e", u""},            // UTF-8; fields after the topic do not count
        {u"VER", u"the version", u"ver.html"},           // the last line needs no line feed
        {u"", u"", u""},
        {u"NOPE", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "keyword \"" << CKWStr(c.keyword).ToUtf8() << "\"");
        EXPECT_EQ(help.Text(c.keyword).Text(), c.text);
        EXPECT_EQ(help.Topic(c.keyword).Text(), c.topic);
    }
}

TEST_F(CommandHelp, FileThatCannotBeReadLeavesNoTexts) {
    Write("K3S", "DIR,lists the folder,page.html\n");
    ASSERT_TRUE(help.Load(InstallPath(), u"K3S"));
    EXPECT_FALSE(help.Load(InstallPath(), u"K1")); // no such file
    EXPECT_EQ(help.Series().Text(), u"K1");
    EXPECT_TRUE(help.Text(u"DIR").IsEmpty());
    EXPECT_TRUE(help.Topic(u"DIR").IsEmpty());
    fs::create_directories(install / "conf" / "CommandHelpK3L.ini"); // a folder in its place
    EXPECT_FALSE(help.Load(InstallPath(), u"K3L"));
}

// Every series has a file in the staged installation, and it covers the statements and every command
// of the host, each with a topic for HELP.
TEST_F(CommandHelp, StagedFilesCoverTheStatementsAndTheHostCommands) {
    const CKWStr staged = CKWStr::FromUtf8(ProgramFolder() + "/../");
    for (const char16_t* series : {u"K1", u"K3S", u"K3L"}) {
        SCOPED_TRACE(testing::Message() << "series " << CKWStr(series).ToUtf8());
        ASSERT_TRUE(help.Load(staged, series));
        for (const char16_t* keyword : {u"DIR", u"cd", u"IF{", u"Q!", u"KWADDCMDLOG"}) {
            EXPECT_FALSE(help.Text(keyword).IsEmpty()) << CKWStr(keyword).ToUtf8();
            EXPECT_FALSE(help.Topic(keyword).IsEmpty()) << CKWStr(keyword).ToUtf8();
        }
        for (const KWHostCommand& command : HostCommands()) {
            EXPECT_FALSE(help.Text(command.name).IsEmpty()) << CKWStr(command.name).ToUtf8();
            EXPECT_FALSE(help.Topic(command.name).IsEmpty()) << CKWStr(command.name).ToUtf8();
        }
        // Commands that do their work say what it is.
        for (const char16_t* working : {u"KWRunApp", u"KWPlugin", u"KWExtTool", u"KWSupportLog"})
            EXPECT_EQ(help.Text(working).View().find(u"not available yet"), std::u16string_view::npos) << CKWStr(working).ToUtf8();
    }
}

// Each text of the window is in all three languages, whole: a tab inside a text means that a bracket
// in a field swallowed the columns after it. The error texts are error entries with their Err text.
TEST(CommandWindowTexts, StagedDictionaryHasEachTextInEveryLanguage) {
    const char16_t* const messages[] = {
        u"ERROR_COMMAND",     u"HELP_CMD_HELP_DEFAULT", u"HELP_CHM_FILENAME", u"Folder_Reference",
        u"CmdWin_Reload",     u"CmdWin_Reset",          u"CmdWin_ReadMacro",  u"CmdWin_WriteMacro",
        u"CmdWin_StopMacro",  u"CmdWin_Display",        u"CmdWin_Move",       u"CmdWin_GoToEditor",
        u"CmdWin_Symbol",     u"CMDWIN_BANNER",
    };
    const char16_t* const errors[] = {
        u"#-3671", u"#-3784", u"#-3777", u"#-3783", u"#-1985", u"#-1986", u"#-1980",
    };
    CKWStrDic dictionary;
    ASSERT_TRUE(dictionary.LoadFile(ProgramFolder() + "/../conf/KWStrDic.tsv", u"Eng"));
    auto check = [&](const char16_t* name, bool error) {
        SCOPED_TRACE(CKWStr(name).ToUtf8());
        const CKWStrDic::Entry* entry = dictionary.FindByName(name);
        ASSERT_NE(entry, nullptr);
        for (const CKWStr* text : {&entry->eng, &entry->jpn, &entry->chn}) {
            EXPECT_FALSE(text->IsEmpty());
            EXPECT_EQ(text->View().find(u'\t'), std::u16string_view::npos) << text->ToUtf8();
        }
        EXPECT_EQ(entry->isError, error);
        EXPECT_EQ(dictionary.IsErrorCode(entry->id), error);
        if (error) {
            EXPECT_EQ(dictionary.ErrByName(name).Text(), entry->eng.Text());
        }
    };
    for (const char16_t* name : messages)
        check(name, false);
    for (const char16_t* name : errors)
        check(name, true);
    EXPECT_EQ(dictionary.Lookup(u"ERROR_COMMAND").value_or(u""), u"The command failed.");
}

} // namespace
