// Templates and samples: which template a new project takes, how it fills the project, and the sample
// files listed and copied from the per-user copy of an installation of the test's own.
#include "ProjectsFixture.h"

#include "project/KWSampleFiles.h"
#include "project/KWTemplates.h"

#include <algorithm>
#include <fstream>

namespace projecttest {
namespace {

// Fixture that builds a fake installation under the test's home folder: templates go in
// install/conf, samples in install/Doc/Sample, and the per-user copy goes under home/mine.
class Templates : public Projects {
protected:
    // Both folder settings end in "/", so each consumer joins names directly onto them.
    // ForgetRefresh comes after the paths are set, and the later test calls it again after
    // clearing MyAppDataDir, so sample state from an earlier setting does not carry over.
    void SetUp() override {
        Projects::SetUp();
        install = home / "install";
        fs::create_directories(install / "conf");
        fs::create_directories(install / "Doc" / "Sample");
        SetApp(u"InstallPath", Utf8ToUtf16(install.string() + "/").c_str());
        SetApp(u"MyAppDataDir", Utf8ToUtf16((home / "mine").string() + "/").c_str());
        kwsample::ForgetRefresh();
    }

    // Creates any missing parent folders first. Binary mode writes the text byte for byte with no
    // newline translation, which the include-rewriting test depends on when it compares exact
    // contents.
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::u16string ConfFolder() const { return Utf8ToUtf16((install / "conf").string()); }
    // Reduces Choose's full path to the part after the last '/', so each case compares a bare file
    // name. An empty result means nothing fitted. With no '/', rfind gives npos, and npos + 1
    // wraps to 0, so the whole string is kept.
    std::u16string Chosen(const char16_t* name, const char16_t* series, const char16_t* language) const {
        const CKWStr chosen = kwtemplate::Choose(CKWStr(ConfFolder()), name, series, language);
        return chosen.IsEmpty() ? u"" : std::u16string(chosen.View().substr(chosen.View().rfind(u'/') + 1));
    }
    // Path of an installed sample; Mine gives the same relative path inside the per-user copy.
    fs::path Sample(const char* name) const { return install / "Doc" / "Sample" / name; }
    fs::path Mine(const char* name) const { return home / "mine" / "Doc" / "Sample" / name; }

