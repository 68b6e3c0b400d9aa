// The string dictionary: loading (columns, ids, offsets, escapes, byte-order mark) and every look-up.
#include "services/KWStrDic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::u16string Text(const std::optional<std::u16string_view>& found) {
    return found ? std::u16string(*found) : u"<absent>";
}

class StrDic : public testing::Test {
protected:
    void Load(std::u16string_view text, std::u16string_view language = u"Eng") {
        ASSERT_TRUE(dic.Load(text, language));
    }
    CKWStrDic dic;
};

// An id is the one the "Id" column gives (moved by the offset line), never the line's: the same rows
// with a line added above them, or between them, keep every id. A row without an id has a name only,
// and no look-up by id (0 included) finds it.
TEST_F(StrDic, IdsAreFixedInTheFileAndAnOffsetLineMovesThem) {
    const std::u16string header = u"Name\tType\tEng\tJpn\tId\n";
    const std::u16string first = u"First\tmsg\tOne\t\u4e00\t2\n";
    const std::u16string rest = u"Second\terr\tTwo\t\u4e8c\t0x3\r\n"
                                u"\t\n"
                                u"offset=1000\tmsg\n"
                                u"Third\tmsg\tThree\t\u4e09\n"
                                u"Fourth\tmsg\tFour\t\u56db\t7\n";
    const std::u16string added = u"Added\tmsg\tNew\t\u65b0\n";
    const std::u16string texts[] = {header + first + rest, header + added + first + u"\n" + added + rest};
    for (const std::u16string& text : texts) {
        SCOPED_TRACE(testing::Message() << "text " << (&text - texts));
        Load(text, u"Jpn");
        const struct {
            const char16_t* name;
            int32_t id;
        } cases[] = {{u"First", 1002}, {u"Second", 1003}, {u"offset=1000", 0}, {u"Third", 0}, {u"Added", 0}, {u"Fourth", 1007}};
        for (const auto& c : cases) {
            const CKWStrDic::Entry* entry = dic.FindByName(c.name);
            if (entry != nullptr) // "Added" is in the second text only
                EXPECT_EQ(entry->id, c.id) << CKWStr(c.name).ToUtf8();
        }
        EXPECT_EQ(dic.GetStrRsc(1003).Text(), u"\u4e8c");
        EXPECT_EQ(dic.GetStrRsc(-1007).Text(), u"\u56db");
        EXPECT_TRUE(dic.IsErrorCode(1003));
        EXPECT_FALSE(dic.IsErrorCode(1002));
        EXPECT_EQ(dic.FindById(0), nullptr);
        EXPECT_TRUE(dic.MultiLineById(0).IsEmpty());
        EXPECT_EQ(Text(dic.Lookup(u"Third")), u"\u4e09"); // found by its name
        EXPECT_EQ(dic.FindByName(u"Second")->eng.Text(), u"Two"); // the carriage return is trimmed
    }
    // Rows written without the "Id" column (as rows added to the file's end) load with a name only.
    Load(u"Name\tType\tEng\tId\nKept\tmsg\tK\t5\nShort\tmsg\tS\n");
    EXPECT_EQ(dic.FindByName(u"Kept")->id, 5);
    EXPECT_EQ(dic.FindByName(u"Short")->id, 0);
    EXPECT_EQ(Text(dic.Lookup(u"Short")), u"S");
}

// The ids moved must fit in 32 bits; an offset that would carry one past counts as malformed and
// leaves the ids as the file writes them. Rows without an id do not count.
TEST_F(StrDic, AnOffsetThatWouldOverflowAnIdIsRefused) {
    const struct {
        const char16_t* offset;
        int32_t middle; // "Middle" has the id 3, "Last" 4
    } cases[] = {
        {u"2147483643", 2147483646}, // "Last" gets the greatest id there is
        {u"2147483644", 3},          // one more would not fit
        {u"2147483647", 3},
        {u"-2147483648", -2147483645},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CKWStr(c.offset).ToUtf8());
        Load(u"Name\tType\tEng\tId\noffset=" + std::u16string(c.offset) +
             u"\tmsg\nMiddle\tmsg\tM\t3\nUnnumbered\tmsg\tU\nLast\tmsg\tL\t4\n");
        ASSERT_EQ(dic.Entries().size(), 4u);
        EXPECT_EQ(dic.FindByName(u"Middle")->id, c.middle);
        EXPECT_EQ(dic.FindByName(u"Unnumbered")->id, 0);
        const CKWStrDic::Entry* last = dic.FindById(c.middle + 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->text.Text(), u"L");
    }
}

// An entry named "#-<digits>" without an id of its own keeps that (negative) id whatever the offset:
// the texts of result codes. Other names that begin with "#" are plain names.
TEST_F(StrDic, ResultCodeEntriesKeepTheirOwnIds) {
    Load(u"Name\tType\tEng\tJpn\tChn\tCommon\tErr\tId\n"
         u"#-3671\terr\tNot yet.\t\t\t\tNot yet.\n"
         u"offset=100\tmsg\n"
         u"#2\tmsg\tTwo\n"
         u"# -5\tmsg\tBlank\n"
         u"#-99999999999\tmsg\tHuge\n"
         u"#-12\tmsg\tColumn\t\t\t\t\t40\n"
         u"After\tmsg\tA\n");
    const struct {
        const char16_t* name;
        int32_t id;
    } cases[] = {{u"#-3671", -3671}, {u"offset=100", 0}, {u"#2", 0}, {u"# -5", 0}, {u"#-99999999999", 0}, {u"#-12", 140}, {u"After", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CKWStr(c.name).ToUtf8());
        const CKWStrDic::Entry* entry = dic.FindByName(c.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, c.id);
    }
    EXPECT_EQ(dic.GetErrorCode(-3671).Text(), u"Not yet.");
    EXPECT_TRUE(dic.IsErrorCode(-3671));
}

