// KWDB through the bus: every form, its failures, and a saved subtree loaded back exactly.
#include "support/HostFixture.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"
#include "services/KWCallbacks.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

using DBCommand = HostFixture;

// Narrow turns the bus's UTF-16 answer into UTF-8, so that std::regex, string searches and gtest
// failure messages can work on it.
std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

// /KEY lists only the values of the one key, each as " * name = value\n"; the Lang value is
// already there before the test sets anything.
TEST_F(DBCommand, KeyListsTheValuesOfAKey) {
    SetApp(u"ProductName", u"Kilnworks Studio");
    const KWRunResult listing = Run(u"KWDB /KEY, \\DB_APP");
    ASSERT_EQ(listing.code, 0);
    EXPECT_NE(listing.text.find(u" * Lang = Eng\n"), std::u16string::npos);
    EXPECT_NE(listing.text.find(u" * ProductName = Kilnworks Studio\n"), std::u16string::npos);
    // rfind with a start position of 0 can only match at position 0, so this checks that the
    // listing begins with a value line.
    EXPECT_EQ(listing.text.rfind(u" * ", 0), 0u);
    EXPECT_EQ(listing.text.back(), u'\n');
}

// /KEYS lists the whole subtree. Keys are indented one space per level below the listed key, and
// values two spaces past their key with "* ". Here Top is a value of \DB_Startup and gets two
// spaces, DLLList gets none, Build gets one, and Name gets 1+2=3. A key's values come before its
// subkeys.
TEST_F(DBCommand, KeysListsTheTreeWithIdsIndented) {
    Run(u"KWDB /ADDKEY, \\DB_Startup\\DLLList\\Build");
    Run(u"KWDB /ADDVALUE, \\DB_Startup\\DLLList\\Build, Name, Build.so");
    Run(u"KWDB /ADDVALUE, \\DB_Startup, Top, yes");
    // /ID16 adds each key's and value's id in lowercase hex in parentheses; the ids are not known
    // in advance, so a regex matches the whole listing.
    const std::string tree = Narrow(Run(u"KWDB /KEYS, /ID16, \\DB_Startup").text);
    EXPECT_TRUE(std::regex_match(tree, std::regex("  \\* Top \\(0x[0-9a-f]+\\) = yes\n"
                                                  "DLLList \\(0x[0-9a-f]+\\)\n"
                                                  " Build \\(0x[0-9a-f]+\\)\n"
                                                  "   \\* Name \\(0x[0-9a-f]+\\) = Build.so\n")))
        << tree;
    // Without an id option the same tree is listed with no parentheses at all.
    const std::string plain = Narrow(Run(u"KWDB /KEYS, \\DB_Startup").text);
    EXPECT_EQ(plain, "  * Top = yes\nDLLList\n Build\n   * Name = Build.so\n");
    // /ID prints the id in decimal, and the test checks it against the id the database reports for
    // the same key.
    const int32_t list = db.GetKeyId(u"\\DB_Startup\\DLLList");
    EXPECT_NE(
        Narrow(Run(u"KWDB /KEYS, /ID, \\DB_Startup").text).find("DLLList (" + std::to_string(list) + ")"),
        std::string::npos);
}

