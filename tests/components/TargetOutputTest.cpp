// The board's serial output as the studio keeps it: bytes in chunks as qemu passes them become lines
// (CR LF or LF, malformed UTF-8 shown as U+FFFD, a character cut between chunks whole), a line left open
// only when ended, the last 100 lines for /Output, and a flood bounded for the pane with the count of
// lines left out.
#include "components/target/session/TargetOutput.h"

#include "core/KWUnicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Texts(const std::vector<CKWStr>& lines) {
    std::vector<std::u16string> texts;
    for (const CKWStr& line : lines)
        texts.push_back(line.Text());
    return texts;
}

TEST(TargetOutput, ChunksBecomeLinesAsTheBoardEndsThem) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"CR LF and LF", {"LED on\r\nLED off\nx"}, {u"LED on", u"LED off"}},
        {"a line cut between chunks", {"LE", "D on\r", "\n"}, {u"LED on"}},
        {"bytes that are not UTF-8", {"a\xff" "b\xc3(\n"}, {u"a\uFFFDb\uFFFD("}},
        {"a character cut between chunks", {"caf\xc3", "\xa9\n"}, {u"caf\u00e9"}},
        {"empty lines", {"\r\n\n"}, {u"", u""}},
        {"a carriage return inside a line stays", {"50%\r100%\r\n"}, {u"50%\r100%"}},
    };
    for (const Case& c : cases) {
        CTargetOutput output;
        for (const std::string& chunk : c.chunks)
            output.Take(chunk);
        EXPECT_EQ(Texts(output.TakeNewLines().lines), c.lines) << c.name;
    }
}

TEST(TargetOutput, AnOpenLineIsALineOnlyOnceEnded) {
    CTargetOutput output;
    output.Take("ready\r\nprompt> ");
    EXPECT_TRUE(output.HasOpenLine());
    EXPECT_EQ(output.LastLines().Text(), u"ready");
    EXPECT_EQ(Texts(output.TakeNewLines().lines), std::vector<std::u16string>{u"ready"});
    EXPECT_FALSE(output.HasNewLines());
    output.EndOpenLine();
    EXPECT_FALSE(output.HasOpenLine());
    EXPECT_EQ(output.LastLines().Text(), u"ready\r\nprompt> ");
    EXPECT_EQ(Texts(output.TakeNewLines().lines), std::vector<std::u16string>{u"prompt> "});

    // Clear forgets a line begun, too.
    output.Take("half");
    output.Clear();
    output.Take(" line\n");
    EXPECT_EQ(output.LastLines().Text(), u" line");
}

TEST(TargetOutput, OutputGivesTheLast100LinesAtMost) {
    CTargetOutput output;
    EXPECT_TRUE(output.LastLines().IsEmpty());
    for (int i = 0; i < 150; ++i)
        output.Take("line " + std::to_string(i) + "\r\n");
    const std::u16string all = output.LastLines().Text();
    EXPECT_TRUE(all.starts_with(u"line 50\r\nline 51\r\n")) << Utf16ToUtf8(all);
    EXPECT_TRUE(all.ends_with(u"\r\nline 149")) << Utf16ToUtf8(all);
    EXPECT_EQ(output.LastLines(1000).Text(), all);
    EXPECT_EQ(output.LastLines(2).Text(), u"line 148\r\nline 149");
    EXPECT_TRUE(output.LastLines(0).IsEmpty());
}

TEST(TargetOutput, AFloodKeepsThePaneBoundedAndCountsWhatWasLeftOut) {
    CTargetOutput output;
    const std::size_t extra = 7;
    std::string flood;
    for (std::size_t i = 0; i < CTargetOutput::kPaneLines + extra; ++i)
        flood += std::to_string(i) + "\n";
    output.Take(flood);
    CTargetOutput::NewLines taken = output.TakeNewLines();
    EXPECT_EQ(taken.leftOut, extra);
    ASSERT_EQ(taken.lines.size(), CTargetOutput::kPaneLines);
    EXPECT_EQ(taken.lines.front().Text(), Utf8ToUtf16(std::to_string(extra)));
    EXPECT_EQ(output.TakeNewLines().leftOut, 0u); // told once

    // A line without end comes in pieces of 64 KiB, never held whole.
    output.Take(std::string(200 * 1024, 'x'));
    taken = output.TakeNewLines();
    ASSERT_EQ(taken.lines.size(), 3u);
    EXPECT_EQ(taken.lines[0].Length(), 64u * 1024);
}

} // namespace
