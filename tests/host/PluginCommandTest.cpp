// The plug-in list through the bus: its forms, the installation's system plug-ins merged in and
// dropped with their libraries, libraries on the bus only while their entry is on (whatever their
// paths hold, and whatever the library does while it attaches), and /run finding a library in the
// installation, never in the current folder, and answering its command's answer.
#include "support/HostFixture.h"

#include "core/KWBusClient.h"
#include "core/KWModuleFolder.h"
#include "core/KWUnicode.h"
#include "host/KWPluginList.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"

#include <dlfcn.h>
#include <unistd.h>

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
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWPanelShow", u"KWAddCmdLog"}; }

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
    // An entry stored as the list keeps it, bypassing /add's checks.
    void Store(const char16_t* number, const char16_t* on, const std::u16string& title, const std::u16string& file) {
        const int32_t sub = db.AddKey(db.GetKeyId(u"\\DB_Customize\\PluginList", true), number);
        db.SetValue(sub, u"On", on);
        db.SetValue(sub, u"Title", title.c_str());
        db.SetValue(sub, u"File", file.c_str());
    }
    KWRunResult RunLine(const std::u16string& line) { return Run(line.c_str()); }
    // "<number>\t{on|off}" of the entry listing file, from /getlist.
    std::u16string StateOf(const std::u16string& file) {
        const std::u16string list = RunLine(u"KWPlugin /getlist").text;
        const std::size_t at = list.find(u"\t" + file + u"\n");
        if (at == std::u16string::npos)
            return u"not listed";
        const std::size_t line = list.rfind(u'\n', at);
        const std::u16string entry = list.substr(line == std::u16string::npos ? 0 : line + 1, at);
        return entry.substr(0, entry.find(u'\t', entry.find(u'\t') + 1));
    }

    fs::path install;
};