// /VALUE writes when given a value and reads when not. The Conf forms address keys below
// \DB_Customize and drop the surrounding quotes.
TEST_F(DBCommand, ValueReadsAndWritesAndConfFormsStripQuotes) {
    EXPECT_EQ(Run(u"KWDB /VALUE, \\DB_APP, Lang, Jpn").code, 0);
    EXPECT_EQ(Run(u"KWDB /VALUE, \\DB_APP, Lang").text, u"Jpn");
    // The comma inside the quotes does not split the argument, so "a,b" arrives as a single value.
    EXPECT_EQ(Run(u"KWDB /VALUE, \\DB_APP, Quoted, \"a,b\"").code, 0);
    EXPECT_EQ(App(u"Quoted").Text(), u"\"a,b\""); // /VALUE keeps quotes
    // Reading a value that is absent answers empty text.
    EXPECT_EQ(Run(u"KWDB /VALUE, \\DB_APP, Missing").text, u"");

    // The key path A\B is relative to \DB_Customize, and the quotes are stripped, so the stored
    // text is 1,2.
    const KWRunResult set = Run(u"KWDB /SetConfValue, A\\B, x, \"1,2\"");
    EXPECT_EQ(set.code, 0);
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Customize\\A\\B"), u"x").Text(), u"1,2");
    const KWRunResult get = Run(u"KWDB /GetConfValue, A\\B, x");
    EXPECT_EQ(get.text, u"1,2");
    EXPECT_EQ(get.code, 0);
    // The answer code of the get form is the value read as a number, so 0x10 gives 16. A second
    // set replaces the value, so the key still holds only one.
    Run(u"KWDB /SetConfValue, A\\B, x, 0x10");
    EXPECT_EQ(Run(u"KWDB /GetConfValue, A\\B, x").code, 16);
    EXPECT_EQ(db.GetValueCount(db.GetKeyId(u"\\DB_Customize\\A\\B")), 1);
    // An absent value under an existing key answers 0, while an absent key answers -10.
    EXPECT_EQ(Run(u"KWDB /GetConfValue, A\\B, none").code, 0);
    EXPECT_EQ(Run(u"KWDB /GetConfValue, No\\Such, x").code, -10);
}

// Each line must answer with its code and no text. A line with no recognised form, such as
// "nothing, here" or a bare KWDB, answers 0 rather than failing.
TEST_F(DBCommand, FailuresAnswerMinusTenAndChangeNothing) {
    const struct {
        const char16_t* line;
        int32_t code;
    } cases[] = {
        {u"KWDB /SAVE, /Other, k, f", -10},
        {u"KWDB /GetProjectValue, NoSuchKey, x", -10},
        {u"KWDB k, /KEY", -10},
        {u"KWDB /KEY, \\No\\Such", -10},
        {u"KWDB /ADDVALUE, \\No\\Such, a, b", -10},
        {u"KWDB /ADDVALUE, \\DB_APP", -10},
        {u"KWDB /DELETEKEY, \\No\\Such", -10},
        {u"KWDB /SAVE, \\No\\Such, /tmp/x.xml", -10},
        {u"KWDB /SetProjectValue, Key, x, 1", -10},
        {u"KWDB /VALUE, \\DB_APP", -10},
        {u"KWDB /SetConfValue, Key", -10},
        {u"KWDB /SAVE, /ProjDir, \\DB_APP, x.xml", -10},
        {u"KWDB nothing, here", 0},
        {u"KWDB", 0},
    };
    // The listing is taken with /ID, so a key that was deleted and then re-added would also show
    // as a change, because new keys get new ids.
    const std::u16string before = Run(u"KWDB /KEYS, /ID, \\DB_APP").text;
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        const KWRunResult answer = Run(c.line);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_TRUE(answer.text.empty());
    }
    EXPECT_EQ(Run(u"KWDB /KEYS, /ID, \\DB_APP").text, before);
    // A path that does not exist gives an id of 0, so the failed /SetConfValue must not have
    // created \DB_Customize\Key.
    EXPECT_EQ(db.GetKeyId(u"\\DB_Customize\\Key"), 0);
}

// What is no database document is refused with the reason, at once and without reading it whole: a
// FIFO (opening it would wait for a writer), a device, a folder, a missing file, a file over the limit.
TEST_F(DBCommand, LoadRefusesWhatIsNoDocumentWithTheReason) {
    const std::string folder = (home / "load").string();
    std::filesystem::create_directories(folder);
    // mkfifo answers 0 on success. The test stops here otherwise, since the pipe case would have
    // nothing to test.
    ASSERT_EQ(mkfifo((folder + "/pipe.xml").c_str(), 0600), 0);
    std::ofstream(folder + "/notes.xml") << "just text";
    std::ofstream(folder + "/huge.xml").close();
    // The expected reason "larger than 1024 MiB" below names this limit, so that text has to
    // follow kKWMaxWholeFileBytes if the limit changes.
    std::filesystem::resize_file(folder + "/huge.xml", kKWMaxWholeFileBytes + 1); // sparse: no disk used
    const struct {
        std::string file;
        const char* reason;
    } cases[] = {
        {folder + "/pipe.xml", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {folder, "not a regular file"},
        {folder + "/missing.xml", "no such file"},
        {folder + "/huge.xml", "larger than 1024 MiB"},
        {folder + "/notes.xml", "not a database document"},
    };
    const std::u16string before = Run(u"KWDB /KEYS, /ID, \\DB_APP").text;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const KWRunResult answer = Run((u"KWDB /LOAD, \\DB_APP, " + Utf8ToUtf16(c.file)).c_str());
        EXPECT_EQ(answer.code, -10);
        // Only the reason is searched for, since the message may hold more text around it.
        EXPECT_NE(Narrow(answer.text).find(c.reason), std::string::npos) << Narrow(answer.text);
    }
    // The listing with ids is unchanged, so no refused load added anything under \DB_APP.
    EXPECT_EQ(Run(u"KWDB /KEYS, /ID, \\DB_APP").text, before);
}

