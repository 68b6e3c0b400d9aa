// KWFileEncode through the bus: code pages decoded as Windows decodes them, the default and its words,
// the hexadecimal dump, the text cache (counted by the files it reads), texts handed over by address,
// GetFileText on several threads, and the records of a project's files kept in its entries.
#include "ProjectsFixture.h"

#include "core/KWRequest.h"
#include "core/KWText.h"
#include "project/KWFileEncodings.h"
#include "project/KWSourceFiles.h"
#include "project/KWTextCache.h"
#include "services/KWCallbacks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace projecttest;

// Fixture for KWFileEncode. Each test starts with an empty text cache, a folder of fixture files
// under home and the default set to auto with UTF8. TearDown restores the cache's default limit,
// because the cache test lowers it on the shared instance.
class FileEncode : public Projects {
protected:
    // The host serves KWPrjSrcFile here.
    std::vector<const char16_t*> RecordedCommands() const override {
        // The commands named here are answered by the recorder. KWPrjSrcFile is not among them, so
        // the project test can add and rename source entries through the bus.
        return {u"KWMakefile", u"KWBuildFunc", u"Build", u"KWCloseTarget", u"KWSetMainTitle", u"KWMainMenu", u"KWBuildSet"};
    }
    void SetUp() override {
        Projects::SetUp();
        // The subscription lets Received() show the ChangeEncode and ChangeLineEnd notifications
        // that a /Set on a project entry sends.
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeProjectSrc"));
        files = home / "texts";
        fs::create_directories(files);
        // The cache is one instance for the whole process. Clearing it stops texts read by an
        // earlier test from counting as hits here.
        CKWTextCache::Instance().Clear();
        // Setting the default explicitly gives every test the same starting default, whatever an
        // earlier test stored.
        ASSERT_EQ(Run(u"KWFileEncode /Default,auto,UTF8").code, 0);
    }
    void TearDown() override {
        // The limit must be put back, since TheCacheReadsAFileOnlyWhenItChanged shrinks it on the
        // singleton.
        CKWTextCache::Instance().SetLimit(CKWTextCache::kDefaultLimit);
        Projects::TearDown();
    }
    // Writes the bytes in binary mode, so no line end is translated. Writing the same name again
    // replaces the file. Returns the full path as UTF-16, ready to be put into a command line.
    std::u16string Write(const std::string& name, const std::string& bytes) {
        std::ofstream(files / name, std::ios::binary) << bytes;
        return Utf8ToUtf16((files / name).string());
    }
    // Builds "KWFileEncode <form>, <rest>". For example, Encode(u"/Set", file + u", 932") runs
    // "KWFileEncode /Set, <path>, 932".
    KWRunResult Encode(const std::u16string& form, const std::u16string& rest) {
        return Run((u"KWFileEncode " + form + u", " + rest).c_str());
    }
    static std::string ReadBytes(const fs::path& path) {
        std::stringstream content;
        content << std::ifstream(path, std::ios::binary).rdbuf();
        return content.str();
    }

    fs::path files;
};

