// The plug-in list through the bus: its forms, the installation's system plug-ins merged in and
// dropped with their libraries, libraries on the bus only while their entry is on, and /run finding a
// library in the installation, never in the current folder.
#include "support/HostFixture.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Plugins : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        install = home / "install";
        fs::create_directories(install / "Bin");
        fs::create_directories(install / "Plugin");
        SetApp(u"InstallPath", Text(install.string() + "/").c_str());
    }
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWPanelShow"}; }

    static std::u16string Text(const fs::path& path) { return CKWStr::FromUtf8(path.string()).Text(); }
    // A copy of the test component library (serving KWTestLibEcho) at path.
    static std::u16string Library(const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::copy_file(KW_TEST_COMPONENT, path, fs::copy_options::overwrite_existing);
        return Text(path);
    }
    static std::u16string PlainFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "not a library";
        return Text(path);
    }
    static bool LibraryOnTheBus() { return IsCommandServed(u"KWTestLibEcho"); }
    KWRunResult RunLine(const std::u16string& line) { return Run(line.c_str()); }

    fs::path install;
};

TEST_F(Plugins, FormsKeepTheListAndRefuseWhatTheyCannotDo) {
    const std::u16string first = PlainFile(home / "first.so"), second = PlainFile(home / "second.so");
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } steps[] = {
        {u"KWPlugin /add,on,My plug-in," + first, 0, u"0"},
        {u"KWPlugin /add,on,Again," + first, 0, u"0"}, // listed already: nothing changes
        {u"KWPlugin /add,off,Other," + second, 0, u"1"},
        {u"KWPlugin /add,on,Relative,lib/first.so", -1, u""},
        {u"KWPlugin /add,on,Folder," + Text(home), -1, u""},
        {u"KWPlugin /add,on,Missing," + Text(home / "missing.so"), -1, u""},
        {u"KWPlugin /add,on,Empty,", -1, u""},
        {u"KWPlugin /delete,5", -1, u""},
        {u"KWPlugin /enable,x", -1, u""},
        {u"KWPlugin /disable,", -1, u""},
        {u"KWPlugin /IsSystemPlugin,0", 0, u"false"},
        {u"KWPlugin /IsSystemPlugin,9", 0, u"false"},
        {u"KWPlugin /other", -1, u""},
        {u"KWPlugin /getlist", 0, u"0\ton\tMy plug-in\t" + first + u"\n1\toff\tOther\t" + second + u"\n"},
        {u"KWPlugin /disable,0", 0, u""},
        {u"KWPlugin /delete,1", 0, u""},
        {u"KWPlugin /GetList", 0, u"0\toff\tMy plug-in\t" + first + u"\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.line));
        const KWRunResult result = RunLine(step.line);
        EXPECT_EQ(result.code, step.code);
        EXPECT_EQ(result.text, step.text);
    }
}

TEST_F(Plugins, ALibraryIsOnTheBusOnlyWhileItsEntryIsOn) {
    const std::u16string library = Library(home / "User.so");
    ASSERT_EQ(RunLine(u"KWPlugin /add,off,User," + library).code, 0);
    EXPECT_FALSE(LibraryOnTheBus()) << "an entry added off was loaded";
    ASSERT_EQ(RunLine(u"KWPlugin /enable,0").code, 0);
    EXPECT_EQ(Run(u"KWTestLibEcho x").text, u"echo:x");
    RunLine(u"KWPlugin /disable,0");
    EXPECT_FALSE(LibraryOnTheBus());
    RunLine(u"KWPlugin /enable,0");
    RunLine(u"KWPlugin /delete,0");
    EXPECT_FALSE(LibraryOnTheBus());
    EXPECT_EQ(RunLine(u"KWPlugin /add,on,User," + library).text, u"0");
    EXPECT_TRUE(LibraryOnTheBus());
}

