// PRINTF's formatter: formats and answers to text, "%s" from target memory, and the codes that stop it.
// The two call-backs are fakes: an expression is its own KWCALC answer unless the test names it.
#include "cmdwin/MacroPrintf.h"

#include "cmdwin/KWCmdTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kwmacro::CalcValue;
using kwmacro::FormatPrintf;
using kwmacro::PrintfSources;

constexpr int32_t kSyntaxError = -10;
constexpr int32_t kNoMemory = -1203;

struct FakeTarget {
    std::map<std::u16string, std::u16string> answers; // expression → KWCALC answer
    std::map<uint32_t, uint8_t> memory;               // unlisted addresses read as 'a'
    uint32_t unreadable = 0;                          // an address whose read fails, 0 for none
    int reads = 0;

    PrintfSources Sources() {
        return {[this](std::u16string_view expression, CalcValue& value, CKWStr& message) {
                    const auto named = answers.find(std::u16string(expression));
                    const auto parsed = kwmacro::ParseCalcAnswer(
                        named != answers.end() ? std::u16string_view(named->second) : expression);
                    if (!parsed) {
                        message = u"syntax error";
                        return kSyntaxError;
                    }
                    value = *parsed;
                    return 0;
                },
                [this](uint32_t address, uint8_t& byte, CKWStr& message) {
                    ++reads;
                    if (address == unreadable) {
                        message = u"cannot read memory";
                        return kNoMemory;
                    }
                    const auto at = memory.find(address);
                    byte = at != memory.end() ? at->second : uint8_t('a');
                    return 0;
                }};
    }
    void Store(uint32_t address, std::string_view bytes) {
        for (const char c : bytes)
            memory[address++] = uint8_t(c);
    }
};

std::string Utf8(const CKWStr& text) { return text.ToUtf8(); }

TEST(MacroPrintf, FormatsAnswersByConversionFlagsAndWidth) {
    const struct {
        const char16_t* arguments;
        std::u16string text;
    } cases[] = {
        // Sign extension follows the answer's width: 2 digits a byte, 4 digits 16 bits, else 32.
        {uR"("%d %d %d %d %d", FF, 00FF, FFFF, FFFFFFFF, 7FFFFFFF)", u"-1 255 -1 -1 2147483647"},
        {uR"("%i|%u|%u|%x|%X|%o", 80, FF, FFFFFFFF, 0Ab, 0aB, 8)", u"-128|255|4294967295|ab|AB|10"},
        {uR"("[%5d][%-5d][%05d][%+d][% d][%#x][%#o][%.3d][%8.3X][%+u]", 2A, 2A, 2A, 2A, 2A, 2A, 8, 5, 00FF, 1)",
         u"[   42][42   ][00042][+42][ 42][0x2a][010][005][     0FF][1]"},
        // "c" takes the low byte; a byte that is no character alone shows U+FFFD.
        {uR"("%c%c[%3c][%-3c][%c]", 41, 0142, 43, 44, FF)", u"AB[  C][D  ][\uFFFD]"},
        {uR"("%f %.2f %8.1f", 3F800000, 40490FDB, C0200000)", u"1.000000 3.14     -2.5"},
        // "%%", "%n", "*" widths, length letters and unknown conversions take no argument.
        {uR"("100%% %n %*d %ld %q %-5n|%d 50%", 7)", u"100% %n %*d %ld %q %-5n|7 50%"},
        // Quotes: escapes taken, a comma and an escaped quote do not end the format.
        {uR"("x=%d,\ty=%X\n\\ \"q\" \r", 1, 0B)", u"x=1,\ty=B\n\\ \"q\" \\r"},
        {uR"(  "plain"  )", u"plain"},
        // Without quotes the format ends at the first comma and is taken as written.
        {uR"(x=%d\n, 5)", u"x=5\\n"},
        // Commas inside brackets and quotes do not split; blanks around arguments go; extra arguments are
        // never evaluated ("junk" would fail).
        {uR"("%X %X %X",  f(1, (2)) , a[3,4],"p,q", 1, junk)", u"12 34 56"},
        // A width or precision is cut to 1024.
        {u"\"%999999999d\", 1", std::u16string(1023, u' ') + u"1"},
        {u"\"%.5000u\", 1", std::u16string(1023, u'0') + u"1"},
    };
    FakeTarget target;
    target.answers = {{u"f(1, (2))", u"12"}, {u"a[3,4]", u"34"}, {u"\"p,q\"", u"56"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.arguments));
        CKWStr text;
        ASSERT_EQ(FormatPrintf(c.arguments, target.Sources(), text), 0) << Utf8(text);
        EXPECT_EQ(text.Text(), c.text);
    }
}

TEST(MacroPrintf, StringConversionReadsTargetMemoryUpToZeroOr1024BytesAsUtf8) {
    FakeTarget target;
    target.Store(0x1000, std::string("h\xC3\xA9llo\0rest", 10));
    target.Store(0x2000, std::string{'a', '\xFF', 'b', '\xC3', '\0'});
    CKWStr text;

    ASSERT_EQ(FormatPrintf(u"\"[%s][%7.2s][%-4.1s]\", 1000, 1000, 00001000", target.Sources(), text), 0);
    EXPECT_EQ(text.Text(), u"[h\u00E9llo][     h\u00E9][h   ]");
    EXPECT_EQ(target.reads, 3 * 7) << "each string is read up to and with its zero byte";

    target.reads = 0;
    ASSERT_EQ(FormatPrintf(u"\"%s\", 2000", target.Sources(), text), 0);
    EXPECT_EQ(text.Text(), u"a\uFFFDb\uFFFD");

    target.reads = 0; // 0x3000 onwards holds no zero byte
    ASSERT_EQ(FormatPrintf(u"\"%s\", 3000", target.Sources(), text), 0);
    EXPECT_EQ(target.reads, 1024);
    EXPECT_EQ(text.Text(), std::u16string(1024, u'a'));
}

TEST(MacroPrintf, StopsWithTheCodeOfAMissingArgumentOrAFailingSource) {
    FakeTarget target;
    target.unreadable = 0x1002;
    const struct {
        const char16_t* arguments;
        int32_t code;
        const char16_t* message;
    } cases[] = {
        {u"\"%d %d\", 1", kCmdMissingArgument, u""},
        {u"\"%d\",", kCmdMissingArgument, u""},
        {u"\"%d %d\", , 2", kCmdMissingArgument, u""},
        {u"\"%s\"", kCmdMissingArgument, u""},
        {u"\"ok %d\", 1+", kSyntaxError, u"syntax error"},
        {u"\"ok %s\", 1000", kNoMemory, u"cannot read memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.arguments));
        CKWStr text(u"stale");
        EXPECT_EQ(FormatPrintf(c.arguments, target.Sources(), text), c.code);
        EXPECT_EQ(text.Text(), c.message) << "nothing formatted before the failure is kept";
    }
}

} // namespace