// Each case records an encoding for the file with /Set and reads the text back with /GetText. The
// text is therefore decoded by the recorded code page, not by detection. In the 1200 case, 0x42
// 0x30 read little-endian gives U+3042, and the lone 0x41 left over becomes U+FFFD.
TEST_F(FileEncode, CodePagesDecodeAsWindowsDoes) {
    using namespace std::string_literals;
    const struct {
        const char16_t* encoding;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {u"932", "\x81\x60\x5C", u"\uFF5E\\"},
        {u"936", "\xA1\xA4", u"\u00B7"},
        {u"949", "\x81\x41", u"\uAC02"},
        {u"950", "\xA3\xE1", u"\u20AC"},
        {u"50220", "\x1B(I1\x1B(B", u"\uFF71"},
        {u"51932", "\xA1\xC1", u"\uFF5E"},
        {u"51949", "\xB0\xA1", u"\uAC00"},
        {u"1252", "\x80", u"\u20AC"},
        {u"1251", "\xC0", u"\u0410"},
        {u"874", "\xA1", u"\u0E01"},
        {u"1200", "\x42\x30\x41", u"\u3042\uFFFD"}, // an odd last byte
        {u"1201", "\x30\x42", u"\u3042"},           // big-endian without its mark
        {u"932", "\x85\x40", u"\uFFFD"},            // unassigned
        {u"65001", "a\xFF", u"a\uFFFD"},
        {u"932", "\xEF\xBB\xBF\xE3\x81\x82", u"\u3042"}, // a mark wins over the record
    };
    // Every case reuses sample.txt, so each /Set replaces the previous record and each Write
    // replaces the file. A changed record also makes the cache read the file again, as the cache
    // test shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.encoding));
        const std::u16string file = Write("sample.txt", c.bytes);
        ASSERT_EQ(Encode(u"/Set", file + u", " + c.encoding).code, 0);
        const KWRunResult text = Encode(u"/GetText", file);
        EXPECT_EQ(text.code, 0);
        EXPECT_EQ(text.text, c.text);
    }
}

// Flags given in any order come back in a fixed order, here "fix,UTF8,BOM,LF". The name goes to
// the customisation key, and a prefixed name such as KWCODE_PAGE_EUC_KR is stored by its number,
// 51949. A refused name answers -10 with its message and keeps the previous default.
TEST_F(FileEncode, DefaultRecordsItsWordsAndRefusesUnknownEncodings) {
    ASSERT_EQ(Run(u"KWFileEncode /Default,/BOM,/LF,fix,65001").code, 0);
    EXPECT_EQ(Run(u"KWFileEncode /Default").text, u"fix,UTF8,BOM,LF");
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Customize\\DefaultEncode"), u"DefaultEncodeName").Text(), u"UTF8");
    ASSERT_EQ(Run(u"KWFileEncode /Default,auto,KWCODE_PAGE_EUC_KR").code, 0);
    EXPECT_EQ(db.GetAppStr(u"DefaultEncodeNumber").Text(), u"51949");
    const KWRunResult refused = Run(u"KWFileEncode /Default,fix,EUC_V");
    EXPECT_EQ(refused.code, -10);
    EXPECT_EQ(refused.text, u"There is no such encoding: fix,EUC_V");
    EXPECT_EQ(Run(u"KWFileEncode /Default").text, u"auto,EUC_KR"); // nothing stored

    // /Set accepts a number, and /GetName then answers its name: 949 gives KOREA. An unknown name,
    // a missing file and an unknown project id each answer -10, and the refused /Set leaves 949 in
    // place.
    const std::u16string file = Write("k.c", "x");
    ASSERT_EQ(Encode(u"/Set", file + u", 949").code, 0);
    EXPECT_EQ(Encode(u"/GetName", file).text, u"KOREA");
    EXPECT_EQ(Encode(u"/Set", file + u", EUC_V").code, -10);
    EXPECT_EQ(Encode(u"/GetNumber", file).text, u"949");
    EXPECT_EQ(Encode(u"/GetNumber", Utf8ToUtf16((files / "missing.c").string())).code, -10);
    EXPECT_EQ(Encode(u"/Set", Utf8ToUtf16((files / "missing.c").string()) + u", SJIS").code, -10);
    EXPECT_EQ(Run(u"KWFileEncode /GetNumber,/Psid=99").code, -10);
}

