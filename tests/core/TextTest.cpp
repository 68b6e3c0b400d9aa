/*
 * Tests the UTF-16 text helpers: exact comparison and comparison that folds only ASCII letters,
 * prefix and suffix checks, a case-folding hash, and several number readers. The readers differ in
 * how they treat prefixes, signs, suffixes, blanks and overflow. Each test runs a table of rows
 * and labels every failure with its row index.
 */
#include "core/KWText.h"
#include "core/KWWholeNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

// One equality row: the two texts, the expected EqualsNoCase result and the expected Equals
// result. Either pointer may be null, and a null text equals nothing, not even another null.
struct Comparison {
    const char16_t* a;
    const char16_t* b;
    bool noCase;
    bool withCase;
};

TEST(TextCompare, EqualsFoldsOnlyAsciiLettersAndAbsentEqualsNothing) {
    const Comparison cases[] = {
        {u"/save", u"/SAVE", true, false},    {u"abc", u"abc", true, true}, {u"", u"", true, true},
        {u"\u00e9", u"\u00c9", false, false}, // letters outside A-Z compare exactly
        {u"[", u"{", false, false},           // 0x5B and 0x7B differ by 0x20 but are no letters
        {u"abc", u"abcd", false, false},      {nullptr, u"", false, false}, {nullptr, nullptr, false, false},
    };
    for (const auto& c : cases) {
        // &c - cases is the row's index in the array, so a failure reports "case 6" rather than a
        // text that may be null.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.noCase);
        // The comparison runs both ways round, so folding must be symmetric: "/save" against
        // "/SAVE" and "/SAVE" against "/save" must both give true.
        EXPECT_EQ(EqualsNoCase(c.b, c.a), c.noCase);
        EXPECT_EQ(Equals(c.a, c.b), c.withCase);
    }
}

// One prefix/suffix row with the expected results of StartsWithNoCase, EndsWith and
// EndsWithNoCase. An empty or null affix gives false even when the text is not empty.
struct Affix {
    const char16_t* s;
    const char16_t* affix;
    bool startsNoCase;
    bool endsWith;
    bool endsNoCase;
};

