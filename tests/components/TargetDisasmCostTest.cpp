// What the disassembly window costs in GDB requests, counted in the MI log (KW_TARGET_MI_LOG) on a
// program of about a megabyte of code: walking through it as the window does reads only the bytes of
// the rows asked for and, going backwards, short resync windows, never from the image's start; after a
// step the page at the program counter costs at most one request and its marks none.
#include "TargetFixture.h"

#include "support/DisasmWalk.h"
#include "support/LargeProgram.h"

#include "components/target/disasm/DisasmCache.h"
#include "services/KWInstallFolder.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using targettest::TargetFixture;

constexpr uint32_t kResyncBytes = uint32_t(kwtarget::CDisasmCache::kResyncBytes);

// A -data-disassemble request's byte range, [start, end).
struct Span {
    uint32_t start = 0, end = 0;
};

class TargetDisasmCost : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        std::string error;
        large = largeprogram::Build(home / "large", InstallFolder().ToUtf8() + "Doc/Sample/KM32/Blinky", error);
        ASSERT_FALSE(large.empty()) << error;
        functions = largeprogram::FunctionAddresses(large);
        ASSERT_EQ(functions.count("f3999"), 1u);
        miLog = std::make_unique<targettest::CMiLog>((home / "mi.log").string());
    }
    void TearDown() override {
        miLog.reset();
        TargetFixture::TearDown();
    }

    // The large program loaded and stopped at main; the log emptied.
    void ConnectLargeAtMain() {
        ASSERT_EQ(Connect(large).code, 0);
        ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
        ASSERT_EQ(Run(u"KWTARGETCTRL /Wait,20000").text, u"Temporary break");
        Logged();
    }
    // The MI commands logged since the last call, their tokens dropped; the log emptied.
    std::vector<std::string> Logged() {
        std::vector<std::string> lines = miLog->Take();
        for (std::string& line : lines)
            line.erase(0, std::min(line.size(), line.find_first_not_of("0123456789")));
        return lines;
    }
    // The byte ranges of the -data-disassemble requests among lines; a request without "-s" and "-e"
    // (a whole function, a source line) fails the test.
    static std::vector<Span> Disassembled(const std::vector<std::string>& lines) {
        std::vector<Span> spans;
        for (const std::string& line : lines) {
            if (!line.starts_with("-data-disassemble"))
                continue;
            const std::size_t s = line.find(" -s ");
            const std::size_t e = line.find(" -e ");
            if (s == std::string::npos || e == std::string::npos) {
                ADD_FAILURE() << "a request without a byte range: " << line;
                continue;
            }
            spans.push_back({uint32_t(std::stoul(line.substr(s + 4), nullptr, 0)), uint32_t(std::stoul(line.substr(e + 4), nullptr, 0))});
        }
        return spans;
    }
    // The spans as "<start>-<end>" in hexadecimal, for a failure's message.
    static std::string Described(const std::vector<Span>& spans) {
        std::string text;
        char span[24];
        for (const Span& each : spans) {
            std::snprintf(span, sizeof span, " %X-%X", each.start, each.end);
            text += span;
        }
        return text;
    }
    // The bytes asked for, a byte asked twice counted twice.
    static uint64_t Bytes(const std::vector<Span>& spans) {
        uint64_t bytes = 0;
        for (const Span& span : spans)
            bytes += span.end > span.start ? span.end - span.start : 0;
        return bytes;
    }
    // The bytes asked for, each counted once.
    static uint64_t Covered(std::vector<Span> spans) {
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        uint64_t bytes = 0, reached = 0;
        for (const Span& span : spans) {
            const uint64_t from = std::max<uint64_t>(span.start, reached);
            if (span.end > from)
                bytes += span.end - from;
            reached = std::max<uint64_t>(reached, span.end);
        }
        return bytes;
    }
    disasmwalk::CWalk Walk() {
        return disasmwalk::CWalk([this](const std::u16string& line, std::u16string& answer) {
            const KWRunResult result = Run(line.c_str());
            answer = result.text;
            return result.code;
        });
    }
    // The start of the function holding address.
    uint32_t FunctionStartOf(uint32_t address) const {
        uint32_t start = largeprogram::LowestAddress(functions);
        for (const auto& [name, at] : functions)
            if (at <= address)
                start = std::max(start, at);
        return start;
    }

    std::string large;
    std::unique_ptr<targettest::CMiLog> miLog;
    std::map<std::string, uint32_t> functions;
};

