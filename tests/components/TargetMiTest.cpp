// GDB's machine interface read line by line: lines recorded from gdb-multiarch 13 talking to qemu's
// mps2-an385 become records with their tokens, classes and trees of values; c-strings decode every
// escape, octal bytes as UTF-8; a line that is not MI, or is cut or garbled, is refused.
#include "components/target/protocol/MiRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kwmi::ParseLine;
using kwmi::RecordKind;
using kwmi::Value;

// An exec record begins with '*' and carries no token, so the optional token is empty; the frame
// is a tuple nested in the results, and its args=[] is an empty list.
TEST(TargetMi, AStopAtABreakpointGivesItsReasonAndFrame) {
    const auto record = ParseLine(
        R"(*stopped,reason="breakpoint-hit",disp="del",bkptno="1",frame={addr="0x00000170",func="main",args=[],)"
        R"(file="main.c",fullname="/tmp/tc_rec/main.c",line="110",arch="armv7"},thread-id="1",stopped-threads="all")");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, RecordKind::Exec);
    EXPECT_FALSE(record->token);
    EXPECT_EQ(record->klass, "stopped");
    EXPECT_EQ(record->results.Text("reason"), "breakpoint-hit");
    const Value* frame = record->results.Find("frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, Value::Kind::Tuple);
    EXPECT_EQ(frame->Text("addr"), "0x00000170");
    EXPECT_EQ(frame->Text("fullname"), "/tmp/tc_rec/main.c");
    EXPECT_EQ(frame->Text("line"), "110");
    const Value* args = frame->Find("args");
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->kind, Value::Kind::List);
    // An empty [] fills neither items nor fields, so it cannot tell whether it was meant as a list
    // of values or of results.
    EXPECT_TRUE(args->items.empty() && args->fields.empty());
    // Text on a name that is absent gives "", the same as a value that is an empty string.
    EXPECT_EQ(frame->Text("missing"), "");
    EXPECT_EQ(record->results.Text("frame"), ""); // a tuple has no text
}

TEST(TargetMi, ResultsCarryTheirTokenAndListsOfValuesOrTuples) {
    const auto values = ParseLine(R"(12^done,register-values=[{number="0",value="0x0"},{number="15",value="0x170"},)"
                                  R"({number="25",value="0x61000000"}])");
    ASSERT_TRUE(values);
    EXPECT_EQ(values->kind, RecordKind::Result);
    // The digits before '^' become the token: "12" reads as the unsigned 12.
    EXPECT_EQ(values->token, 12u);
    EXPECT_EQ(values->klass, "done");
    const Value* list = values->results.Find("register-values");
    ASSERT_NE(list, nullptr);
    // A list of tuples keeps each tuple in items, in order, so index 2 is the third register
    // given.
    ASSERT_EQ(list->items.size(), 3u);
    EXPECT_EQ(list->items[2].Text("number"), "25");
    EXPECT_EQ(list->items[2].Text("value"), "0x61000000");

    const auto names = ParseLine(R"(^done,register-names=["r0","r1","","xpsr"])");
    ASSERT_TRUE(names);
    const Value* nameList = names->results.Find("register-names");
    ASSERT_NE(nameList, nullptr);
    ASSERT_EQ(nameList->items.size(), 4u);
    // The empty name still takes a slot, so "xpsr" stays at index 3, the fourth register.
    EXPECT_EQ(nameList->items[2].text, "");
    EXPECT_EQ(nameList->items[3].text, "xpsr");

    // A list of results keeps repeated names in order.
    const auto frames = ParseLine(R"(^done,stack=[frame={level="0",func="f"},frame={level="1",func="main"}])");
    ASSERT_TRUE(frames);
    const Value* stack = frames->results.Find("stack");
    ASSERT_NE(stack, nullptr);
    // A list of results goes into fields as name and value pairs, not into items, so both entries
    // named "frame" survive.
    ASSERT_EQ(stack->fields.size(), 2u);
    EXPECT_EQ(stack->fields[1].first, "frame");
    EXPECT_EQ(stack->fields[1].second.Text("func"), "main");

    const auto error = ParseLine(R"(7^error,msg="Unable to read memory.")");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->token, 7u);
    EXPECT_EQ(error->klass, "error");
    EXPECT_EQ(error->results.Text("msg"), "Unable to read memory.");
}

TEST(TargetMi, EveryKindOfRecordAndThePromptAreKnown) {
    const struct {
        const char* line;
        RecordKind kind;
        const char* klass;
    } cases[] = {
        {"^running", RecordKind::Result, "running"},
        {"^connected", RecordKind::Result, "connected"},
        {"^exit", RecordKind::Result, "exit"},
        {R"(*running,thread-id="all")", RecordKind::Exec, "running"},
        {R"(=thread-group-added,id="i1")", RecordKind::Notify, "thread-group-added"},
        {R"(=library-loaded,id="/lib/x.so",target-name="/lib/x.so",host-name="/lib/x.so",symbols-loaded="0",thread-group="i1",ranges=[{from="0x1000",to="0x2000"}])",
         RecordKind::Notify, "library-loaded"},
        {R"(+download,{section=".text",section-size="484",total-size="19914"})", RecordKind::Status, "download"},
        {"(gdb) ", RecordKind::Prompt, ""},
        {"(gdb)\r\n", RecordKind::Prompt, ""},
    };
    // Each case checks only the kind and the class; the prompt has an empty class and is accepted
    // with a trailing space or a CR LF.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        const auto record = ParseLine(test.line);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kind, test.kind);
        EXPECT_EQ(record->klass, test.klass);
    }
    // GDB writes a load's progress as a bare tuple: it keeps an empty name.
    const auto progress = ParseLine(R"(+download,{section=".text",section-size="484",total-size="19914"})");
    ASSERT_TRUE(progress);
    // The bare tuple after "+download," is stored under the empty name, so Find("") reaches it.
    const Value* tuple = progress->results.Find("");
    ASSERT_NE(tuple, nullptr);
    EXPECT_EQ(tuple->Text("section-size"), "484");
}