    fs::path install;
};

TEST_F(Templates, TheFirstFittingTemplateInDirectoryOrderIsChosen) {
    // Every file is empty, so the choice rests on file names alone. The .kwt5 with the same stem
    // as a .kwp5, and the ABCD name, must never be taken for ABC.
    for (const char* name : {"template_ABC_S2_Jpn_1.kwp5", "template_ABC_S1_Jpn_1.kwp5", "template_ABC__Jpn_1.kwp5",
                             "template_ABC_S1__2.kwp5", "template_X_S1_Eng.kwp5", "template_New_KM32_.kwp5",
                             "template_ABC_S1_Jpn_1.kwt5", "template_ABCD_S1_Jpn.kwp5", "template_Y_S1.kwp5"})
        Write(install / "conf" / name, "");
    // Matching ignores case: "abc"/"s2"/"JPN" picks template_ABC_S2_Jpn_1.kwp5. For
    // "ABC"/"S3"/"Jpn" no S3 file exists, so the empty-series "template_ABC__Jpn_1" fits instead.
    const struct {
        const char16_t *name, *series, *language, *chosen;
    } cases[] = {
        {u"ABC", u"S1", u"Jpn", u"template_ABC_S1_Jpn_1.kwp5"},
        {u"abc", u"s2", u"JPN", u"template_ABC_S2_Jpn_1.kwp5"},
        {u"ABC", u"S3", u"Jpn", u"template_ABC__Jpn_1.kwp5"}, // an empty series fits every series
        {u"ABC", u"S1", u"Eng", u"template_ABC_S1__2.kwp5"},  // and an empty language every language
        {u"ABC", u"", u"", u"template_ABC_S1_Jpn_1.kwp5"},    // a named series sorts before an empty one
        {u"X", u"S1", u"Eng", u"template_X_S1_Eng.kwp5"},     // four fields: the extension is not the language's
        {u"X", u"S1", u"Jpn", u""},
        {u"", u"KM32", u"Eng", u"template_New_KM32_.kwp5"},   // "new" when no name is asked for
        {u"new", u"KM4", u"Eng", u""},
        {u"Y", u"S1", u"Eng", u""},                           // "template_<name>_*_*": two more fields
        {u"AB", u"S1", u"Jpn", u""},
        {u"A_B", u"S1", u"Jpn", u""},                         // "_" in a name or series chooses nothing
        {u"ABC", u"S_1", u"Jpn", u""},
    };
    for (const auto& c : cases) {
        // Labels any failure with its name/series/language triple, since every case shares one
        // EXPECT line.
        SCOPED_TRACE(Utf16ToUtf8(std::u16string(c.name) + u"/" + c.series + u"/" + c.language));
        EXPECT_EQ(Chosen(c.name, c.series, c.language), c.chosen);
    }
}

TEST_F(Templates, AProjectIsFilledFromItsTemplate) {
    // The template holds "@Tag" before "Tag", a ProjName the project must override, a MaxFileId
    // above 65536, and one source file under key "3".
    Write(install / "conf" / "template_T_KM32_.kwp5",
          "<?xml version=\"1.0\"?><kwdb version=\"1\" n=\"P\"><v n=\"@Tag\" t=\"two\"/><v n=\"Tag\" t=\"one\"/>"
          "<v n=\"ProjName\" t=\"Other\"/><v n=\"MaxFileId\" t=\"70000\"/>"
          "<key n=\"MakeEnv\"><key n=\"BuildSet\"><v n=\"Optimize\" t=\"-O2\"/></key>"
          "<key n=\"SrcFileList\"><key n=\"3\"><v n=\"FileName\" t=\"a.c\"/><v n=\"FilePath\" t=\"./\"/>"
          "<v n=\"FolderID\" t=\"1\"/><v n=\"FileType\" t=\"c\"/></key></key></key></kwdb>");
    // The .kwt5 with the same stem as the chosen .kwp5 fills the project's \DB_Dft key, as checked
    // below.
    Write(install / "conf" / "template_T_KM32_.kwt5",
          "<?xml version=\"1.0\"?><kwdb version=\"1\" n=\"S\"><key n=\"FolderGroup\"><v n=\"Src\" t=\"here\"/></key></kwdb>");
    // Truncated XML with an unclosed key, so this template fails to load.
    Write(install / "conf" / "template_Bad_KM32_.kwp5", "<?xml version=\"1.0\"?><kwdb version=\"1\"><key>");

    ASSERT_EQ(Run((u"KWProject /Create,Demo,/Template=T,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    const int32_t project = db.GetKeyId(u"\\DB_Proj\\Demo");
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\BuildSet"), u"Optimize").Text(), u"-O2");
    EXPECT_EQ(db.GetStr(project, u"ProjName").Text(), u"Demo"); // the project's own values come after
    EXPECT_EQ(db.GetStr(project, u"Tag").Text(), u"one");       // "@Tag" added, then "Tag" replaced it
    int tags = 0;
    for (int32_t i = 0; i < db.GetValueCount(project); ++i)
        tags += db.GetValueNameByIndex(project, i).Text() == u"Tag";
    EXPECT_EQ(tags, 1);
    // 70000 is above 65536, so the count starts again. It lands on 3 because the template's source
    // file already holds key "3".
    EXPECT_EQ(db.GetInt(project, u"MaxFileId", 0), 3); // 70000 starts again, past the template's file: 4 is next
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Dft\\Demo\\FolderGroup"), u"Src").Text(), u"here");

    // A template that does not load leaves the skeleton and no scratch keys.
    ASSERT_EQ(Run((u"KWProject /CreateAdd,Plain,/Template=Bad,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_Proj\\Plain\\MakeEnv\\SrcFileList")), 0);
    // TempProc1 and TempProc2 are the scratch keys that a load must not leave behind.
    EXPECT_EQ(db.GetKeyId(u"\\DB_APP\\TempProc1"), 0);
    EXPECT_EQ(db.GetKeyId(u"\\DB_APP\\TempProc2"), 0);
    EXPECT_TRUE(script->boxes.empty()); // and no message

    // Ids above 65536 start again at 1; a lower count of the template stays.
    Write(install / "conf" / "template_Big_KM32_.kwp5",
          "<?xml version=\"1.0\"?><kwdb version=\"1\" n=\"P\"><v n=\"MaxFileId\" t=\"70000\"/></kwdb>");
    Write(install / "conf" / "template_Kept_KM32_.kwp5",
          "<?xml version=\"1.0\"?><kwdb version=\"1\" n=\"P\"><v n=\"MaxFileId\" t=\"300\"/></kwdb>");
    ASSERT_EQ(Run((u"KWProject /CreateSkeleton,Big,/Template=Big,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\Big"), u"MaxFileId", 0), 1);
    ASSERT_EQ(Run((u"KWProject /CreateSkeleton,Kept,/Template=Kept,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\Kept"), u"MaxFileId", 0), 300);
}

TEST_F(Templates, SamplesAreListedAndCopiedFromThePerUserCopy) {
    // Each file's content is its own name. Only the first three are listed: the H file is Eng,
    // "C_S1_Uart_main.c" has one field too few, and "C_S1_Uart_Jpn_.c" has an empty last field.
    // "C_S1_Uart__uart.c" is listed because an empty language fits any.
    for (const char* name : {"C_S1_Uart_Jpn_main.c", "C_S1_Uart__uart.c", "H_S1_Uart_Eng_uart.h", "C_S2_Gpio__led.c",
                             "C_S1_Uart_main.c", "C_S1_Uart_Jpn_.c"})
        Write(Sample(name), name);
    // The current language that GetList filters against.
    SetApp(u"Lang", u"Jpn");
    // Mine("") ends in a separator, so each listed name is appended straight onto it.
    const std::u16string mine = Utf8ToUtf16(Mine("").string());
    // GetList's arguments filter by type, series, group and name, ignoring case. Empty arguments
    // filter nothing, and an unknown verb lists nothing.
    const struct {
        const char16_t *line, *listed;
    } lists[] = {
        {u"KWSampleFile /GetList,,,,", u"C_S1_Uart_Jpn_main.c\nC_S1_Uart__uart.c\nC_S2_Gpio__led.c"},
        {u"KWSampleFile /GetList", u"C_S1_Uart_Jpn_main.c\nC_S1_Uart__uart.c\nC_S2_Gpio__led.c"},
        {u"KWSampleFile /GetList,c,s1", u"C_S1_Uart_Jpn_main.c\nC_S1_Uart__uart.c"},
        {u"KWSampleFile /GetList,,,GPIO", u"C_S2_Gpio__led.c"},
        {u"KWSampleFile /GetList,,,,Main", u"C_S1_Uart_Jpn_main.c"},
        {u"KWSampleFile /GetList,H", u""}, // "Eng" is not the current language
        {u"KWSampleFile /Whatever", u""},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(Utf16ToUtf8(list.line));
        std::u16string expected;
        // Turns "a\nb" into mine+"a" "\n" mine+"b". The min on find covers the last name, where
        // find gives npos; the min on end + 1 keeps remove_prefix within the view.
        for (std::u16string_view rest = list.listed; !rest.empty();) {
            const std::size_t end = std::min(rest.find(u'\n'), rest.size());
            expected += (expected.empty() ? u"" : u"\n") + mine + std::u16string(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        EXPECT_EQ(Run(list.line).text, expected);
    }

    const std::u16string target = Folder() + u"/copies";
    fs::create_directories(fs::path(Utf16ToUtf8(target)));
    // The folder is passed with backslashes and a trailing backslash. The returned paths use '/'
    // and no doubled separator.
    std::u16string written = target + u"\\"; // the folder as the other side of the command may write it
    std::replace(written.begin(), written.end(), u'/', u'\\');
    // The "main" name filter selects only C_S1_Uart_Jpn_main.c. Each copy takes the sample's last
    // field plus the lowest free number: main1.c, then main2.c once main1.c exists.
    const std::u16string copy = u"KWSampleFile /Create,,,,main,\"" + written + u"\"";
    EXPECT_EQ(Run(copy.c_str()).text, target + u"/main1.c");
    EXPECT_EQ(Run(copy.c_str()).text, target + u"/main2.c");
    // Fills every number up to 999, so the next copy has no free name.
    for (int n = 3; n <= 999; ++n)
        Write(fs::path(Utf16ToUtf8(target)) / ("main" + std::to_string(n) + ".c"), "taken");
    const KWRunResult full = Run(copy.c_str());
    // With no free number the copy fails with -10 and names no file.
    EXPECT_EQ(full.code, -10);
    EXPECT_EQ(full.text, u"");
    std::ifstream last(fs::path(Utf16ToUtf8(target)) / "main999.c");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(last), {}), "taken"); // nothing replaced

    // /Dir gives the per-user folder without its trailing separator; /InstallDir gives the
    // installed folder as-is.
    EXPECT_EQ(Run(u"KWSampleFile /Dir").text, mine.substr(0, mine.size() - 1));
    EXPECT_EQ(Run(u"KWSampleFile /InstallDir").text, Utf8ToUtf16((install / "Doc" / "Sample").string()));
}

TEST_F(Templates, SampleSetsAreBroughtUpToDateWithoutLeavingTheSampleFolder) {
    Write(Sample("KM32/Blinky/main.c"), "installed");
    Write(Sample("KM32/Blinky/startup.c"), "installed");
    // Two conf files, but GetSampleConfFile answers with the per-user copy of sample_board.conf,
    // not other.conf.
    Write(Sample("KM32/sample_board.conf"), "board");
    Write(Sample("KM32/other.conf"), "other");
    const auto text = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Copies the KM32/Blinky set from the installation into the per-user copy.
    ASSERT_EQ(Run(u"KWSampleFile /GetSampleSrcFiles,KM32,Blinky").code, 0);
    EXPECT_EQ(text(Mine("KM32/Blinky/main.c")), "installed");
    EXPECT_EQ(Run(u"KWSampleFile /GetSampleConfFile,KM32").text, Utf8ToUtf16(Mine("KM32/sample_board.conf").string()));

    // A newer installed file is copied again; a per-user file newer than its installed one stays.
    Write(Mine("KM32/Blinky/startup.c"), "mine");
    fs::last_write_time(Sample("KM32/Blinky/main.c"), fs::file_time_type::clock::now() + std::chrono::hours(1));
    Write(Sample("KM32/Blinky/main.c"), "updated");
    // The write above reset the time, so it is moved an hour ahead again. That keeps the installed
    // main.c clearly newer than its copy even with coarse file times.
    fs::last_write_time(Sample("KM32/Blinky/main.c"), fs::file_time_type::clock::now() + std::chrono::hours(1));
    ASSERT_EQ(Run(u"KWSampleFile /GetSampleSrcFiles,KM32,Blinky").code, 0);
    EXPECT_EQ(text(Mine("KM32/Blinky/main.c")), "updated");
    EXPECT_EQ(text(Mine("KM32/Blinky/startup.c")), "mine");

    // Each series or set that is ".", "..", climbs with "../..", or holds a separator is refused
    // with -10 and copies nothing.
    for (const char16_t* line : {u"KWSampleFile /GetSampleSrcFiles,..,Blinky", u"KWSampleFile /GetSampleSrcFiles,KM32,../..",
                                 u"KWSampleFile /GetSampleSrcFiles,.,.",
                                 u"KWSampleFile /GetSampleSrcFiles,KM32/Blinky,x", u"KWSampleFile /GetSampleConfFile,.."}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Run(line).code, -10);
    }
}

// Without a per-user data folder there is no per-user copy: nothing is written into the current folder.
TEST_F(Templates, WithoutAUserDataFolderNothingIsCopiedAnywhere) {
    Write(Sample("KM32/Blinky/main.c"), "installed");
    // With an empty per-user folder, the refresh is forgotten again so the new setting takes
    // effect.
    SetApp(u"MyAppDataDir", u"");
    kwsample::ForgetRefresh();
    const fs::path current = home / "current";
    fs::create_directories(current);
    const fs::path before = fs::current_path();
    // Runs from a fresh current folder, so any copy made against a relative or empty base would
    // land there and be caught below.
    fs::current_path(current);
    EXPECT_EQ(Run(u"KWSampleFile /GetSampleSrcFiles,KM32,Blinky").text, u"");
    // Listing also yields nothing without the per-user folder.
    EXPECT_TRUE(kwsample::List({}).empty());
    EXPECT_TRUE(Run(u"KWSampleFile /Dir").text.empty());
    // Restored before the final check, so later tests run from the original folder even if this
    // one fails.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(current)) << "samples copied into the current folder";
}

// Copies of samples that include one another build together: each include of a sample copied with it
// names that sample's copy, whatever number each copy took; other lines and other files stay.
TEST_F(Templates, SampleCopiesIncludeOneAnothersCopies) {
    // Holds a quoted include of a sample header twice (once with spaces around '#'), a system
    // include, an include of a non-sample header, and "uart.h" inside a string literal.
    Write(Sample("C_S1_Uart__uart.c"), "#include \"uart.h\"\n#include <stdint.h>\n  #  include \"uart.h\" // again\n"
                                       "#include \"board.h\"\nconst char* name = \"uart.h\";");
    Write(Sample("H_S1_Uart__uart.h"), "#define UART_H\n");
    const fs::path target = home / "copies";
    // Numbers are taken per full file name: uart1.h is taken, so the header becomes uart2.h while
    // the source still gets uart1.c.
    Write(target / "uart1.h", "an earlier copy"); // the header's copy becomes uart2.h, the source's uart1.c
    const auto text = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // An empty name filter with series S1 and group Uart selects both the .c and the .h sample.
    const KWRunResult made = Run((u"KWSampleFile /Create,,S1,Uart,,\"" + Utf8ToUtf16(target.string()) + u"\"").c_str());
    ASSERT_EQ(made.code, 0);
    EXPECT_EQ(made.text, Utf8ToUtf16((target / "uart1.c").string() + "\n" + (target / "uart2.h").string()));
    // Both quoted includes of uart.h now name uart2.h. The system include, board.h, the comment
    // and the string literal are unchanged.
    EXPECT_EQ(text(target / "uart1.c"), "#include \"uart2.h\"\n#include <stdint.h>\n  #  include \"uart2.h\" // again\n"
                                        "#include \"board.h\"\nconst char* name = \"uart.h\";");
    EXPECT_EQ(text(target / "uart2.h"), "#define UART_H\n");
    EXPECT_EQ(text(target / "uart1.h"), "an earlier copy");
}

TEST_F(Templates, ACopyThatCannotBePlacedLeavesNothing) {
    Write(Sample("source.c"), "text");
    const fs::path target = home / "target";
    fs::create_directories(target / "taken.c"); // a folder in the copy's place
    // The copy's place is a folder, so the call returns false.
    EXPECT_FALSE(kwsample::CopyFileAtomically(CKWStr(Utf8ToUtf16(Sample("source.c").string())),
                                              CKWStr(Utf8ToUtf16((target / "taken.c").string())), false));
    std::size_t left = 0;
    // Counts every entry left in the target folder; only the folder in the copy's place may
    // remain.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target))
        ++left;
    EXPECT_EQ(left, 1u); // the folder, and no temporary file
    EXPECT_TRUE(fs::is_directory(target / "taken.c"));
}

// The installation's own templates: a KM32 project is the blinky, with its sources beside it.
TEST_F(Projects, AKM32ProjectStartsAsTheBlinkyOfTheInstallation) {
    // The Projects fixture does not set a per-user folder, so it is set here and the refresh
    // forgotten, as Templates::SetUp does.
    SetApp(u"MyAppDataDir", Utf8ToUtf16((home / "mine").string() + "/").c_str());
    kwsample::ForgetRefresh();
    fs::create_directories(fs::path(folder) / "blinky");
    // A file already in the project folder must not be overwritten by the sample's main.c.
    std::ofstream(fs::path(folder) / "blinky" / "main.c") << "kept";
    ASSERT_EQ(Run((u"KWProject /Create,Demo,/Path=" + Folder() + u"/blinky,/Series=KM32").c_str()).code, 0);
    const int32_t files = db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList");
    std::vector<std::u16string> names;
    for (const int32_t entry : db.GetKeyIdList(files))
        names.push_back(db.GetStr(entry, u"FileName").Text());
    // The source list keeps this order: startup, main, then the linker script, which is also named
    // in BuildSet.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"startup.c", u"main.c", u"mps2-an385.ld"}));
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\BuildSet"), u"LinkerScript").Text(), u"mps2-an385.ld");
    EXPECT_FALSE(db.HasValue(db.GetKeyId(u"\\DB_Proj\\Demo"), u"SampleSrc"));
    const fs::path made = fs::path(folder) / "blinky";
    EXPECT_TRUE(fs::exists(made / "startup.c"));
    EXPECT_TRUE(fs::exists(made / "mps2-an385.ld"));
    EXPECT_FALSE(fs::exists(made / "Blinky.kwp5")); // the sample's own project file stays behind
    std::ifstream kept(made / "main.c");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept"); // a file already there stays
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_Proj\\Demo"), u"MaxFileId", 0), 5);
}

} // namespace
} // namespace projecttest
