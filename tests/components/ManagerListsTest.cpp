// The manager windows' rules without a display: the lists read from their text, and the plug-in and
// tool lists changed through the host's KWPlugin and KWExtTool with titles, paths and options that
// hold commas and quotes, each entry found again by its file after the list has been renumbered.
#include "support/HostFixture.h"

#include "components/managers/ManagerLists.h"
#include "components/managers/PluginList.h"
#include "components/managers/ToolList.h"
#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ManagerListText, EntriesAreReadLineByLineAndBrokenLinesLeftOut) {
    const std::vector<KWPluginEntry> plugins = ParsePluginList(u"0\ton\tKWPlugin_Demo\t/opt/kw/Bin/KWPlugin_Demo.so\n"
                                                               u"1\tOFF\tMy, plug-in\t/home/u/my\tlib.so\r\n"
                                                               u"x\ton\tNo number\t/a.so\n"
                                                               u"-1\ton\tNegative\t/a.so\n"
                                                               u"2\ton\tToo few fields\n"
                                                               u"\n"
                                                               u"3\ton\tLast\t/b.so");
    ASSERT_EQ(plugins.size(), 3u);
    EXPECT_EQ(plugins[0].number, 0);
    EXPECT_TRUE(plugins[0].on);
    EXPECT_EQ(plugins[0].file.Text(), u"/opt/kw/Bin/KWPlugin_Demo.so");
    EXPECT_EQ(plugins[1].number, 1);
    EXPECT_FALSE(plugins[1].on);
    EXPECT_EQ(plugins[1].title.Text(), u"My, plug-in");
    EXPECT_EQ(plugins[1].file.Text(), u"/home/u/my\tlib.so"); // the last field takes the rest
    EXPECT_EQ(plugins[2].number, 3);

    const std::vector<KWToolEntry> tools = ParseToolList(u"4\ton\tEcho\t-n \"a b\"\t/bin/echo\n7\toff\tCat\t\t/bin/cat\n8\ton\tShort\t/bin/x");
    ASSERT_EQ(tools.size(), 2u);
    EXPECT_EQ(tools[0].number, 4);
    EXPECT_TRUE(tools[0].on);
    EXPECT_EQ(tools[0].option.Text(), u"-n \"a b\"");
    EXPECT_EQ(tools[0].file.Text(), u"/bin/echo");
    EXPECT_EQ(tools[1].number, 7);
    EXPECT_FALSE(tools[1].on);
    EXPECT_TRUE(tools[1].option.IsEmpty());
    EXPECT_TRUE(ParsePluginList(u"").empty());
}

class ManagerLists : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWRunApp", u"KWMainMenu"}; }

    // A file in the test's home (folders made as needed).
    CKWStr File(const std::string& name) {
        const fs::path path = home / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return CKWStr::FromUtf8(path.string());
    }
    std::u16string Sent(const char16_t* command) const {
        for (const auto& record : recorder->records)
            if (record.command == command)
                return record.arguments;
        return {};
    }
};

