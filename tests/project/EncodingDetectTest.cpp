// Which encoding a file's bytes are in, from tiny fixtures: byte order marks, the marks of byte pairs,
// the hint, and long texts decided by their windows; and the names and numbers of the encodings.
#include "project/KWEncodingDetect.h"
#include "project/KWEncodingNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::span<const uint8_t> Bytes(const std::string& text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

// About 300 bytes of Shift-JIS lines with hiragana and half-width katakana: the half-width bytes look
// like UTF-8 leads, so only the windows of the text tell it.
std::string ShiftJisWithHalfWidthKana() {
    std::string text;
    for (int line = 0; text.size() < 300; ++line)
        text += "// \x82\xA0\x82\xA2 \xC3\xBD\xC4 line " + std::to_string(line) + "\r\n";
    return text;
}

// Forty lines of EUC-JP hiragana and one stray 0x80: not valid as a whole, EUC in its windows.
std::string EucJapanWithAStrayByte() {
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += std::string("/* \xA4\xA2\xA4\xA4\xA4\xA6 */") + (line == 20 ? "\x80" : "") + "\n";
    return text;
}

TEST(EncodingDetect, FixturesGiveTheirEncoding) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string bytes;
        int32_t hint;
        KWDetectedEncoding expected;
    } cases[] = {
        {"UTF-16 byte order mark alone", "\xFF\xFE", 932, {1200, true}},
        {"big-endian mark", "\xFE\xFF\x00\x41"s, 932, {1201, true}},
        {"UTF-8 mark", "\xEF\xBB\xBF", 932, {65001, true}},
        {"ASCII takes the hint", "int x;\r\n", 932, {932, false}},
        {"a Shift-JIS hiragana", "\x82\xA0", 65001, {932, false}},
        {"EUC-JP half-width kana with 8E", "\xA4\xA2\x8E\xB1\xC8\xA1", 936, {51932, false}},
        {"EUC-JP hiragana", "\xA4\xA2\xA4\xA4", 65001, {51932, false}},
        {"a 0xCA lead with hint 936", "\xCA\xC0", 936, {936, false}},
        {"EUC-KR", "\xB0\xA1\xB0\xA2", 65001, {51949, false}},
        {"Big5 with a low trail", "\xA4\x40", 65001, {950, false}},
        {"UTF-8 Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 65001, {65001, false}},
        {"ISO-2022-JP", "\x1B$B$\"\x1B(B", 65001, {50220, false}},
        {"UTF-16 without a mark", "A\0B\0"s, 65001, {1200, false}},
        {"big-endian UTF-16 without a mark", "\0A\0B"s, 65001, {1201, false}},
        {"a single-byte hint is taken", "caf\xE9", 1252, {1252, false}},
        {"Shift-JIS decided by its windows", ShiftJisWithHalfWidthKana(), 65001, {932, false}},
        {"an empty file takes the hint", "", 51949, {51949, false}},
        {"EUC-JP with a stray byte, decided by its windows", EucJapanWithAStrayByte(), 65001, {51932, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KWDetectedEncoding found = DetectEncoding(Bytes(c.bytes), c.hint);
        EXPECT_EQ(found.number, c.expected.number);
        EXPECT_EQ(found.bom, c.expected.bom);
    }
}

TEST(EncodingDetect, ValidityAllowsALeadCutOffAtTheEnd) {
    EXPECT_TRUE(kwvalid::ShiftJis(Bytes("ab\x82")));
    EXPECT_FALSE(kwvalid::ShiftJis(Bytes("\x82\x20")));
    EXPECT_TRUE(kwvalid::Utf8(Bytes("\xE6\x97")));
    EXPECT_FALSE(kwvalid::Utf8(Bytes("\xE6\x41")));
    EXPECT_TRUE(kwvalid::Big5(Bytes("\xA4\x40\xA4")));
    EXPECT_FALSE(kwvalid::EucJapan(Bytes("\xA9\xA1"))); // row 9 is no EUC-JP lead
}

TEST(EncodingNames, NamesAndNumbersBothWays) {
    using namespace kwencoding;
    EXPECT_EQ(NumberOf(u"sjis"), 932);
    EXPECT_EQ(NumberOf(u"KWCODE_PAGE_EUC_KR"), 51949);
    EXPECT_EQ(NumberOf(u"korea"), 949);
    EXPECT_EQ(NumberOf(u"EUC_V"), -1);
    EXPECT_EQ(NumberOf(u"KWCODE_PAGE_"), -1);
    EXPECT_EQ(NameOf(949).Text(), u"KOREA");
    EXPECT_EQ(NameOf(51949).Text(), u"EUC_KR");
    EXPECT_TRUE(NameOf(20932).IsEmpty());
    EXPECT_EQ(Parse(u"65001"), 65001);
    EXPECT_EQ(Parse(u" UTF8 "), 65001);
    EXPECT_EQ(Parse(u"12345"), -1);
    EXPECT_EQ(XmlNumberOf(u"Shift_JIS"), 932);
    EXPECT_EQ(XmlNumberOf(u"euc-jp"), 51932);
    EXPECT_EQ(XmlNumberOf(u"EUC-JP"), 20932);
    EXPECT_EQ(XmlNumberOf(u"Euc-Jp"), 0);
    EXPECT_EQ(XmlNumberOf(u"WINDOWS-1258"), 1258);
    EXPECT_EQ(XmlNumberOf(u"windows-1259"), 0);
    EXPECT_EQ(XmlNumberOf(u"unicodeFFFE"), 1201);
}

} // namespace