TEST_F(TargetDisasmCost, WalkingTheWindowReadsOnlyTheRowsAskedAndShortResyncWindows) {
    ConnectLargeAtMain();
    disasmwalk::CWalk walk = Walk();
    long asked = 0; // the rows asked before the phase
    std::map<disasmwalk::Phase, std::vector<Span>> spans;
    std::map<disasmwalk::Phase, long> rows;
    const bool walked = disasmwalk::WalkThrough(walk, functions, [&](disasmwalk::Phase phase) {
        spans[phase] = Disassembled(Logged());
        rows[phase] = walk.rowsAsked - asked;
        asked = walk.rowsAsked;
    });
    ASSERT_TRUE(walked) << Utf16ToUtf8(walk.failure);

    // No byte outside the rows asked (at most 4 a row) and, going up, the resync windows; a page that
    // runs over data into code asks again from where GDB went wrong, which the sum over the walk allows.
    using disasmwalk::Phase;
    EXPECT_FALSE(spans[Phase::Down].empty());
    EXPECT_LE(Covered(spans[Phase::Down]), uint64_t(rows[Phase::Down]) * 4) << Described(spans[Phase::Down]);
    EXPECT_LE(Covered(spans[Phase::Jumps]), uint64_t(rows[Phase::Jumps]) * 4) << Described(spans[Phase::Jumps]);
    EXPECT_LE(Covered(spans[Phase::Up]), uint64_t(rows[Phase::Up]) * 4 + disasmwalk::kPagesUp * kResyncBytes)
        << Described(spans[Phase::Up]);
    const uint64_t walkBytes = Bytes(spans[Phase::Down]) + Bytes(spans[Phase::Jumps]) + Bytes(spans[Phase::Up]);
    EXPECT_LE(walkBytes, uint64_t(walk.rowsAsked) * 4 + disasmwalk::kPagesUp * kResyncBytes);

    // Up from the middle: from what is known or a short window before the top row, never from the
    // image's start.
    const uint32_t top = walk.page.front().Address();
    EXPECT_GT(top, functions.at("f2000"));
    const uint32_t lowestAllowed = std::min(FunctionStartOf(top), top - kResyncBytes);
    for (const Span& span : spans[Phase::Up]) {
        EXPECT_NE(span.start, largeprogram::LowestAddress(functions));
        EXPECT_GE(span.start, lowestAllowed) << std::hex << span.start << "-" << span.end;
    }
}

TEST_F(TargetDisasmCost, AfterAStepThePageAtThePcCostsOneRequestAndItsMarksNone) {
    ConnectLargeAtMain();
    disasmwalk::CWalk walk = Walk();
    const std::u16string pc = Run(u"KWGetPC").text;
    ASSERT_TRUE(walk.Jump(uint32_t(std::stoul(Utf16ToUtf8(pc), nullptr, 16)))) << Utf16ToUtf8(walk.failure);
    ASSERT_EQ(Run(u"KWTARGETCTRL /StepIn").code, 0);
    Logged();

    const KWRunResult stepped = Run(u"KWGetPC");
    ASSERT_EQ(stepped.code, 0);
    ASSERT_NE(stepped.text, pc);
    ASSERT_TRUE(walk.Jump(uint32_t(std::stoul(Utf16ToUtf8(stepped.text), nullptr, 16)))) << Utf16ToUtf8(walk.failure);
    EXPECT_LE(Disassembled(Logged()).size(), 1u);

    // A breakpoint of each series on the page; then the marks of every row on it, and the program
    // counter they are compared with, answered without GDB.
    std::vector<std::u16string> instructions;
    for (const disasmwalk::Row& row : walk.page)
        if (row.type == u"A")
            instructions.push_back(row.index);
    ASSERT_GE(instructions.size(), 7u);
    const struct {
        const char16_t* set;
        std::size_t instruction;
        const char16_t *breakpoints, *event; // KWBPCHECK's and KWEVCHECK's answers there
    } breaks[] = {{u"BP 0x", 2, u"ENABLED,1,NONE,0,SOFT", u"NONE,0"},
                  {u"BH 0x", 4, u"NONE,0,ENABLED,1,HARD", u"NONE,0"},
                  {u"EV 0x", 6, u"NONE,0,NONE,0,NONE", u"ENABLED,1"}};
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> marked;
    for (const auto& each : breaks) {
        ASSERT_EQ(Run((each.set + instructions[each.instruction]).c_str()).text, u"1");
        marked[instructions[each.instruction]] = {each.breakpoints, each.event};
    }
    Logged();
    for (const disasmwalk::Row& row : walk.page) {
        const auto found = marked.find(row.index);
        EXPECT_EQ(Run((u"KWBPCHECK " + row.index).c_str()).text, found != marked.end() ? found->second.first : u"NONE,0,NONE,0,NONE");
        EXPECT_EQ(Run((u"KWEVCHECK " + row.index).c_str()).text, found != marked.end() ? found->second.second : u"NONE,0");
        EXPECT_EQ(Run(u"KWGetPC").text, stepped.text);
    }
    EXPECT_EQ(Logged(), std::vector<std::string>{});
}

} // namespace