TEST(TargetMi, StreamTextsDecodeEveryEscapeAndOctalBytesAsUtf8) {
    const struct {
        const char* line;
        RecordKind kind;
        std::string text;
    } cases[] = {
        {R"(~"110\t    uint32_t leds = 0;\n")", RecordKind::Console, "110\t    uint32_t leds = 0;\n"},
        {R"(~"\nType \"show copying\" and \"show warranty\" for details.\n")", RecordKind::Console,
         "\nType \"show copying\" and \"show warranty\" for details.\n"},
        {R"(~"caf\303\251\n")", RecordKind::Console, "caf\xC3\xA9\n"},
        {R"(@"C:\\tmp\r\n")", RecordKind::Target, "C:\\tmp\r\n"},
        {R"(&"warning: \033[1mbold\e[0m \a\b\f\v\'x\'\n")", RecordKind::Log, "warning: \x1B[1mbold\x1B[0m \a\b\f\v'x'\n"},
        {R"(~"\0a")", RecordKind::Console, std::string("\0a", 2)},
        {R"(~"\1012")", RecordKind::Console, "A2"}, // at most three octal digits
        // Bytes that form no UTF-8 (a Latin-1 letter, a cut sequence) become U+FFFD.
        {R"(~"caf\351!")", RecordKind::Console, "caf\xEF\xBF\xBD!"},
        {R"(~"\342\202")", RecordKind::Console, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {R"(~"\300\200")", RecordKind::Console, "\xEF\xBF\xBD\xEF\xBF\xBD"}, // an overlong NUL
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        const auto record = ParseLine(test.line);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kind, test.kind);
        // Console, target and log records put their decoded c-string in stream rather than in
        // results.
        EXPECT_EQ(record->stream, test.text);
    }
    // Values decode the same way.
    const auto value = ParseLine(R"(^done,value="\"h\303\251\"")");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->results.Text("value"), "\"h\xC3\xA9\"");
}

TEST(TargetMi, MalformedLinesAreRefused) {
    // A hundred thousand '[' that are never closed must be refused like any other line that is
    // cut.
    std::string deep = "^done,a=";
    for (int i = 0; i < 100000; ++i)
        deep += '[';
    // Each line is cut, has an unknown escape, has text after the value, or breaks the list, tuple
    // or token grammar; \777 is 511, which does not fit in a byte of 255 at most.
    const std::string cases[] = {
        "",
        "Remote debugging using 127.0.0.1:1234", // GDB's own text, not MI
        "^",
        "^done,",
        "^done,msg",
        "^done,msg=",
        "^done,msg=x",
        R"(^done,msg="open)",
        R"(^done,msg="ends in \)",
        R"(^done,msg="bad \q escape")",
        R"(^done,msg="\777")", // more than a byte
        R"(^done,msg="a" trailing)",
        R"(^done msg="a")",
        R"(^done,=,"a")",
        R"(^done,frame={addr="0x0")",
        R"(^done,list=["a","b")",
        R"(^done,list=["a",b="c"])", // values and results mixed
        R"(^done,tuple={a="1",})",
        R"(^done,a={]})",
        R"(~unquoted)",
        R"(~"a"b)",
        R"(5~"a token on a stream")",
        "99999999999999999999999^done", // a token past 64 bits
        "(gdb) x",
        deep,
    };
    for (const std::string& line : cases) {
        // Only the first 60 characters go into the trace, so the deep line does not flood the
        // failure output.
        SCOPED_TRACE(line.substr(0, 60));
        EXPECT_FALSE(ParseLine(line));
    }
}

TEST(TargetMi, QuotedArgumentsReadBackAsTheyWereWritten) {
    EXPECT_EQ(kwmi::Quote("/tmp/a b/main.c"), R"("/tmp/a b/main.c")");
    // Quote escapes the quote, the backslash, newline and tab, and writes the control byte 0x01 as
    // the three octal digits \001.
    EXPECT_EQ(kwmi::Quote("say \"hi\"\\\n\t\x01"), R"("say \"hi\"\\\n\t\001")");
    // Each text, from empty through DEL to multibyte UTF-8, must come back unchanged after Quote
    // and then ParseLine.
    const std::string texts[] = {"", "plain", "quote \" and \\ back", "line\nend\r\x7F", "日本語 café"};
    for (const std::string& text : texts) {
        // The prefix "^done,v=" makes the quoted text the value of the result v.
        const auto record = ParseLine("^done,v=" + kwmi::Quote(text));
        ASSERT_TRUE(record) << text;
        EXPECT_EQ(record->results.Text("v"), text);
    }
}

} // namespace
