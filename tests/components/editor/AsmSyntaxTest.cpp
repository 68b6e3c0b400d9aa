// The colouring rules of GNU assembly lines, without an editor.
#include "components/editor/AsmSyntax.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each token as "<style>:<text>", in order.
std::string Styled(std::u16string_view line, bool& inComment) {
    // Indexed by int(token.style), so the names must stay in the order of the style values.
    static const char* const kNames[] = {"default", "comment", "directive", "label", "instruction",
                                         "register", "number", "string", "preprocessor", "keyword"};
    // Only the exact word LED_ON counts as a keyword and the second argument is ignored, so
    // "#LED_ON" comes out as keyword:LED_ON while other immediates stay numbers.
    const auto isKeyword = [](std::u16string_view word, const void*) { return word == u"LED_ON"; };
    std::string out;
    for (const KWAsmToken& token : TokenizeAsmLine(line, inComment, isKeyword)) {
        if (!out.empty())
            out += ' ';
        out += kNames[int(token.style)];
        out += ':';
        // Each UTF-16 unit is narrowed to one char, which reproduces the text only because every
        // test line is ASCII.
        for (const char16_t c : line.substr(std::size_t(token.start), std::size_t(token.length)))
            out += char(c);
    }
    return out;
}

TEST(AsmSyntax, LinesAreColouredByTheirParts) {
    struct Case {
        std::u16string_view line;
        const char* expected;
    } const cases[] = {
        {u"reset:  ldr r0, =0x20000000   @ stack top", "label:reset: instruction:ldr register:r0 number:0x20000000 comment:@ stack top"},
        {u"\t.word  _estack", "directive:.word"},
        {u"1:\tsubs r1, #1", "label:1: instruction:subs register:r1 number:#1"},
        {u"\tbne 1b // again", "instruction:bne number:1b comment:// again"},
        {u"#include \"board.h\"", "preprocessor:#include \"board.h\""},
        {u"# 12 \"main.s\"", "comment:# 12 \"main.s\""},
        {u"\tmsr PRIMASK, r2", "instruction:msr register:PRIMASK register:r2"},
        {u"\t.ascii \"a,\\\"b\"", "directive:.ascii string:\"a,\\\"b\""},
        {u"\tmov r0, #LED_ON", "instruction:mov register:r0 keyword:LED_ON"},
        {u"\tmov r16, r15", "instruction:mov register:r15"}, // there is no r16
    };
    for (const Case& c : cases) {
        // Reset for each case so no block comment carries between unrelated lines; each case must
        // also end outside a comment.
        bool inComment = false;
        EXPECT_EQ(Styled(c.line, inComment), c.expected) << std::string(c.line.begin(), c.line.end());
        EXPECT_FALSE(inComment);
    }
}

TEST(AsmSyntax, BlockCommentsReachAcrossLines) {
    bool inComment = false;
    EXPECT_EQ(Styled(u"\tnop /* first", inComment), "instruction:nop comment:/* first");
    EXPECT_TRUE(inComment);
    EXPECT_EQ(Styled(u"  still ldr r0", inComment), "comment:  still ldr r0");
    EXPECT_TRUE(inComment);
    EXPECT_EQ(Styled(u"end */ bx lr", inComment), "comment:end */ instruction:bx register:lr");
    EXPECT_FALSE(inComment);
}

} // namespace