TEST_F(DBCommand, SavedSubtreeIsRestoredExactlyAfterDeletion) {
    for (const char16_t* line :
         {u"KWDB /ADDKEY, \\DB_View\\Demo\\Watch\\Items", u"KWDB /ADDKEY, \\DB_View\\Demo\\Memory",
          u"KWDB /ADDVALUE, \\DB_View\\Demo\\Watch\\Items, Line, \"a, b\"",
          u"KWDB /ADDVALUE, \\DB_View\\Demo\\Watch\\Items, Line,  second ",
          u"KWDB /ADDVALUE, \\DB_View\\Demo, Width, 640",
          u"KWDB /ADDVALUE, \\DB_View\\Demo\\Memory, Base, 0xFF00"})
        ASSERT_EQ(Run(line).code, 0) << Narrow(line);
    // withoutIds removes every " (digits)" group, so listings taken before and after can be
    // compared by names and values alone.
    const auto withoutIds = [](std::u16string text) {
        return Utf8ToUtf16(std::regex_replace(Utf16ToUtf8(text), std::regex(" \\([0-9]+\\)"), ""));
    };
    const std::u16string before = Run(u"KWDB /KEYS, /ID, \\DB_View\\Demo").text;
    const std::u16string file = Utf8ToUtf16((home / "demo.xml").string());
    ASSERT_EQ(Run((u"KWDB /SAVE, \\DB_View\\Demo, " + file).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWDB /DELETEKEY, \\DB_View\\Demo").code, 0);
    // Once the key is deleted, listing it fails with -10.
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_View\\Demo").code, -10);
    // /LOAD needs an existing target key, so the key is created again before loading.
    ASSERT_EQ(Run(u"KWDB /ADDKEY, \\DB_View\\Demo").code, 0);
    // Here the file name is quoted, and the quotes must be stripped before the file is opened.
    ASSERT_EQ(Run((u"KWDB /LOAD, \\DB_View\\Demo, \"" + file + u"\"").c_str()).code, 0);
    const std::u16string after = Run(u"KWDB /KEYS, /ID, \\DB_View\\Demo").text;
    EXPECT_EQ(withoutIds(after), withoutIds(before));
    EXPECT_NE(after, before); // the loaded keys have new ids
    // The quoted value keeps its inner comma and space through saving and loading, and comes back
    // as the single value "a, b".
    EXPECT_NE(withoutIds(after).find(u"   * Line = a, b\n"), std::u16string::npos);
}

// A key path of depth levels below \DB_View\Deep.
std::u16string DeepPath(int depth) {
    // DeepPath(3) gives \DB_View\Deep\k\k\k.
    std::u16string path = u"\\DB_View\\Deep";
    for (int i = 0; i < depth; ++i)
        path += u"\\k";
    return path;
}

// A document whose keys nest depth levels deep.
void WriteNestedDocument(const std::filesystem::path& file, int depth) {
    // For depth 2 this writes <kwdb ...><key n="k"><key n="k"><v n="bottom"
    // t="1"/></key></key></kwdb>, so the single value sits under the deepest key.
    std::ofstream out(file);
    out << "<kwdb version=\"1\" n=\"Deep\">";
    for (int i = 0; i < depth; ++i)
        out << "<key n=\"k\">";
    out << "<v n=\"bottom\" t=\"1\"/>";
    for (int i = 0; i < depth; ++i)
        out << "</key>";
    out << "</kwdb>\n";
}

// Adding, setting, copying, deleting and listing must all cope with 50,000 nested levels.
TEST_F(DBCommand, KeysOfAnyDepthAreListedCopiedDeletedAndFreed) {
    const std::u16string path = DeepPath(50000);
    ASSERT_EQ(Run((u"KWDB /ADDKEY, " + path).c_str()).code, 0);
    ASSERT_EQ(Run((u"KWDB /VALUE, " + path + u", bottom, 1").c_str()).code, 0);
    const int32_t deep = db.GetKeyId(u"\\DB_View\\Deep");
    // CopyKey answers a nonzero id on success. The copy under the write root is never deleted by
    // the test.
    ASSERT_NE(db.CopyKey(db.Root(KWRoot::Write), deep), 0);
    const std::u16string file = Utf8ToUtf16((home / "deep.xml").string());
    // The save is refused with -10, and the check below confirms that no partial file is left
    // behind.
    EXPECT_EQ(Run((u"KWDB /SAVE, \\DB_View\\Deep, " + file).c_str()).code, -10); // too deep to read back
    EXPECT_FALSE(std::filesystem::exists(home / "deep.xml"));
    EXPECT_EQ(Run(u"KWDB /DELETEKEY, \\DB_View\\Deep").code, 0);
    EXPECT_EQ(db.GetKeyId(path.c_str()), 0);

    // The earlier chain was deleted with \DB_View\Deep, so this adds a fresh chain of 3000 levels.
    ASSERT_EQ(Run((u"KWDB /ADDKEY, " + DeepPath(3000)).c_str()).code, 0);
    const std::u16string listing = Run(u"KWDB /KEYS, \\DB_View\\Deep").text;
    // size()-2 skips the final newline, so the search finds the newline before the last line. That
    // last line is the 3000th k; the first k is not indented, so the last one has 2999 spaces.
    EXPECT_EQ(listing.substr(listing.rfind(u'\n', listing.size() - 2) + 1),
              std::u16string(2999, u' ') + u"k\n"); // the deepest key, indented by its depth
    // The copy of 50,000 levels stays for the end of the database (the fixture frees it).
}

TEST_F(DBCommand, DocumentsNestedTooDeepAreRefusedAndChangeNothing) {
    ASSERT_EQ(Run(u"KWDB /ADDKEY, \\DB_View\\Target").code, 0);
    WriteNestedDocument(home / "hostile.xml", 20000);
    const std::u16string hostile = Utf8ToUtf16((home / "hostile.xml").string());
    // A document of 20,000 levels is refused with -10, and the empty listing shows the target was
    // left untouched.
    EXPECT_EQ(Run((u"KWDB /LOAD, \\DB_View\\Target, " + hostile).c_str()).code, -10);
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_View\\Target").text, u"");

    // The limit itself: 4096 levels are read, and written back the same.
    WriteNestedDocument(home / "limit.xml", 4096);
    const std::u16string limit = Utf8ToUtf16((home / "limit.xml").string());
    ASSERT_EQ(Run((u"KWDB /LOAD, \\DB_View\\Target, " + limit).c_str()).code, 0);
    // The document's top element adds no key of its own, so the value lies exactly 4096 k keys
    // below the target.
    std::u16string bottom = u"\\DB_View\\Target";
    for (int i = 0; i < 4096; ++i)
        bottom += u"\\k";
    EXPECT_EQ(Run((u"KWDB /VALUE, " + bottom + u", bottom").c_str()).text, u"1");
    const std::u16string again = Utf8ToUtf16((home / "again.xml").string());
    // The 4096-level subtree can be saved and then loaded back into the same target.
    EXPECT_EQ(Run((u"KWDB /SAVE, \\DB_View\\Target, " + again).c_str()).code, 0);
    EXPECT_EQ(Run((u"KWDB /LOAD, \\DB_View\\Target, " + again).c_str()).code, 0);
    // Adding a key that already exists still answers 0.
    EXPECT_EQ(Run(u"KWDB /ADDKEY, \\DB_View\\Target\\k\\k").code, 0);
    // A load adds keys beside those already there, even ones with the same name. The two k keys
    // are therefore separate subkeys, and the /ADDKEY above added no third one.
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_View\\Target")), 2); // the first load and the second
}

// The value is global because the callback is a plain function pointer and has no context of its
// own.
int32_t g_projectTop = 0;
// The argument is ignored, so every project form resolves to the Demo key the test creates.
int32_t ProjectTop(int32_t) { return g_projectTop; }

TEST_F(DBCommand, ProjectFormsAndRelativeFilesFollowTheCurrentProject) {
    // The Demo key under the project root holds ProjDir, which /ProjDir uses to resolve relative
    // file names.
    g_projectTop = db.AddKey(db.Root(KWRoot::Proj), u"Demo");
    db.SetValue(g_projectTop, u"ProjDir", Utf8ToUtf16(home.string()).c_str());
    // The cast to KWGetCurrentDBTopProc checks the function's signature before it is stored as
    // void*.
    db.SetCallbackFunc(u"GetCurrentDBProjTop",
                       reinterpret_cast<void*>(static_cast<KWGetCurrentDBTopProc>(&ProjectTop)));
    // The set form replaces the value, so the next get reads the new text.
    EXPECT_EQ(Run(u"KWDB /SetProjectValue, Build\\Options, Level, \"2\"").code, 0);
    EXPECT_EQ(Run(u"KWDB /SetProjectValue, Build\\Options, Level, 3").code, 0);
    const KWRunResult level = Run(u"KWDB /GetProjectValue, Build\\Options, Level");
    EXPECT_EQ(level.text, u"3");
    // As with the Conf forms, the code is the value read as a number.
    EXPECT_EQ(level.code, 3);
    EXPECT_EQ(db.GetValueCount(db.GetKeyIdByName(db.GetKeyIdByName(g_projectTop, u"Build"), u"Options")), 1);
    // A set with no value text stores an empty value, and reading it answers empty text.
    EXPECT_EQ(Run(u"KWDB /SetProjectValue, Build, Empty").code, 0);
    EXPECT_EQ(Run(u"KWDB /GetProjectValue, Build, Empty").text, u"");

    ASSERT_EQ(Run(u"KWDB /SAVE, /ProjDir, \\DB_Proj\\Demo, saved.xml").code, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "saved.xml"));
    // /Conf puts the file in the conf folder below InstallPath, and that folder has to exist
    // first. The quoted name with a space is unquoted.
    SetApp(u"InstallPath", Utf8ToUtf16(home.string() + "/").c_str());
    std::filesystem::create_directories(home / "conf");
    ASSERT_EQ(Run(u"KWDB /SAVE, /Conf, \\DB_Proj\\Demo, \"conf saved.xml\"").code, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "conf" / "conf saved.xml"));

    EXPECT_EQ(Run(u"KWDB /SetProjectGroupValue, Group, Name, One").code, 0);
    EXPECT_EQ(Run(u"KWDB /SetProjectGroupValue, Group, Name, Two").code, 0);
    // The second set replaced the first, so the group value reads Two.
    EXPECT_EQ(Run(u"KWDB /GetProjectGroupValue, Group, Name").text, u"Two");
    EXPECT_EQ(Run(u"KWDB /GetDftValue, Group, Name").code, -10); // no default settings top
}