TEST_F(StrDic, HeaderWithoutTheNeededColumnsLoadsNothing) {
    for (const char16_t* header : {u"Eng\tJpn\nA\tB\n", u"Name\tJpn\nA\tB\n", u"Name\tEng\nA\tB\n"}) {
        EXPECT_FALSE(dic.Load(header, u"Jpn"));
        EXPECT_TRUE(dic.Entries().empty());
        EXPECT_EQ(dic.Translate(u"Plain"), CKWStr(u"Plain")); // the ASCII fallback still works
    }
}

TEST_F(StrDic, FileIsReadAsUtf16WithItsByteOrderMarkSkipped) {
    const std::string path = "/tmp/kwstrdic-" + std::to_string(getpid()) + ".tsv";
    const std::u16string text = u"\xFEFFName\tType\tEng\r\nHello\tmsg\tHello there\\nsecond line\r\n";
    std::string bytes;
    for (const char16_t c : text)
        bytes += {char(c & 0xFF), char(c >> 8)};
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_TRUE(dic.LoadFile(path, u"Eng"));
    std::remove(path.c_str());
    EXPECT_EQ(Text(dic.Lookup(u"hello")), u"Hello there\nsecond line");
    EXPECT_FALSE(dic.LoadFile("/nonexistent/KWStrDic.tsv", u"Eng"));
    EXPECT_TRUE(dic.Entries().empty());
}

TEST_F(StrDic, LookupFindsByNameThenByWordingAndFallsBack) {
    Load(u"Name\tType\tEng\tJpn\tChn\n"
         u"Open_File\tmsg\tOpen File\t\u958b\u304f\t\u6253\u5f00\n"
         u"Has Blank\tmsg\tBlank wording\t\t\n"
         u"EngOnly\tmsg\tOnly English\t\t\n"
         u"Nothing\tmsg\t\t\t\n"
         u"Brackets\tmsg\tf(a\tb)\t\n",
         u"Jpn");
    const struct {
        const char16_t* key;
        const char16_t* answer;
    } cases[] = {
        {u"open_file", u"\u958b\u304f"},
        {u"$$eng Open File", u"\u958b\u304f"},
        {u"$$engopen file", u"\u958b\u304f"},
        {u"$$chn \u6253\u5f00", u"\u958b\u304f"},
        {u"Has Blank", u"<absent>"},
        {u"blank wording", u"Blank wording"},
        {u"EngOnly", u"Only English"},
        {u"Nothing", u"Nothing"},
        {u"$$ENG Open File", u"<absent>"},
        {u"", u"<absent>"},
        {u"Brackets", u"f(a\tb)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(Text(dic.Lookup(c.key)), c.answer);
    }
}

TEST_F(StrDic, TranslateRetriesWithoutTrailingDigitsAndKeepsPlainAscii) {
    Load(u"Name\tType\tEng\tJpn\nWatch\tmsg\tWatch\t\u30a6\u30a9\u30c3\u30c1\n");
    const struct {
        const char16_t* text;
        const char16_t* answer;
    } cases[] = {
        {u"Watch", u"Watch"},
        {u"Watch12", u"Watch12"},
        {u"Watch007", u"Watch7"},
        {u"Watch000", u"Watch0"},
        {u"Unknown text", u"Unknown text"},
        {u"\u672a\u77e5", u""},
        {u"", u""},
        {u"42", u"42"},
        {u"Watch99999999999999999999", u"Watch99999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(dic.Translate(c.text).Text(), c.answer);
    }
    ASSERT_TRUE(dic.Load(u"Name\tType\tEng\tJpn\nWatch\tmsg\tWatch\t\u30a6\u30a9\u30c3\u30c1\n", u"Jpn"));
    EXPECT_EQ(dic.Translate(u"Watch007").Text(), u"\u30a6\u30a9\u30c3\u30c17");
}

TEST_F(StrDic, IdLookUpsReportMissingIds) {
    Load(u"Name\tType\tEng\tErr\tCommon\tId\n"
         u"Failure\terr\tIt failed\tE1001 failure\t\t2\n"
         u"Multi\tmsg\tfirst\t\tCOMMON:\t3\n"
         u"multi\tmsg\tsecond\t\t\t3\n");
    std::vector<std::u16string> reports;
    dic.SetMissingReporter([&](const CKWStr& line) { reports.push_back(line.Text()); });
    EXPECT_EQ(dic.GetErrorCode(2).Text(), u"E1001 failure");
    EXPECT_TRUE(dic.GetStrRsc(99).IsEmpty());
    EXPECT_TRUE(dic.GetErrorCode(98).IsEmpty());
    EXPECT_FALSE(dic.IsErrorCode(97));
    EXPECT_EQ(reports, (std::vector<std::u16string>{u"KWStrDic error : 99", u"GetErrorCode error : 98"}));
    EXPECT_EQ(dic.ErrByName(u"FAILURE").Text(), u"E1001 failure");
    EXPECT_EQ(dic.ErrByEng(u"it failed").Text(), u"E1001 failure");
    EXPECT_EQ(dic.LookupByEng(u"IT FAILED").Text(), u"It failed");
    EXPECT_EQ(dic.MultiLineByName(u"MULTI").Text(), u"COMMON:first\nsecond");
    EXPECT_EQ(dic.MultiLineById(3).Text(), u"first\nsecond");
}

} // namespace