// At start-up the user's customised default wins over the start-up file's.
TEST_F(FileEncode, StartupDefaultComesFromTheCustomisationFirst) {
    // With the customisation key deleted, the start-up line is the only source, and "nonsense"
    // falls back to auto,UTF8. Once /Default stores a value in the customisation again, the
    // start-up line no longer wins.
    db.DeleteKey(db.GetKeyId(u"\\DB_Customize\\DefaultEncode"));
    kwfileencode::ApplyStartupDefault(u"fix,SJIS,/CRLF");
    EXPECT_EQ(Run(u"KWFileEncode /Default").text, u"fix,SJIS,CRLF");
    kwfileencode::ApplyStartupDefault(u"nonsense");
    EXPECT_EQ(Run(u"KWFileEncode /Default").text, u"auto,UTF8");
    ASSERT_EQ(Run(u"KWFileEncode /Default,/BOM,fix,EUC_J").code, 0); // kept in the customisation
    kwfileencode::ApplyStartupDefault(u"auto,UTF8");
    EXPECT_EQ(Run(u"KWFileEncode /Default").text, u"fix,EUC_J,BOM");
}

// Seventeen bytes: F0 to FF, then F0 again, because i % 16 wraps at 16. The first sixteen fill a
// line that ends with CR LF and no trailing space. The last byte keeps its trailing space.
TEST_F(FileEncode, HexDumpIsWrittenWholeAndNeverOverItsInput) {
    std::string bytes;
    for (int i = 0; i < 17; ++i)
        bytes += char(0xF0 + i % 16);
    const std::u16string input = Write("in.bin", bytes);
    const std::u16string output = Utf8ToUtf16((files / "dump.txt").string());
    ASSERT_EQ(Encode(u"/GetHexFile", input + u", " + output).code, 0);
    EXPECT_EQ(ReadBytes(files / "dump.txt"), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF\r\nF0 ");
    // A dump onto its own input is refused, and the input is compared afterwards to show it was
    // not touched.
    EXPECT_EQ(Encode(u"/GetHexFile", input + u", " + input).code, -10);
    EXPECT_EQ(ReadBytes(files / "in.bin"), bytes);
    // A folder that cannot be written keeps the old dump.
    fs::permissions(files, fs::perms::owner_read | fs::perms::owner_exec);
    // Only the folder has lost its write bit, so the existing input file can still be rewritten.
    // Its new contents make a successful dump differ from the old one.
    Write("in.bin", "changed");
    const bool writable = ::access(files.c_str(), W_OK) == 0; // root writes anyway
    // Whether the folder can be written decides the expected code. The old dump is compared only
    // when the write was refused.
    EXPECT_EQ(Encode(u"/GetHexFile", input + u", " + output).code, writable ? 0 : -10);
    // Write permission comes back before the link below is created in the folder.
    fs::permissions(files, fs::perms::owner_all);
    if (!writable) {
        EXPECT_EQ(ReadBytes(files / "dump.txt"), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF\r\nF0 ");
    }
    // Nor over its input through a link.
    fs::create_symlink(files / "in.bin", files / "link.hex");
    // link.hex points at in.bin, so the dump would land on its input. It is refused, and in.bin
    // keeps "changed".
    EXPECT_EQ(Encode(u"/GetHexFile", input + u", " + Utf8ToUtf16((files / "link.hex").string())).code, -10);
    EXPECT_EQ(ReadBytes(files / "in.bin"), "changed");
}

TEST_F(FileEncode, TheCacheReadsAFileOnlyWhenItChanged) {
    const std::u16string file = Write("a.c", "int a;");
    // FileReads counts reads from disk, so a difference between two calls counts cache misses.
    const auto reads = [] { return kwfileencode::FileReads(); };
    int64_t before = reads();
    EXPECT_EQ(Encode(u"/GetText", file).text, u"int a;");
    EXPECT_EQ(Encode(u"/GetText", file).text, u"int a;");
    // Two /GetText calls on an unchanged file read it once; the second is served from the cache.
    EXPECT_EQ(reads() - before, 1);
    // The same size, a new time.
    Write("a.c", "int b;");
    // utimensat sets the access time to now and the modification time to one second past the
    // epoch. The file keeps its six-byte size, so only the time tells the cache that it changed.
    struct timespec times[2] = {{0, UTIME_NOW}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (files / "a.c").c_str(), times, 0), 0);
    EXPECT_EQ(Encode(u"/GetText", file).text, u"int b;");
    EXPECT_EQ(reads() - before, 2);
    // A new encoding for an unchanged file also forces a read, since the cached text was decoded
    // under the old one.
    ASSERT_EQ(Encode(u"/Set", file + u", SJIS").code, 0);
    Encode(u"/GetText", file);
    EXPECT_EQ(reads() - before, 3);
    // /Reset empties the cache down to zero bytes, so the next /GetText reads again.
    ASSERT_EQ(Run(u"KWFileEncode /Reset").code, 0);
    EXPECT_EQ(CKWTextCache::Instance().Bytes(), 0u);
    Encode(u"/GetText", file);
    EXPECT_EQ(reads() - before, 4);

    // Past the limit the least recently used text goes.
    CKWTextCache::Instance().SetLimit(3 * 1000 * sizeof(char16_t));
    const std::u16string one = Write("1.c", std::string(1000, '1')), two = Write("2.c", std::string(1000, '2')),
                         three = Write("3.c", std::string(1000, '3')), four = Write("4.c", std::string(1000, '4'));
    // The reset makes the four new files start uncached.
    Run(u"KWFileEncode /Reset");
    // Trace: one, two and three fill the limit. Reading one again makes two the least recently
    // used, so four's text evicts two. One is then a hit and two a fresh read.
    for (const auto& name : {one, two, three, one, four})
        Encode(u"/GetText", name);
    before = reads();
    Encode(u"/GetText", one);
    EXPECT_EQ(reads(), before);
    Encode(u"/GetText", two);
    EXPECT_EQ(reads(), before + 1);
}

TEST_F(FileEncode, TextsByAddressAndOnSeveralThreads) {
    const std::u16string file = Write("p.c", "\x82\xA0");
    // /GetTextPt answers the address of a buffer holding the path, a newline and the decoded text.
    // The bytes 82 A0 come back as U+3042. The caller frees the buffer with KWDeleteTextBuffer.
    const KWRunResult address = Encode(u"/GetTextPt", file);
    ASSERT_EQ(address.code, 0);
    ASSERT_TRUE(address.text.starts_with(u"0x"));
    auto* buffer = reinterpret_cast<char16_t*>(ParseAddress(address.text.c_str()));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::u16string(buffer), file + u"\n\u3042");
    KWDeleteTextBuffer(buffer);
    EXPECT_EQ(Encode(u"/GetTextPt", Utf8ToUtf16((files / "none.c").string())).code, -10);

    // Registration puts GetFileText where db.Callback can find it by name.
    kwfileencode::RegisterCallbacks();
    const auto getFileText = db.Callback<KWGetFileTextProc>(u"GetFileText");
    ASSERT_NE(getFileText, nullptr);
    std::vector<std::u16string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back(Write("t" + std::to_string(i) + ".c", "line " + std::to_string(i) + " \xE3\x81\x82"));
    // Four threads each make 25 rounds over twenty files, 2000 calls in all, while this thread
    // resets the cache fifty times. Any call that does not answer 65001 with its file's exact text
    // is counted here.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int round = 0; round < 25; ++round)
                for (std::size_t i = 0; i < names.size(); ++i) {
                    CKWStr text;
                    const int32_t number = getFileText(names[i].c_str(), 0, &text);
                    if (number != 65001 || text.Text() != Utf8ToUtf16("line " + std::to_string(i) + " \xE3\x81\x82"))
                        ++wrong;
                }
        });
    for (int round = 0; round < 50; ++round)
        Run(u"KWFileEncode /Reset");
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    // The text starts out non-empty, to show that a failed call answers -10 and also empties the
    // output it was given.
    CKWStr text(u"left over");
    EXPECT_EQ(getFileText(u"/no/such/file.c", 0, &text), -10);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(FileEncode, ProjectRecordsAreKeptInTheEntries) {
    ASSERT_EQ(Create(u"Demo").code, 0);
    std::ofstream(folder + "/main.c") << "int main;";
    ASSERT_EQ(Run(u"KWPrjSrcFile /Add, ./main.c").code, 0);
    const int32_t list = db.GetKeyId(u"\\DB_Proj\\Demo\\MakeEnv\\SrcFileList");
    const std::u16string psid = db.GetKeyName(db.GetKeyIdByIndex(list, 0)).Text();
    // A hand-edited project may name the file twice: both entries share one record.
    const int32_t twin = db.AddKey(list, u"900");
    db.SetValue(twin, u"FileName", u"main.c");
    db.SetValue(twin, u"FilePath", u"./");
    CKWSourceFiles(*CKWProjectManager::Instance().Find(0)).Load();
    // Clearing the records makes Received() show only what the /Set below sends.
    recorder->records.clear();

    // A /Set given by the entry's psid sends one ChangeEncode and one ChangeLineEnd for the file.
    // It also writes the name and number into the twin entry, since both share the one record.
    ASSERT_EQ(Run((u"KWFileEncode /Set,/BOM,/CRLF, /Psid=" + psid + u", SJIS").c_str()).code, 0);
    EXPECT_EQ(Received(), (Lines{u"KWNotifyChangeProjectSrc /ChangeEncode,\"" + Folder() + u"/main.c\"",
                                 u"KWNotifyChangeProjectSrc /ChangeLineEnd,\"" + Folder() + u"/main.c\""}));
    EXPECT_EQ(db.GetStr(twin, u"Encode").Text(), u"SJIS");
    EXPECT_EQ(db.GetStr(twin, u"EncodeNum").Text(), u"932");
    // The same settings given by file name and by number 932 change nothing, so nothing is sent.
    // The project still holds a single record.
    ASSERT_EQ(Run(u"KWFileEncode /Set,/BOM,/CRLF, main.c, 932").code, 0);
    EXPECT_TRUE(Received().empty()); // nothing changed
    EXPECT_EQ(CKWProjectManager::Instance().Find(0)->encodings.records.size(), 1u);

    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    // After saving, closing and opening again, the record is rebuilt from the entries. It is found
    // by bare name, by ./name and by psid alike.
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWFileEncode /GetName, main.c").text, u"SJIS");
    EXPECT_EQ(Run(u"KWFileEncode /GetBOM, ./main.c").text, u"1");
    EXPECT_EQ(Run((u"KWFileEncode /GetLF, /Psid=" + psid).c_str()).text, u"CRLF");
    EXPECT_EQ(CKWProjectManager::Instance().Find(0)->encodings.records.size(), 1u);

    // A file chosen for before it joins the project keeps the choice in its entry.
    std::ofstream(folder + "/k.c") << "int k;";
    // k.c gets its encoding before it joins the project. After the save and reopen, its entry
    // carries EUC_KR.
    ASSERT_EQ(Run(u"KWFileEncode /Set, k.c, EUC_KR").code, 0);
    ASSERT_EQ(Run(u"KWPrjSrcFile /Add, ./k.c").code, 0);
    ASSERT_EQ(Run(u"KWProject /Save").code, 0);
    ASSERT_EQ(Run(u"KWProject /Close").code, 0);
    ASSERT_EQ(Run((u"KWProject /Open," + FileOf(u"Demo")).c_str()).code, 0);
    EXPECT_EQ(Run(u"KWFileEncode /GetName, k.c").text, u"EUC_KR");

    // The record follows its entry (and the file, which moves) to a new name; the twin entry still
    // naming the old file keeps a record of its own.
    ASSERT_EQ(Run((u"KWPrjSrcFile /Rename, /Psid=" + psid + u", ./app.c").c_str()).code, 0);
    EXPECT_EQ(Run(u"KWFileEncode /GetName, app.c").text, u"SJIS");
    ASSERT_EQ(Run(u"KWFileEncode /Set, app.c, EUC_KR").code, 0);
    EXPECT_EQ(Run(u"KWFileEncode /GetName, main.c").text, u"SJIS");
}

} // namespace
