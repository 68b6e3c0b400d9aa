// The external tools through the bus: the list's forms, the Tool menu's entries made from the enabled
// tools, and /run handing KWRunApp a path and option that arrive whole.
#include "support/HostFixture.h"

#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWInstallFolder.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Before each test the fixture loads the install folder's menu file into the shared menu model,
// and after each test it clears it. Because the model is one instance for the whole process,
// clearing it stops one test's tool entries from showing in the next test's Tool menu.
class ExtTools : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        CKWStr menuFile = InstallFolder();
        menuFile += u"conf/KWMenu.ini";
        // An empty result from LoadMenuFile means the file loaded. The ToolExtProgList submenu
        // that ToolMenu reads comes from this file.
        ASSERT_TRUE(menus.LoadMenuFile(menuFile).IsEmpty());
        menus.Number();
    }
    void TearDown() override {
        menus.Clear();
        HostFixture::TearDown();
    }
    // KWRunApp calls are recorded in recorder->records, so the /run tests can inspect the
    // arguments they would have received.
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWRunApp"}; }

    // A file in the test's home.
    CKWStr File(const std::string& name) {
        // One byte is written so the file exists. /add and /set refuse a path to a missing file,
        // as the Missing step below shows.
        const fs::path path = home / name;
        std::ofstream(path) << "x";
        return CKWStr::FromUtf8(path.string());
    }
    KWRunResult RunLine(const std::u16string& line) { return Run(line.c_str()); }

    // The Tool menu's entries as "<caption> => <command line>".
    std::vector<std::u16string> ToolMenu() {
        std::vector<std::u16string> entries;
        const auto names = menus.SubMenuList(CKWStr(u"ToolExtProgList"));
        // When the submenu has no list, the empty string gives zero tokens, so ToolMenu returns an
        // empty vector.
        const CKWTokenList list(names ? names->c_str() : u"", 0, u',');
        for (int i = 0; i < list.Count(); ++i) {
            const CKWStr name(list.GetToken(i));
            const auto line = menus.PickedLine(menus.IdOf(name));
            entries.push_back(menus.StateOf(menus.NodeNamed(name)).caption.Text() + u" => " +
                              (line ? line->Text() : u"<none>"));
        }
        return entries;
    }
    bool ToolMenuEnabled() { return menus.StateOf(menus.NodeNamed(CKWStr(u"ToolExtProgList"))).enabled; }

    CKWMenuModel& menus = CKWMenuModel::Instance();
};

// The steps run in order against one list, so each step sees what the earlier steps left. For
// example, the third /add uses the same echo path as entry 0, so it returns "0" and replaces that
// entry's values instead of adding one. After /delete,0 the next /add returns "2", one above the
// remaining entry 1.
TEST_F(ExtTools, FormsKeepTheListAndRefuseWhatTheyCannotDo) {
    const std::u16string echo = File("echo").Text(), cat = File("cat").Text();
    const std::u16string folder = CKWStr::FromUtf8(home.string()).Text();
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } steps[] = {
        {u"KWExtTool /add,on,Echo,hello," + echo, 0, u"0"},
        {u"KWExtTool /add,off,Cat,,"+ cat, 0, u"1"},
        {u"KWExtTool /add,ON,Echo again,-n," + echo, 0, u"0"}, // listed: takes the new values
        {u"KWExtTool /add,on,Relative,,tools/echo", -1, u""},
        {u"KWExtTool /add,on,Folder,," + folder, -1, u""},
        {u"KWExtTool /add,on,Missing,," + folder + u"/missing", -1, u""},
        {u"KWExtTool /add,on,Empty,,", -1, u""},
        {u"KWExtTool /set,1,on,Cat,-A," + echo, 0, u"0"}, // entry 0 had that file already
        {u"KWExtTool /set,1,off,Cat,-n," + cat, 0, u"1"},
        {u"KWExtTool /set,7,on,None,," + cat, -1, u""},
        {u"KWExtTool /set,1,on,Cat,,relative", -1, u""},
        {u"KWExtTool /delete,7", -1, u""},
        {u"KWExtTool /enable,x", -1, u""},
        {u"KWExtTool /disable,", -1, u""},
        {u"KWExtTool /run,7", -1, u""},
        {u"KWExtTool /other", -1, u""},
        {u"KWExtTool /getlist", 0, u"0\ton\tEcho again\t-n\t" + echo + u"\n1\toff\tCat\t-n\t" + cat},
        {u"KWExtTool /delete,0", 0, u""},
        {u"KWExtTool /add,on,Echo,,"+ echo, 0, u"2"}, // one above the largest number, not a key id
        {u"KWExtTool /GETLIST", 0, u"1\toff\tCat\t-n\t" + cat + u"\n2\ton\tEcho\t\t" + echo},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.line));
        const KWRunResult result = RunLine(step.line);
        EXPECT_EQ(result.code, step.code);
        EXPECT_EQ(result.text, step.text);
    }
    // Every /run in the table named a missing entry and returned -1, so no KWRunApp call may have
    // been recorded.
    EXPECT_TRUE(recorder->records.empty()) << "/run of a missing entry sent KWRunApp";
}