TEST(TextCompare, PrefixAndSuffixAreFalseForAbsentOrEmptyTexts) {
    const Affix cases[] = {
        {u"/Path=x", u"/path=", true, false, false}, {u"main.C", u".c", false, false, true},
        {u"main.c", u".c", false, true, true},       {u"ab", u"abc", false, false, false},
        {u"abc", u"", false, false, false},          {u"", u"", false, false, false},
        {nullptr, u"a", false, false, false},        {u"a", nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(StartsWithNoCase(c.s, c.affix), c.startsNoCase);
        EXPECT_EQ(EndsWith(c.s, c.affix), c.endsWith);
        EXPECT_EQ(EndsWithNoCase(c.s, c.affix), c.endsNoCase);
    }
}

TEST(TextHash, FoldsCaseKeepsLow31BitsAndNeverGivesZeroForText) {
    // Lowercase a folds to 'A', so a one-letter text hashes to its folded code, 65.
    EXPECT_EQ(HashNoCase(u"a"), 65);
    EXPECT_EQ(HashNoCase(u"A"), 65);
    // Both letters fold to upper case, and the expected value works out to 65 * 37 + 1 + 66 =
    // 2472.
    EXPECT_EQ(HashNoCase(u"ab"), 65 * 37 + 1 + 66);
    EXPECT_EQ(HashNoCase(u"Ab"), HashNoCase(u"aB"));
    // Empty and null input both give 0, so a real text whose sum lands on 0 must come out as 1, as
    // the next check shows.
    EXPECT_EQ(HashNoCase(u""), 0);
    EXPECT_EQ(HashNoCase(nullptr), 0);
    // This text hashes to 0 modulo 2^31, which is reported as 1.
    EXPECT_EQ(HashNoCase(u"IKMQTW\ub41e"), 1);
    // 5000 letters force the sum to wrap many times, and the result must still be positive, kept
    // within the low 31 bits.
    const std::u16string longText(5000, u'z');
    EXPECT_GT(HashNoCase(longText.c_str()), 0);

    // The optional out-parameter receives the length in code units. It starts at 99 so the check
    // proves it is overwritten, and null input sets it to 0.
    std::size_t length = 99;
    HashNoCase(u"hello", &length);
    EXPECT_EQ(length, 5u);
    HashNoCase(nullptr, &length);
    EXPECT_EQ(length, 0u);
}

// ParseNumber gives 0 for any text it refuses, so 0 also means failure. A decimal one past
// 4294967295 gives 0, but the over-wide hex row gives 0xFFFFFFFF. A leading zero does not mean
// octal, so "010" is 10.
TEST(TextNumbers, ParseNumberRejectsWholeTextOnAnyInvalidCharacter) {
    const struct {
        const char16_t* text;
        uint32_t value;
    } cases[] = {
        {u"0x1F", 31},      {u"0X1f", 31},
        {u"12a", 0},        {u"-5", 0},
        {u"0x", 0},         {u"", 0},
        {nullptr, 0},       {u"4294967295", 0xFFFFFFFF},
        {u"4294967296", 0}, {u"0x1FFFFFFFF", 0xFFFFFFFF},
        {u" 5", 0},         {u"010", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ParseNumber(c.text), c.value);
    }
}

// Fields that are numbers whole: a digit of another radix, a blank, a sign or one digit too many
// refuses the whole text, and the 64-bit line numbers reach their limits exactly.
TEST(TextNumbers, WholeReadersTakeTheWholeFieldOrNothing) {
    // maxDigits caps the count of digits. "1ffffffff" has nine valid hex digits and is refused at
    // a limit of 8, while "FFFFFFFF" at exactly 8 is taken.
    const struct {
        const char16_t* text;
        unsigned base;
        std::size_t maxDigits;
        std::optional<uint64_t> value;
    } digits[] = {
        {u"FFFFFFFF", 16, 8, 0xFFFFFFFF}, {u"1ffffffff", 16, 8, std::nullopt}, {u"aB", 16, 2, 0xAB},
        {u"", 16, 8, std::nullopt},       {u"1G", 16, 8, std::nullopt},        {u" 1", 16, 8, std::nullopt},
        {u"4096", 10, 4, 4096},           {u"1A", 10, 4, std::nullopt},        {u"-1", 10, 4, std::nullopt},
        {u"FFFFFFFFFFFFFFFF", 16, 16, UINT64_MAX},
    };
    for (const auto& c : digits) {
        SCOPED_TRACE(testing::Message() << "digits case " << (&c - digits));
        EXPECT_EQ(WholeDigits(c.text, c.base, c.maxDigits), c.value);
    }
    // Only a 0x or 0X prefix is removed. "0x" alone leaves an empty view, and text without a
    // prefix is returned whole.
    EXPECT_EQ(WithoutHexPrefix(u"0X1f"), u"1f");
    EXPECT_EQ(WithoutHexPrefix(u"0x"), u"");
    EXPECT_EQ(WithoutHexPrefix(u"10"), u"10");

    // WholeInt64 takes a leading minus but no plus, and any number of leading zeros. It refuses
    // INT64_MAX + 1; the negative limit tested is -INT64_MAX.
    const struct {
        const char16_t* text;
        std::optional<int64_t> value;
    } lines[] = {
        {u"4294967296", int64_t(1) << 32},         {u"-1", -1},
        {u"9223372036854775807", INT64_MAX},       {u"9223372036854775808", std::nullopt},
        {u"-9223372036854775807", -INT64_MAX},     {u"000000000000000000000042", 42},
        {u"", std::nullopt},                       {u"-", std::nullopt},
        {u"+5", std::nullopt},                     {u"5 ", std::nullopt},
        {u"0x10", std::nullopt},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(testing::Message() << "line case " << (&c - lines));
        EXPECT_EQ(WholeInt64(c.text), c.value);
    }

    // What GDB, QEMU and the settings write: "0x" says hexadecimal, else decimal (WholeHexOf: always hex).
    const struct {
        // number is what WholeNumberOf should give and hex what WholeHexOf should give. "16" shows
        // where they part: 16 against 0x16, and "ff" without a prefix is hex only.
        const char* text;
        std::optional<uint64_t> number, hex;
    } written[] = {
        {"0x20000000", 0x20000000, 0x20000000}, {"16", 16, 0x16},
        {"0XfF", 0xFF, 0xFF},                   {"ff", std::nullopt, 0xFF},
        {"0x", std::nullopt, std::nullopt},     {"", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},     {"-1", std::nullopt, std::nullopt},
        {"18446744073709551615", UINT64_MAX, std::nullopt}, {"0x10000000000000000", std::nullopt, std::nullopt},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(c.text);
        // Twenty decimal digits of UINT64_MAX fit WholeNumberOf, but read as hex the same digits
        // overflow 64 bits, so WholeHexOf refuses them.
        EXPECT_EQ(WholeNumberOf(c.text), c.number);
        EXPECT_EQ(WholeHexOf(c.text), c.hex);
    }
}

// -7 is the fallback returned for any text not taken, and no accepted row yields it. Suffixes u,
// UL and L follow the digits, and 0xFFFFFFFF wraps to -1 in 32 bits.
TEST(TextNumbers, ParseIntLiteralTakesSuffixesAndFallsBackOnAnythingElse) {
    const struct {
        const char16_t* text;
        int32_t value;
    } cases[] = {
        {u"42", 42},     {u"-42", -42}, {u"0x10", 16},       {u"-0x10", -16}, {u"10u", 10}, {u"10UL", 10},
        {u"0xffL", 255}, {u"12a", -7},  {u"", -7},           {nullptr, -7},   {u"-", -7},   {u"0x", -7},
        {u"u", -7},      {u" 1", -7},   {u"0xFFFFFFFF", -1}, {u"1.5", -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(ParseIntLiteral(c.text, -7), c.value);
    }
}

// consumed is how far the end pointer moved. "0x" with no hex digit stops after the 0 (1). "08" in
// radix 0 reads octal and stops before the 8. Overflow clamps to INT_MAX or INT_MIN yet still
// consumes every digit. Radix 1 reads nothing.
TEST(TextNumbers, ParseLongFollowsTheCLibraryWithThirtyTwoBitLimits) {
    const struct {
        const char16_t* text;
        int radix;
        int32_t value;
        int consumed;
    } cases[] = {
        {u"0x10", 0, 16, 4},
        {u"010", 0, 8, 3},
        {u"10", 0, 10, 2},
        {u"  -12z", 10, -12, 5},
        {u"+7", 10, 7, 2},
        {u"0x", 0, 0, 1},
        {u"0x", 16, 0, 1},
        {u"ff", 16, 255, 2},
        {u"0xff", 16, 255, 4},
        {u"z", 36, 35, 1},
        {u"abc", 10, 0, 0},
        {u"", 0, 0, 0},
        {u"99999999999", 10, INT_MAX, 11},
        {u"-99999999999", 10, INT_MIN, 12},
        {u"-2147483648", 10, INT_MIN, 11},
        {u"08", 0, 0, 1},
        {u"12", 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        const char16_t* end = nullptr;
        EXPECT_EQ(ParseLong(c.text, c.radix, &end), c.value);
        // When nothing is read, as for "abc" or radix 1, end must equal the start of the text,
        // giving 0.
        EXPECT_EQ(end - c.text, c.consumed);
    }
}

} // namespace