TEST_F(DBCommand, NamelessValueLineEndsAndKeysAndValuesAreDeleted) {
    // The loaded document holds a value with an empty name and a value named Shown.
    const std::string file = (home / "nameless.xml").string();
    std::ofstream(file) << "<?xml version=\"1.0\"?><kwdb version=\"1\"><v n=\"\" t=\"hidden\"/><v "
                           "n=\"Shown\" t=\"1\"/></kwdb>";
    Run(u"KWDB /ADDKEY, \\DB_CurWS\\Odd");
    ASSERT_EQ(Run((u"KWDB /LOAD, \\DB_CurWS\\Odd, " + Utf8ToUtf16(file)).c_str()).code, 0);
    // The nameless value is listed as a line of a single space, with no "* = ..." part.
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_CurWS\\Odd").text, u" \n  * Shown = 1\n");
    // The value is deleted even though the name is given as "shown" in a different case.
    EXPECT_EQ(Run(u"KWDB /DELETEVALUE, \\DB_CurWS\\Odd, shown").code, 0);
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_CurWS\\Odd").text, u" \n");
    EXPECT_EQ(Run(u"KWDB /DELETEKEY, \\DB_CurWS\\Odd").code, 0);
    EXPECT_EQ(db.GetKeyId(u"\\DB_CurWS\\Odd"), 0);
}

} // namespace