TEST_F(Plugins, FormsKeepTheListAndRefuseWhatTheyCannotDo) {
    const std::u16string first = PlainFile(home / "first.so"), second = PlainFile(home / "second.so");
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } steps[] = {
        {u"KWPlugin /add,off,My plug-in," + first, 0, u"0"},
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
        {u"KWPlugin /getlist", 0, u"0\toff\tMy plug-in\t" + first + u"\n1\toff\tOther\t" + second + u"\n"},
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

// A library that does not load is refused with the loader's reason, and its entry is stored off, so
// that the list does not claim a plug-in the bus does not hold.
TEST_F(Plugins, APluginThatDoesNotLoadIsReportedAndStaysOff) {
    const std::u16string broken = PlainFile(home / "broken.so");
    const std::string why = [&] {
        void* handle = dlopen(Utf16ToUtf8(broken).c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_EQ(handle, nullptr);
        return std::string(dlerror());
    }();
    for (const std::u16string& line : {u"KWPlugin /add,on,Broken," + broken, std::u16string(u"KWPlugin /enable,0")}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        const KWRunResult result = RunLine(line);
        EXPECT_EQ(result.code, -10);
        EXPECT_EQ(Utf16ToUtf8(result.text), why);
        EXPECT_EQ(StateOf(broken), u"0\toff");
    }
}

// Loading runs the library's code as this user: a file that another user could have written is refused
// with the reason before it loads, by the plug-in list and by the bus alike, at start-up too.
TEST_F(Plugins, ALibraryAnotherUserCouldHaveWrittenIsRefused) {
    const fs::path file = home / "plugins" / "Shared.so";
    const std::u16string library = Library(file);
    fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
    const std::u16string othersWrite = library + u" can be written by others";
    const KWRunResult added = RunLine(u"KWPlugin /add,on,Shared," + library);
    EXPECT_EQ(added.code, -10);
    EXPECT_EQ(added.text, othersWrite);
    EXPECT_FALSE(LibraryOnTheBus());
    EXPECT_EQ(StateOf(library), u"0\toff");
    const KWRunResult run = RunLine(u"KWPlugin /run," + library + u",KWPanelShow");
    EXPECT_EQ(run.code, -10);
    EXPECT_EQ(run.text, othersWrite);
    EXPECT_TRUE(recorder->records.empty());

    // At start-up the entry stays as it is, and the command log says why.
    db.SetValue(db.GetKeyId(u"\\DB_Customize\\PluginList\\0"), u"On", u"1");
    kwplugins::AddEnabledToBus();
    EXPECT_FALSE(LibraryOnTheBus());
    ASSERT_EQ(recorder->records.size(), 1u);
    EXPECT_EQ(recorder->records[0].arguments, u"The plug-in " + library + u" was not loaded: " + othersWrite);

    // Writable by its group alone it loads: a umask of 002 leaves the user's own group that bit.
    fs::permissions(file, fs::perms(0775));
    RunLine(u"KWPlugin /disable,0");
    ASSERT_EQ(RunLine(u"KWPlugin /enable,0").code, 0);
    EXPECT_TRUE(LibraryOnTheBus());
    RunLine(u"KWPlugin /disable,0");
    if (geteuid() != 0)
        return; // only root can give the file to another user
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    const KWRunResult foreign = RunLine(u"KWPlugin /enable,0");
    EXPECT_EQ(foreign.code, -10);
    EXPECT_EQ(foreign.text, library + u" belongs to another user (uid 65534)");
    EXPECT_FALSE(LibraryOnTheBus());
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
    // The answer is the command's own.
    const KWRunResult echo = Run(u"KWPlugin /run,Panel.so,KWTestLibEcho,hello");
    EXPECT_EQ(echo.code, 0);
    EXPECT_EQ(echo.text, u"echo:hello");
    EXPECT_EQ(Run(u"KWPlugin /run,Panel.so,KWNoSuchCommandOfTheStudio").code, -1);

    const KWRunResult notALibrary = RunLine(u"KWPlugin /run," + PlainFile(home / "text.so") + u",KWPanelShow");
    EXPECT_LT(notALibrary.code, 0);
    EXPECT_NE(notALibrary.text, u"") << "the bus's reason";
    EXPECT_EQ(recorder->records.size(), 1u) << "the command went to a library that did not load";
}

// The bus splits its argument with quote rules: a quote in a folder's name must reach it whole, or the
// bus would load the decoy that the name without its quotes names.
TEST_F(Plugins, ALibraryWhosePathHoldsQuotesLoadsFromThatPath) {
    for (const char* folder : {"it's", "say \"hi\"", "a, 'b' and \"c\""}) {
        SCOPED_TRACE(folder);
        std::string decoy = folder;
        std::erase(decoy, '\''), std::erase(decoy, '"');
        PlainFile(home / decoy / "p.so");
        const std::u16string library = Library(home / folder / "p.so");
        ASSERT_EQ(RunLine(u"KWPlugin /add,on,Quoted," + KWQuotedArgument(library).Text()).code, 0);
        EXPECT_TRUE(LibraryOnTheBus());
        RunLine(u"KWPlugin /disable,0");
        EXPECT_FALSE(LibraryOnTheBus());
        kwplugins::AddEnabledToBus(); // the start-up's way: the entry is off
        EXPECT_FALSE(LibraryOnTheBus());
        RunLine(u"KWPlugin /enable,0");
        EXPECT_TRUE(LibraryOnTheBus());
        RunLine(u"KWPlugin /delete,0");
        EXPECT_FALSE(LibraryOnTheBus());

        Store(u"0", u"1", u"Quoted", library);
        kwplugins::AddEnabledToBus();
        EXPECT_TRUE(LibraryOnTheBus()) << "start-up";
        RunLine(u"KWPlugin /delete,0");
        EXPECT_FALSE(LibraryOnTheBus());
    }
}

// A library that sends KWPlugin /getlist while it attaches makes the list afresh, numbered from 0: the
// entry's state is stored before, and /add answers the number the entry has afterwards.
TEST_F(Plugins, ALibraryCallingBackWhileItAttachesKeepsItsEntry) {
    const std::u16string first = PlainFile(home / "first.so"), second = PlainFile(home / "second.so");
    const auto reentrant = [this](const char* name) {
        fs::copy_file(KW_REENTRANT_COMPONENT, home / name, fs::copy_options::overwrite_existing);
        return Text(home / name);
    };
    const std::u16string added = reentrant("added.so"), enabled = reentrant("enabled.so");
    RunLine(u"KWPlugin /add,off,First," + first);
    RunLine(u"KWPlugin /add,off,Second," + second);
    RunLine(u"KWPlugin /delete,0"); // the list is "1" alone; the next entry is "2"
    EXPECT_EQ(RunLine(u"KWPlugin /add,on,Added," + added).text, u"1");
    EXPECT_TRUE(IsCommandServed(u"KWTestReentrant"));
    EXPECT_EQ(RunLine(u"KWPlugin /getlist").text, u"0\toff\tSecond\t" + second + u"\n1\ton\tAdded\t" + added + u"\n");

    RunLine(u"KWPlugin /delete,1");
    EXPECT_FALSE(IsCommandServed(u"KWTestReentrant"));
    RunLine(u"KWPlugin /add,off,Enabled," + enabled);
    ASSERT_EQ(RunLine(u"KWPlugin /enable,1").code, 0);
    EXPECT_TRUE(IsCommandServed(u"KWTestReentrant"));
    EXPECT_EQ(RunLine(u"KWPlugin /getlist").text, u"0\toff\tSecond\t" + second + u"\n1\ton\tEnabled\t" + enabled + u"\n");
}

// Files of the lists are Linux paths: "/" alone begins and divides them, and two paths name the same
// file when they lead to it.
TEST_F(Plugins, PathsAreLinuxPaths) {
    const fs::path before = fs::current_path();
    fs::current_path(home);
    struct Back {
        fs::path folder;
        ~Back() { fs::current_path(folder); }
    } back{before};
    PlainFile(home / "\\rooted.so");
    const std::u16string slashed = PlainFile(home / "b" / "c.so"), backslashed = PlainFile(home / "b\\c.so");
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string text;
    } steps[] = {
        {u"KWPlugin /add,off,Rooted,\\rooted.so", -1, u""},
        {u"KWPlugin /add,off,Slashed," + slashed, 0, u"0"},
        {u"KWPlugin /add,off,Backslashed," + backslashed, 0, u"1"},
        {u"KWPlugin /add,off,Again," + Text(home / "b" / ".." / "b" / "c.so"), 0, u"0"},
        {u"KWPlugin /add,off,Again," + Text(home) + u"//b/c.so", 0, u"0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.line));
        const KWRunResult result = RunLine(step.line);
        EXPECT_EQ(result.code, step.code);
        EXPECT_EQ(result.text, step.text);
    }
    fs::create_symlink(home / "b", home / "link");
    EXPECT_EQ(RunLine(u"KWPlugin /add,off,Linked," + Text(home / "link" / "c.so")).text, u"0");
    fs::remove(home / "b" / "c.so");
    EXPECT_EQ(RunLine(u"KWPlugin /add,off,Gone," + backslashed).text, u"1") << "the listed file is gone: compared as written";
}

// Only an entry that is on took its library to the bus, so only such an entry takes it away: a library
// that /run added stays when an entry of it that is off goes.
TEST_F(Plugins, DeletingAnEntryThatIsOffLeavesItsLibrary) {
    const std::u16string library = Library(home / "Run.so");
    ASSERT_EQ(RunLine(u"KWPlugin /run," + library).code, 0);
    RunLine(u"KWPlugin /add,off,Run," + library);
    ASSERT_EQ(RunLine(u"KWPlugin /delete,0").code, 0);
    EXPECT_TRUE(LibraryOnTheBus());
}

// A system entry names its library by its title, in Bin/: a title that is no plain "KWPlugin_*" name
// names no library, wherever it would lead.
TEST_F(Plugins, ASystemEntryNamesOnlyAFileOfBin) {
    Library(install / "Escaped.so");
    Library(install / "Bin" / "Plain.so");
    Store(u"0", u"1", u"../Escaped", u"");
    Store(u"1", u"1", u"KWPlugin_x/../../Escaped", u"");
    Store(u"2", u"1", u"Plain", u"");
    Store(u"3", u"0", u"../Escaped", u"");
    kwplugins::AddEnabledToBus();
    EXPECT_FALSE(LibraryOnTheBus());
    EXPECT_EQ(RunLine(u"KWPlugin /enable,3").code, 0);
    EXPECT_FALSE(LibraryOnTheBus());
}

// Without a database there is no list: not even the installation's plug-ins are listed.
TEST_F(Plugins, WithoutADatabaseTheListIsEmpty) {
    // Without a database the installation is the staged one, the folder above the program's.
    const fs::path shipped = fs::path(ProgramFolder()).parent_path() / "Bin" / "KWPlugin_ShippedForTheTest.so";
    PlainFile(shipped);
    struct Remove {
        fs::path file;
        ~Remove() { fs::remove(file); }
    } remove{shipped};
    db.FreeDatabase();
    const KWRunResult list = RunLine(u"KWPlugin /getlist");
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.text, u"");
}

} // namespace