TEST_F(Plugins, SystemPluginsComeFirstInNameOrderAndGoWithTheirLibrary) {
    const fs::path bin = install / "Bin";
    const std::u16string b = Library(bin / "KWPlugin_B.so");
    const std::u16string a = PlainFile(bin / "KWPlugin_a.so");
    const std::u16string c = PlainFile(bin / "kwplugin_c.so");
    fs::create_directories(bin / "KWPlugin_folder.so");
    PlainFile(bin / "Other.so");
    PlainFile(bin / "KWPlugin_d.txt");
    const std::u16string mine = PlainFile(home / "mine.so"), yours = PlainFile(home / "yours.so");
    const CKWDBAccess& list = db;
    const int32_t key = list.GetKeyId(u"\\DB_Customize\\PluginList", true);
    const struct {
        const char16_t* number;
        const char16_t* on;
        const char16_t* title;
        std::u16string file;
    } stored[] = {
        {u"5", u"1", u"KWPlugin_a", u""},    // a system plug-in the user turned on
        {u"7", u"1", u"KWPlugin_gone", u""}, // its library is not there
        {u"9", u"0", u"Mine", mine},
        {u"10", u"1", u"Lost", Text(home / "lost.so")},
        {u"11", u"1", u"Yours", yours},
    };
    for (const auto& entry : stored) {
        const int32_t sub = list.AddKey(key, entry.number);
        list.SetValue(sub, u"On", entry.on);
        list.SetValue(sub, u"Title", entry.title);
        list.SetValue(sub, u"File", entry.file.c_str());
    }

    EXPECT_EQ(RunLine(u"KWPlugin /getlist").text, u"0\toff\tKWPlugin_B\t" + b + u"\n1\ton\tKWPlugin_a\t" + a +
                                                      u"\n2\toff\tkwplugin_c\t" + c + u"\n3\toff\tMine\t" + mine +
                                                      u"\n4\ton\tYours\t" + yours + u"\n");
    EXPECT_EQ(RunLine(u"KWPlugin /IsSystemPlugin,1").text, u"true");
    EXPECT_EQ(RunLine(u"KWPlugin /IsSystemPlugin,3").text, u"false");
    ASSERT_EQ(RunLine(u"KWPlugin /enable,0").code, 0);
    EXPECT_TRUE(LibraryOnTheBus()) << "a system plug-in's library is Bin/<title>.so";
    RunLine(u"KWPlugin /disable,0");
    EXPECT_FALSE(LibraryOnTheBus());

    fs::remove(bin / "KWPlugin_a.so");
    EXPECT_EQ(RunLine(u"KWPlugin /getlist").text, u"0\toff\tKWPlugin_B\t" + b + u"\n1\toff\tkwplugin_c\t" + c +
                                                      u"\n2\toff\tMine\t" + mine + u"\n3\ton\tYours\t" + yours + u"\n");
}

TEST_F(Plugins, RunFindsABareNameInTheInstallationNeverInTheCurrentFolder) {
    const fs::path project = home / "project";
    Library(project / "Planted.so");
    Library(project / "sub" / "Panel.so");
    Library(install / "Plugin" / "Panel.so");
    Library(install / "Bin" / "Both.so");
    PlainFile(install / "Plugin" / "Both.so");
    const fs::path before = fs::current_path();
    fs::current_path(project);
    struct Back {
        fs::path folder;
        ~Back() { fs::current_path(folder); }
    } back{before};

    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } refused[] = {
        {u"KWPlugin /run,Planted.so,KWPanelShow,/ShowWin", -1, u"file not exist"},
        {u"KWPlugin /run,sub/Panel.so,KWPanelShow,/ShowWin", -1, u"file not exist"},
        {u"KWPlugin /run,./Planted.so,KWPanelShow,/ShowWin", -1, u"file not exist"},
        {u"KWPlugin /run," + Text(home / "missing" / "Panel.so") + u",KWPanelShow", -1, u"file not exist"},
        {u"KWPlugin /run,", -1, u"file not exist"},
    };
    for (const auto& step : refused) {
        SCOPED_TRACE(Utf16ToUtf8(step.line));
        const KWRunResult result = RunLine(step.line);
        EXPECT_EQ(result.code, step.code);
        EXPECT_EQ(result.text, step.text);
    }
    EXPECT_FALSE(LibraryOnTheBus());
    EXPECT_TRUE(recorder->records.empty());

    const KWRunResult panel = Run(u"KWPlugin /run,Panel.so,KWPanelShow,/ShowWin");
    EXPECT_EQ(panel.code, 0);
    EXPECT_EQ(panel.text, u"");
    EXPECT_TRUE(LibraryOnTheBus());
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->records[0].arguments, u"/ShowWin");
    EXPECT_EQ(Run(u"KWPlugin /run,Both.so").code, 0) << "Bin/ comes before Plugin/, whose file is no library";

    const KWRunResult notALibrary = RunLine(u"KWPlugin /run," + PlainFile(home / "text.so") + u",KWPanelShow");
    EXPECT_LT(notALibrary.code, 0);
    EXPECT_NE(notALibrary.text, u"") << "the bus's reason";
    EXPECT_EQ(recorder->records.size(), 1u) << "the command went to a library that did not load";
}

} // namespace