// Every form of the tool list with texts that hold commas and quotes, and the refusals: worded for the
// user, the list unchanged.
TEST_F(ManagerLists, ToolsAreAddedEditedSwitchedRunAndRemoved) {
    CToolList tools(recorder.get());
    CKWStr why;
    ASSERT_TRUE(tools.Reload(why));
    EXPECT_TRUE(tools.Entries().empty());
    const CKWStr echo = File("my tools, v2/echo");
    ASSERT_TRUE(tools.Add({u" Echo, twice ", echo, u"-c \"echo a, b\"", true}, why)) << why.ToUtf8();
    ASSERT_TRUE(tools.Add({u"Cat", File("cat"), u"", false}, why));
    ASSERT_EQ(tools.Entries().size(), 2u);
    const KWToolEntry first = tools.Entries()[0]; // a copy: every change reads the list again
    EXPECT_EQ(first.title.Text(), u"Echo, twice");
    EXPECT_EQ(first.option.Text(), u"-c \"echo a, b\"");
    EXPECT_EQ(first.file, echo);
    EXPECT_TRUE(first.on);
    EXPECT_FALSE(tools.Entries()[1].on);

    const int32_t cat = tools.Entries()[1].number;
    ASSERT_TRUE(tools.Set(cat, {u"Cat -n", File("cat"), u"-n", true}, why));
    EXPECT_EQ(tools.Entries()[1].title.Text(), u"Cat -n");
    EXPECT_TRUE(tools.Entries()[1].on);
    ASSERT_TRUE(tools.Switch(cat, false, why));
    EXPECT_FALSE(tools.Entries()[1].on);
    ASSERT_TRUE(tools.Run(first.number, why));
    EXPECT_EQ(Sent(u"KWRunApp"), KWQuotedArgument(echo.View()).Text() + u"," + KWQuotedArgument(u"-c \"echo a, b\"").Text());

    const struct {
        KWEntryFields fields;
        std::u16string why;
    } refused[] = {
        {{u"Relative", u"tools/echo", u"", true}, u"A tool's program must be an existing file named by its whole path: tools/echo"},
        {{u"Missing", CKWStr::FromUtf8(home.string() + "/missing"), u"", true},
         u"A tool's program must be an existing file named by its whole path: " + Utf8ToUtf16(home.string()) + u"/missing"},
        {{u"  ", echo, u"", true}, u"Please enter a title."},
        {{u"No file", u" ", u"", true}, u"Please choose a file."},
        {{u"Tab\there", echo, u"", true}, u"Titles, files and options cannot hold tabs or line breaks."},
        {{u"Line", echo, u"a\nb", true}, u"Titles, files and options cannot hold tabs or line breaks."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(Utf16ToUtf8(c.why));
        CKWStr refusal;
        EXPECT_FALSE(tools.Add(c.fields, refusal));
        EXPECT_EQ(refusal.Text(), c.why);
        EXPECT_FALSE(tools.Set(cat, c.fields, refusal));
        EXPECT_EQ(refusal.Text(), c.why);
    }
    EXPECT_EQ(tools.Entries().size(), 2u);
    EXPECT_EQ(tools.Entries()[1].title.Text(), u"Cat -n");

    ASSERT_TRUE(tools.Remove(first.number, why));
    ASSERT_EQ(tools.Entries().size(), 1u);
    EXPECT_EQ(tools.Entries()[0].number, cat);
}

// An entry removed behind the window's back is gone for every form, and the list is read again.
TEST_F(ManagerLists, AnEntryRemovedMeanwhileIsReportedGone) {
    CToolList tools(recorder.get());
    CKWStr why;
    ASSERT_TRUE(tools.Add({u"Echo", File("echo"), u"", true}, why));
    const int32_t number = tools.Entries()[0].number;
    ASSERT_EQ(Run((u"KWExtTool /delete," + std::u16string(CKWStr(number).View())).c_str()).code, 0);
    const std::u16string gone = u"This entry is no longer in the list; the list has been read again.";
    EXPECT_FALSE(tools.Run(number, why));
    EXPECT_EQ(why.Text(), gone);
    EXPECT_TRUE(tools.Entries().empty());
    EXPECT_FALSE(tools.Switch(number, false, why));
    EXPECT_EQ(why.Text(), gone);
    EXPECT_TRUE(Sent(u"KWRunApp").empty());
}

// A temporary installation with a system plug-in: it is marked, can be switched but not removed; when
// its library goes, the command renumbers the list and a user's entry is still found by its file; the
// library the window runs from can be neither removed nor switched off.
TEST_F(ManagerLists, PluginsAreFoundByTheirLibraryAndProtectedWhereRemovingWouldBreak) {
    const fs::path installation = home / "installation";
    const CKWStr system = File("installation/Bin/KWPlugin_Demo.so");
    SetApp(u"InstallPath", CKWStr::FromUtf8(installation.string() + "/").c_str());
    const CKWStr own = File("plugins/own.so");
    CPluginList plugins(recorder.get(), own);
    CKWStr why;
    ASSERT_TRUE(plugins.Add({u"Mine, first", File("plugins/a.so"), u"", false}, why)) << why.ToUtf8();
    ASSERT_TRUE(plugins.Add({u"Own", own, u"", false}, why));
    ASSERT_EQ(plugins.Entries().size(), 3u);
    EXPECT_TRUE(plugins.Entries()[0].system);
    EXPECT_EQ(plugins.Entries()[0].file, system);
    EXPECT_FALSE(plugins.Entries()[1].system);
    EXPECT_EQ(plugins.Entries()[1].title.Text(), u"Mine, first");

    EXPECT_FALSE(plugins.Remove(0, why));
    EXPECT_EQ(why.Text(), u"Plug-ins of the installation cannot be removed; switch them off instead.");
    const std::u16string ownRefusal = u"The plug-in manager runs from this library and cannot remove or switch it off while it is open.";
    EXPECT_FALSE(plugins.Remove(2, why));
    EXPECT_EQ(why.Text(), ownRefusal);
    EXPECT_FALSE(plugins.Switch(2, false, why));
    EXPECT_EQ(why.Text(), ownRefusal);
    EXPECT_EQ(plugins.Entries().size(), 3u);

    fs::remove(system.ToUtf8()); // the entries move up when the list is read again
    ASSERT_TRUE(plugins.Remove(1, why)) << why.ToUtf8();
    ASSERT_EQ(plugins.Entries().size(), 1u);
    EXPECT_EQ(plugins.Entries()[0].file, own);

    EXPECT_FALSE(plugins.Add({u"Relative", u"plugins/a.so", u"", true}, why));
    EXPECT_EQ(why.Text(), u"A plug-in must be an existing library file named by its whole path: plugins/a.so");
}

} // namespace
