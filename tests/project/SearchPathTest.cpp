// The search path, file look-up and standard extensions through the bus, on projects created in the test
// home: the edit table of KWSearchPath, SPATH and SPATHC (code, result, stored list, whether the
// debugger's source component was told), the three steps of KWSearchFile, KWStdFileExt, bad input, and
// the list surviving a save, close and reopen.
#include "ProjectsFixture.h"

#include "core/KWUnicode.h"
#include "project/KWSearchPath.h"
#include "project/KWStdFileExt.h"

#include <fstream>
#include <optional>
#include <string>

namespace {

using namespace projecttest;

// Each test starts with the project "One" created and the recorder emptied, so the requests made
// during creation are never counted.
class SearchPath : public Projects {
protected:
    void SetUp() override {
        Projects::SetUp();
        ASSERT_EQ(Create(u"One").code, 0);
        recorder->records.clear();
    }
    // The project's stored "SPath".
    std::u16string Stored(const char16_t* project = u"One") const {
        // Reads the "SPath" value under \DB_Proj\<project>, which holds the folders joined by
        // tabs.
        return db.GetStr(db.GetKeyId((u"\\DB_Proj\\" + std::u16string(project)).c_str()), u"SPath").Text();
    }
    // How many "/UpdateFilePath" requests the debugger's source component got since the last call.
    int Updates() {
        // The comparison adds 1 or 0 for each record. Clearing the records afterwards makes the
        // next call count only newer requests.
        int count = 0;
        for (const auto& record : recorder->records)
            count += record.command == u"KWDbgSrc" && record.arguments == u"/UpdateFilePath";
        recorder->records.clear();
        return count;
    }
    // A folder of the test home, made with its parents.
    std::u16string MakeFolder(const std::string& name) const {
        fs::create_directories(home / name);
        return Utf8ToUtf16((home / name).string());
    }
    std::u16string MakeFile(const std::string& name) const {
        fs::create_directories((home / name).parent_path());
        // The file is given content so that it exists as a regular file, unlike the folder of the
        // same name made elsewhere.
        std::ofstream(home / name) << "int x;\n";
        return Utf8ToUtf16((home / name).string());
    }
};

// Converts to UTF-8 only for trace and failure messages.
std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

TEST_F(SearchPath, EditsStoreTheListTabJoinedAndTellTheDebuggerOnlyOfChanges) {
    ASSERT_TRUE(recorder->Serve(u"KWDbgSrc"));
    const std::u16string lib = MakeFolder("lib");
    const std::u16string missing = Utf8ToUtf16((home / "missing").string());
    // The starting list is /a, /b, /c. The first successful edit tells the debugger exactly once.
    ASSERT_EQ(Run(u"KWSearchPath /Add,/a\t/b\t/c").code, 0);
    ASSERT_EQ(Updates(), 1);
    // The rows run in order, and each row sees the list the rows before it left. For example,
    // "/Up,2" turns /a /b /c into /b /a /c, and "/Change,0x2,/x" then replaces entry 2, /a.
    // "/Change,2,/x" writes the same value again and succeeds without telling the debugger.
    // "SPATHC 1,3" removes entries 1 and 3 of /b /c lib/, leaving /c. A second "SPATHC *" on the
    // empty list succeeds but tells no one.
    const struct {
        std::u16string line;
        int32_t code;
        std::u16string result;
        std::u16string stored;
        bool told;
    } rows[] = {
        {u"KWSearchPath /Add,/d\t/b/", -10, u"The folder is already on the search path, or named twice: /b/",
         u"/a\t/b\t/c", false},
        {u"KWSearchPath /Add,/d\t/d", -10, u"The folder is already on the search path, or named twice: /d",
         u"/a\t/b\t/c", false},
        {u"KWSearchPath /Up,1", -10,
         u"The number does not name an entry of the search path that can be used here.", u"/a\t/b\t/c",
         false},
        {u"KWSearchPath /Down,3", -10,
         u"The number does not name an entry of the search path that can be used here.", u"/a\t/b\t/c",
         false},
        {u"KWSearchPath /Up,2", 0, u"", u"/b\t/a\t/c", true},
        {u"KWSearchPath /Change,0,/x", -10,
         u"The number does not name an entry of the search path that can be used here.", u"/b\t/a\t/c",
         false},
        {u"KWSearchPath /Change,2x,/x", -10,
         u"The number does not name an entry of the search path that can be used here.", u"/b\t/a\t/c",
         false},
        {u"KWSearchPath /Change,0x2,/x", 0, u"", u"/b\t/x\t/c", true},
        {u"KWSearchPath /Change,2,/x", 0, u"", u"/b\t/x\t/c", false},
        {u"KWSearchPath /Change,1,/c", -10, u"The folder is already on the search path, or named twice: /c",
         u"/b\t/x\t/c", false},
        {u"KWSearchPath /Change,1,\"/p\tq\"", -10,
         u"A folder of the search path cannot hold a tab or a line break.", u"/b\t/x\t/c", false},
        {u"KWSearchPath /Add,/p\n/q", -10, u"A folder of the search path cannot hold a tab or a line break.",
         u"/b\t/x\t/c", false},
        {u"KWSearchPath /Add,/p\t\t/q", -10, u"A folder of the search path cannot be empty.", u"/b\t/x\t/c",
         false},
        {u"KWSearchPath /Add,", -10, u"A folder of the search path cannot be empty.", u"/b\t/x\t/c", false},
        {u"KWSearchPath /Delete,/x", 0, u"", u"/b\t/c", true},
        {u"KWSearchPath /Delete,/x", -10, u"The folder is not on the search path: /x", u"/b\t/c", false},
        {u"SPATH " + missing, -10, u"The folder does not exist: " + missing, u"/b\t/c", false},
        {u"SPATH " + lib + u"," + lib, -10,
         u"The folder is already on the search path, or named twice: " + lib + u"/", u"/b\t/c", false},
        {u"SPATH ../lib", 0, u"", u"/b\t/c\t" + lib + u"/", true},
        {u"SPATHC 1,3", 0, u"", u"/c", true},
        {u"SPATHC 9", -10, u"The number does not name an entry of the search path that can be used here.",
         u"/c", false},
        {u"SPATHC 1,x", -10, u"The number does not name an entry of the search path that can be used here.",
         u"/c", false},
        {u"SPATHC *", 0, u"", u"", true},
        {u"SPATHC *", 0, u"", u"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.line));
        const KWRunResult answer = Run(row.line.c_str());
        EXPECT_EQ(answer.code, row.code);
        EXPECT_EQ(answer.text, row.result);
        EXPECT_EQ(Stored(), row.stored);
        // Updates clears the records, so each row's count covers only its own command.
        EXPECT_EQ(Updates(), row.told ? 1 : 0);
    }
}

TEST_F(SearchPath, EntriesAreListedNumberedAndReadOneByOne) {
    ASSERT_EQ(Run(u"KWSearchPath /Add,/a/src\t$(ProjectDir)lib").code, 0);
    // Listing numbers the entries from 1 as "n: folder" joined by line breaks, while /GetList
    // gives the bare folders.
    EXPECT_EQ(Run(u"KWSearchPath").text, u"1: /a/src\n2: $(ProjectDir)lib");
    EXPECT_EQ(Run(u"SPATH").text, u"1: /a/src\n2: $(ProjectDir)lib");
    EXPECT_EQ(Run(u"KWSearchPath /GetList").text, u"/a/src\n$(ProjectDir)lib");
    EXPECT_EQ(Run(u"KWSearchPath 2").text, u"$(ProjectDir)lib");
    // A hexadecimal entry number reads the same entry as its decimal form.
    EXPECT_EQ(Run(u"KWSearchPath 0x1").text, u"/a/src");
    EXPECT_EQ(Run(u"KWSearchPath 3").code, -10);
    ASSERT_EQ(Run(u"KWSearchPath /Delete,2").code, 0); // a number where no folder is named so
    EXPECT_EQ(Stored(), u"/a/src");
    ASSERT_EQ(Run(u"KWSearchPath /Reset").code, 0);
    EXPECT_EQ(Run(u"KWSearchPath").text, u"");
}

// The whole text must be decimal digits, or "0x"/"0X" followed by hex digits. So "010" is ten, and
// a sign, an inner space, a bare "0x" or a trailing letter gives no number.
TEST_F(SearchPath, EntryNumbersAreDecimalOrHexadecimalWrittenWhole) {
    const struct {
        const char16_t* text;
        std::optional<int32_t> number;
    } cases[] = {{u"7", 7},
                 {u"010", 10},
                 {u"0x1A", 26},
                 {u"0X1a", 26},
                 {u"", std::nullopt},
                 {u"0x", std::nullopt},
                 {u"+1", std::nullopt},
                 {u"-1", std::nullopt},
                 {u"1 2", std::nullopt},
                 {u"0x1g", std::nullopt},
                 {u"12a", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CKWSearchPath::EntryNumber(c.text), c.number) << Narrow(c.text);
}

TEST_F(SearchPath, SurvivesSaveCloseAndReopen) {
    ASSERT_EQ(Run(u"KWSearchPath /Add,/a\t../lib/").code, 0);
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    // Moves the manual clock on by 1000, so any timer due within that span runs before the project
    // is opened again.
    clock->Advance(1000);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"One")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWSearchPath").text, u"1: /a\n2: ../lib/");
    // The relative entry comes back exactly as written, trailing slash included.
    EXPECT_EQ(Stored(), u"/a\t../lib/");
}

TEST_F(SearchPath, FilesAreFoundOutsideOnTheSearchPathOrByTheDebugger) {
    const std::u16string outside = MakeFile("outside/notes.c");
    const std::u16string empty = MakeFolder("sp1");
    MakeFolder("sp1/lib.c"); // a folder of that name is no file
    const std::u16string found = MakeFile("sp2/lib.c");
    ASSERT_EQ(
        Run((u"KWSearchPath /Add," + empty + u"\t" + Utf8ToUtf16((home / "sp2").string())).c_str()).code, 0);

    // An absolute path to an existing file is returned as given, even though it lies on no search
    // path folder.
    EXPECT_EQ(Run((u"KWSearchFile /GetFullPath," + outside).c_str()).text, outside);
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,lib.c").text, found); // nobody serves KWDbgSrc
    // A path that does not exist is looked up by its last component, so /build/machine/lib.c is
    // found as sp2/lib.c.
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,/build/machine/lib.c").text, found);
    // A miss fails with code -10 and empty text.
    const KWRunResult nowhere = Run(u"KWSearchFile /GetFullPath,none.c");
    EXPECT_EQ(nowhere.code, -10);
    EXPECT_EQ(nowhere.text, u"");

    // A non-empty debugger answer is taken ahead of the search path, and the debugger is asked
    // with "/GetFullPathName,<name>".
    ASSERT_TRUE(recorder->Serve(u"KWDbgSrc", 0, u"/from/debug/info/lib.c"));
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,lib.c").text, u"/from/debug/info/lib.c");
    ASSERT_FALSE(recorder->records.empty());
    EXPECT_EQ(recorder->records.back().arguments, u"/GetFullPathName,lib.c");
    recorder->Answer(u"KWDbgSrc", 0, u""); // the debugger knows nothing: the search path is walked
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,lib.c").text, found);
}

TEST_F(SearchPath, ProjectIdFormsLookInTheOtherOpenProjects) {
    ASSERT_EQ(Run(u"KWProject /CreateAdd,/Template=Empty,Two").code, 0);
    CKWProjectManager& manager = CKWProjectManager::Instance();
    ASSERT_EQ(manager.Records().size(), 2u);
    // Picks whichever of the two records is not the current project.
    const int32_t other = manager.Records()[0]->projectId == manager.CurrentProjectId()
                              ? manager.Records()[1]->projectId
                              : manager.Records()[0]->projectId;
    const std::u16string found = MakeFile("sp/lib.c");
    // The second argument runs the command against the other project, so only that project gets
    // the folder.
    ASSERT_EQ(Run((u"KWSearchPath /Add," + Utf8ToUtf16((home / "sp").string())).c_str(), other).code, 0);

    // The current project has no search path entry, so a plain look-up fails.
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,lib.c").code, -10);
    EXPECT_EQ(Run((u"KWSearchFile /GetFullPath,/ProjId=" + Number(other) + u",lib.c").c_str()).text, found);
    // The WithProjID forms search the other open projects and prefix the answer with the id of the
    // project that found the file.
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPathWithProjID,lib.c").text, Number(other) + u"," + found);
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPathWithProjID2,lib.c").text, Number(other) + u"," + found);
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPathWithProjID,none.c").code, -10);
    // An id that names no open project fails.
    EXPECT_EQ(Run(u"KWSearchFile /GetFullPath,/ProjId=99,lib.c").code, -10);
}

TEST_F(SearchPath, StandardExtensionsAreSetReadAndListed) {
    const struct {
        const char16_t* line;
        int32_t code;
        const char16_t* result;
    } rows[] = {
        {u"KWStdFileExt", 0, u""},
        {u"KWStdFileExt /Set,/Type=c,.c,.C99", 0, u""},
        {u"KWStdFileExt /Get,/Type = C", 0, u".c,.C99"},
        {u"KWStdFileExt /Set, /Type = Library, .a, .lib", 0, u""},
        {u"KWStdFileExt /Get,/Type=CPP", 0, u""},
        {u"KWStdFileExt /Get,/Type=Asm", -10, u""},
        {u"KWStdFileExt /Set,/Type=Asm,.s", -10, u""},
        {u"KWStdFileExt /Get", -10, u""},
        {u"KWStdFileExt /Bogus", -10, u""},
        {u"KWStdFileExt", 0, u"C:.c,.C99\nLibrary:.a,.lib"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.line));
        const KWRunResult answer = Run(row.line);
        EXPECT_EQ(answer.code, row.code);
        EXPECT_EQ(answer.text, row.result);
    }
    // The last extension of the final path component is compared without regard to case: libm.A
    // matches .a, but x.lib.c and a ".a" folder name do not.
    EXPECT_TRUE(kwfileext::HasExtension(u"Library", u"/w/libm.A"));
    EXPECT_FALSE(kwfileext::HasExtension(u"Library", u"/w/x.lib.c"));
    EXPECT_FALSE(kwfileext::HasExtension(u"Library", u"/w/dir.a/file"));
}

// The start-up file's defaults fill only the types the customisation lacks.
TEST_F(SearchPath, StartupDefaultsLeaveStoredTypesAlone) {
    // C is stored first, so the defaults must leave it as .c,.x.
    Run(u"KWStdFileExt /Set,/Type=C,.c,.x");
    // "C=.c" is skipped because C is already stored, and " Include = .h,.inc" is trimmed and
    // added. The unknown type Bogus and "Library", which has no "=", add nothing.
    kwfileext::AddDefaults(
        {CKWStr(u"C=.c"), CKWStr(u" Include = .h,.inc"), CKWStr(u"Bogus=.q"), CKWStr(u"Library")});
    EXPECT_EQ(Run(u"KWStdFileExt").text, u"C:.c,.x\nInclude:.h,.inc");
}

TEST_F(SearchPath, BadInputIsRefusedWithAnEmptyResult) {
    ASSERT_EQ(Run(u"KWSearchPath /Add,/a").code, 0);
    for (const char16_t* line :
         {u"KWSearchPath /Bogus", u"KWSearchPath /Up", u"KWSearchPath /Add", u"KWSearchPath one", u"SPATHC",
          u"KWSearchFile /Bogus,lib.c", u"KWSearchFile /GetFullPath,", u"KWSearchFile /GetFullPath"}) {
        SCOPED_TRACE(Narrow(line));
        const KWRunResult answer = Run(line);
        EXPECT_EQ(answer.code, -10);
        EXPECT_EQ(answer.text, u"");
    }
    // Every refused line leaves the stored list unchanged.
    EXPECT_EQ(Stored(), u"/a");
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    clock->Advance(1000);
    // With no project open, even plain listing and each look-up form fail with code -10 and empty
    // text.
    for (const char16_t* line :
         {u"KWSearchPath", u"KWSearchPath /Add,/b", u"SPATH", u"SPATHC *", u"KWSearchFile /GetFullPath,lib.c",
          u"KWSearchFile /GetFullPathWithProjID,lib.c"}) {
        SCOPED_TRACE(Narrow(line));
        const KWRunResult answer = Run(line);
        EXPECT_EQ(answer.code, -10);
        EXPECT_EQ(answer.text, u"");
    }
}

} // namespace