// Captions are numbered from 1 over the enabled entries only, while each command line keeps the
// entry's own key. After /enable,1, Hidden takes caption 2 with /run,1, and 書き込み moves from
// caption 2 to caption 3 while keeping /run,2.
TEST_F(ExtTools, ToolMenuShowsTheEnabledToolsNumberedInKeyOrder) {
    const std::u16string a = File("a").Text(), b = File("b").Text(), c = File("c").Text();
    EXPECT_TRUE(ToolMenuEnabled()); // the menu file's own "None" item until the list is first changed
    // The title is quoted so its comma and quotes stay in the title and are not read as field
    // separators.
    RunLine(u"KWExtTool /add,on," + KWQuotedArgument(u"Make, then \"flash\"").Text() + u",," + a);
    RunLine(u"KWExtTool /add,off,Hidden,," + b);
    RunLine(u"KWExtTool /add,on,書き込み,," + c); // a title the dictionary does not know keeps its script
    EXPECT_EQ(ToolMenu(), (std::vector<std::u16string>{u"1 Make, then \"flash\" => KWExtTool /run,0",
                                                       u"2 書き込み => KWExtTool /run,2"}));
    RunLine(u"KWExtTool /enable,1");
    EXPECT_EQ(ToolMenu(), (std::vector<std::u16string>{u"1 Make, then \"flash\" => KWExtTool /run,0",
                                                       u"2 Hidden => KWExtTool /run,1", u"3 書き込み => KWExtTool /run,2"}));
    RunLine(u"KWExtTool /disable,0");
    RunLine(u"KWExtTool /delete,2");
    EXPECT_EQ(ToolMenu(), std::vector<std::u16string>{u"1 Hidden => KWExtTool /run,1"});
    EXPECT_TRUE(ToolMenuEnabled());
    RunLine(u"KWExtTool /disable,1");
    EXPECT_TRUE(ToolMenu().empty());
    // Disabling every entry empties the menu, but the menu stays enabled while the list still
    // holds entries.
    EXPECT_TRUE(ToolMenuEnabled()) << "the list still has entries";
    RunLine(u"KWExtTool /delete,0");
    RunLine(u"KWExtTool /delete,1");
    EXPECT_TRUE(ToolMenu().empty());
    // The menu is disabled only once the list has no entries at all.
    EXPECT_FALSE(ToolMenuEnabled());
}

// A caption's "&" marks the next letter as the access key: a title's own "&" shows as written.
TEST_F(ExtTools, AnAmpersandOfATitleIsNoAccessKey) {
    RunLine(u"KWExtTool /add,on,Build & flash && go,," + File("a").Text());
    // Each "&" of the title is doubled, so "&" becomes "&&" and "&&" becomes "&&&&", and none of
    // them marks an access key.
    EXPECT_EQ(ToolMenu(), std::vector<std::u16string>{u"1 Build && flash &&&& go => KWExtTool /run,0"});
}

TEST_F(ExtTools, RunHandsKWRunAppPathAndOptionThatSplitBackWhole) {
    const struct {
        const char* file;
        std::u16string option;
    } cases[] = {
        {"plain", u""},
        {"with, comma and blank", u"-v, -x"},
        {"\"quoted\" name", u"-c \"echo a; echo b\""},
        {"it's", u"'single' and \"\" empty"},
        {" lead", u"\"at start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        recorder->records.clear();
        const CKWStr file = File(c.file);
        // The option and the path are both quoted, so commas, blanks and quotes inside them reach
        // /add as single fields.
        ASSERT_EQ(RunLine(u"KWExtTool /add,on,T," + KWQuotedArgument(c.option).Text() + u"," +
                          KWQuotedArgument(file.View()).Text()).code, 0);
        ASSERT_EQ(RunLine(u"KWExtTool /getlist").text.find(file.Text()) != std::u16string::npos, true);
        // The first character of the listing is taken as the entry number. This relies on the list
        // holding only this case's entry, with a one-digit number.
        const std::u16string number = RunLine(u"KWExtTool /getlist").text.substr(0, 1);
        EXPECT_EQ(RunLine(u"KWExtTool /run," + number).code, 0);
        ASSERT_EQ(recorder->records.size(), 1u);
        const CKWTokenList tokens(recorder->records[0].arguments.c_str(), 0, u',');
        // The recorded arguments split at commas into the file and then the option. An empty
        // option leaves only the file token.
        EXPECT_EQ(tokens.Count(), c.option.empty() ? 1 : 2);
        EXPECT_EQ(std::u16string(tokens.GetToken(0)), file.Text());
        EXPECT_EQ(std::u16string(tokens.GetToken(1)), c.option);
        // Deleting the entry keeps the list to one entry, so the next case's listing starts with
        // that case's own number.
        RunLine(u"KWExtTool /delete," + number);
    }
}

} // namespace
