// Breakpoints, events, the PC and the line assembler. Without a board: where a set puts its
// breakpoint, the debug unit's limits as the installation gives them, the marks' answers of the table
// and a tool's error message. On the board: the three series set, cleared, enabled and disabled and
// told, the marks for every state, the limits, the stop reasons, the PC known without asking GDB, and
// instructions assembled into the running program.
#include "components/target/breaks/BreakLimits.h"
#include "components/target/breaks/BreakPlace.h"
#include "components/target/breaks/BreakTable.h"
#include "components/target/breaks/LineAssembler.h"

#include "TargetFixture.h"

#include "services/KWPrivateFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using kwtarget::CBreakTable;
using kwtarget::KWBreak;
using kwtarget::KWBreakSeries;

TEST(BreakPlace, ASourcePlaceEndsInALineNumberAndAnythingElseIsAnExpression) {
    const struct {
        const char16_t* text;
        const char16_t* file; // empty: an address expression
        int line;
    } cases[] = {
        {u"main.c:42", u"main.c", 42},
        {u"  src/main.c : 7 ", u"src/main.c", 7},
        {u"\"/a b/main.c\":42", u"/a b/main.c", 42},
        {u"\"/a:b/main.c\":3", u"/a:b/main.c", 3},
        {u"0x1A4", u"", 0},
        {u"main+4", u"", 0},
        {u"flag ? 1 : 2", u"", 0}, // C's conditional
        {u"ns::count", u"", 0},
        {u"main.c:0", u"main.c", 0}, // a source place, refused for its line
        {u"flag ? 1 : 0", u"", 0},
        {u"main.c:x", u"", 0},
        {u":42", u"", 0},
        {u"\"\":42", u"", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.text));
        const std::optional<kwtarget::KWBreakPlace> place = kwtarget::BreakPlaceOf(test.text);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->file, test.file);
        EXPECT_EQ(place->line, test.line);
        EXPECT_EQ(place->typed, TrimBlanks(std::u16string_view(test.text)));
    }
    EXPECT_FALSE(kwtarget::BreakPlaceOf(u"  "));
    EXPECT_EQ(kwtarget::LinespecOf(*kwtarget::BreakPlaceOf(u"\"/a b/main.c\":42")), "\"/a b/main.c\":42");
}

TEST(BreakLimits, TheInstallationGivesTheComparatorsAndABadLineKeepsTheDefault) {
    const kwtarget::KWBreakLimits real =
        kwtarget::BreakLimitsFromText("KM32:mps2-an385\nHardBreakpoints:6,0x00000000,0x1FFFFFFF\nEvents:4\n");
    EXPECT_EQ(real.hardBreakpoints, 6);
    EXPECT_EQ(real.hardFirst, 0u);
    EXPECT_EQ(real.hardLast, 0x1FFFFFFFu);
    EXPECT_EQ(real.events, 4);
    const kwtarget::KWBreakLimits other =
        kwtarget::BreakLimitsFromText("hardbreakpoints: 2, 0x100, 0x1FF\r\n# Events:9\nEvents: 1\n");
    EXPECT_EQ(other.hardBreakpoints, 2);
    EXPECT_EQ(other.hardFirst, 0x100u);
    EXPECT_EQ(other.hardLast, 0x1FFu);
    EXPECT_EQ(other.events, 1);
    for (const char* bad : {"HardBreakpoints:6", "HardBreakpoints:6,0x200,0x100", "HardBreakpoints:x,0,1",
                            "Events:", "Events:4,5"}) {
        const kwtarget::KWBreakLimits kept = kwtarget::BreakLimitsFromText(bad);
        EXPECT_EQ(kept.hardBreakpoints, 6) << bad;
        EXPECT_EQ(kept.hardLast, 0x1FFFFFFFu) << bad;
        EXPECT_EQ(kept.events, 4) << bad;
    }
    // The installed file says what the board's debug unit has.
    EXPECT_EQ(kwtarget::BreakLimits().hardBreakpoints, 6);
    EXPECT_EQ(kwtarget::BreakLimits().events, 4);
}

// The marks' answers for every state of an address: nothing, software, hardware, both (each enabled
// or not), an event; and the breakpoints of a file, compared as paths, by line.
TEST(BreakTable, MarksAnswerEachStateOfAnAddressAndTheLinesOfAFile) {
    CBreakTable table;
    const auto add = [&](KWBreakSeries series, uint32_t address, int line, bool enabled) {
        KWBreak entry;
        entry.gdbNumber = std::to_string(100 + table.Of(series).size() + 10 * int(series));
        entry.address = address;
        entry.file = line > 0 ? u"/src/app/main.c" : u"";
        entry.line = line;
        entry.enabled = enabled;
        return table.Add(series, entry);
    };
    EXPECT_EQ(add(KWBreakSeries::Software, 0x100, 10, true), 1);
    EXPECT_EQ(add(KWBreakSeries::Software, 0x200, 20, false), 2);
    EXPECT_EQ(add(KWBreakSeries::Hardware, 0x300, 30, true), 1);
    EXPECT_EQ(add(KWBreakSeries::Hardware, 0x100, 10, false), 2);
    EXPECT_EQ(add(KWBreakSeries::Software, 0x400, 0, true), 3);
    EXPECT_EQ(add(KWBreakSeries::Hardware, 0x400, 0, true), 3);
    EXPECT_EQ(add(KWBreakSeries::Event, 0x500, 50, false), 1);
    EXPECT_EQ(add(KWBreakSeries::Software, 0x600, 60, false), 4);
    EXPECT_EQ(add(KWBreakSeries::Hardware, 0x600, 60, false), 4);

    const struct {
        uint32_t address;
        const char16_t* breaks;
        const char16_t* event;
    } cases[] = {
        {0x000, u"NONE,0,NONE,0,NONE", u"NONE,0"},      {0x200, u"DISABLED,2,NONE,0,SOFT", u"NONE,0"},
        {0x300, u"NONE,0,ENABLED,1,HARD", u"NONE,0"},   {0x100, u"ENABLED,1,DISABLED,2,MIX", u"NONE,0"},
        {0x400, u"ENABLED,3,ENABLED,3,MIX", u"NONE,0"}, {0x600, u"DISABLED,4,DISABLED,4,MIX", u"NONE,0"},
        {0x500, u"NONE,0,NONE,0,NONE", u"DISABLED,1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        EXPECT_EQ(table.BreakCheck(test.address), test.breaks);
        EXPECT_EQ(table.EventCheck(test.address), test.event);
    }
    EXPECT_EQ(table.FileCheck(u"/src/app/../app/main.c"),
              u"10,1,SOFT,ENABLED,10\n10,2,HARD,DISABLED,10\n20,2,SOFT,DISABLED,20\n30,1,HARD,ENABLED,30\n"
              u"60,4,SOFT,DISABLED,60\n60,4,HARD,DISABLED,60");
    EXPECT_EQ(table.FileCheck(u"/src/other/main.c"), u"");

    EXPECT_EQ(table.SeriesOfGdbNumber("110"), KWBreakSeries::Hardware);
    EXPECT_EQ(table.SeriesOfGdbNumber("999"), std::nullopt);
    table.Remove(KWBreakSeries::Software, 1);
    EXPECT_EQ(table.BreakCheck(0x100), u"NONE,0,DISABLED,2,HARD");
    EXPECT_EQ(add(KWBreakSeries::Software, 0x700, 0, true), 5); // numbers are not taken again
    EXPECT_EQ(table.Clear(),
              (std::vector{KWBreakSeries::Software, KWBreakSeries::Hardware, KWBreakSeries::Event}));
    EXPECT_EQ(add(KWBreakSeries::Event, 0x700, 0, true), 1);
}

// A relative name names the breakpoints whose files end in it, as GDB matches a source place's file.
TEST(BreakTable, ARelativeFileNamesTheFilesWhoseNamesEndInIt) {
    CBreakTable table;
    for (const char16_t* file : {u"/src/app/main.c", u"/src/lib/main.c", u"/src/app/util.c"}) {
        KWBreak entry;
        entry.gdbNumber = std::to_string(table.Of(KWBreakSeries::Software).size() + 1);
        entry.address = 0x100 + 2 * uint32_t(table.Of(KWBreakSeries::Software).size());
        entry.file = file;
        entry.line = 7;
        table.Add(KWBreakSeries::Software, entry);
    }
    const struct {
        const char16_t* asked;
        const char16_t* lines;
    } cases[] = {
        {u"main.c", u"7,1,SOFT,ENABLED,7\n7,2,SOFT,ENABLED,7"},
        {u"app/main.c", u"7,1,SOFT,ENABLED,7"},
        {u"./lib/main.c", u"7,2,SOFT,ENABLED,7"},
        {u"app\\util.c", u"7,3,SOFT,ENABLED,7"},
        {u"pp/main.c", u""}, // a part of a folder's name is no folder
        {u"ain.c", u""},
        {u"../app/main.c", u""},
        {u".", u""},
        {u"/src/app/main.c", u"7,1,SOFT,ENABLED,7"},
        {u"/app/main.c", u""}, // absolute: the whole path
    };
    for (const auto& test : cases)
        EXPECT_EQ(table.FileCheck(test.asked), test.lines) << Utf16ToUtf8(test.asked);
}

// After GDB refused a change part way, the table takes what GDB holds: states, breakpoints gone; GDB's
// others (a /Go place's) are not ours.
TEST(BreakTable, TheTableFollowsWhatGdbHoldsAndTellsWhatChanged) {
    CBreakTable table;
    const auto add = [&](KWBreakSeries series, const char* gdbNumber, bool enabled) {
        KWBreak entry;
        entry.gdbNumber = gdbNumber;
        entry.address = 0x100 + 2 * uint32_t(std::atoi(gdbNumber));
        entry.enabled = enabled;
        return table.Add(series, entry);
    };
    add(KWBreakSeries::Software, "1", true);
    add(KWBreakSeries::Software, "2", false);
    add(KWBreakSeries::Hardware, "3", true);
    add(KWBreakSeries::Hardware, "4", false);
    add(KWBreakSeries::Event, "5", true);
    add(KWBreakSeries::Event, "6", false);
    const std::vector<kwtarget::KWGdbBreak> gdb = {{"1", true}, {"2", true}, {"3", false}, {"5", true}, {"6", false}, {"9", true}};
    EXPECT_EQ(table.Follow(gdb), (std::vector<kwtarget::KWBreakNotice>{{KWBreakSeries::Software, u"Enable,2"},
                                                                       {KWBreakSeries::Hardware, u"Disable,1"},
                                                                       {KWBreakSeries::Hardware, u"Delete,2"}}));
    EXPECT_EQ(table.BreakCheck(0x104), u"ENABLED,2,NONE,0,SOFT");
    EXPECT_EQ(table.BreakCheck(0x106), u"NONE,0,DISABLED,1,HARD");
    EXPECT_EQ(table.BreakCheck(0x108), u"NONE,0,NONE,0,NONE");
    EXPECT_EQ(table.EventCheck(0x10C), u"DISABLED,2");
    EXPECT_EQ(table.Follow(gdb), std::vector<kwtarget::KWBreakNotice>{}); // in line now: nothing to tell
    EXPECT_EQ(table.Follow({}), (std::vector<kwtarget::KWBreakNotice>{
                                    {KWBreakSeries::Software, u"Delete,1"}, {KWBreakSeries::Software, u"Delete,2"},
                                    {KWBreakSeries::Hardware, u"Delete,1"}, {KWBreakSeries::Event, u"Delete,1"},
                                    {KWBreakSeries::Event, u"Delete,2"}}));
    EXPECT_TRUE(table.Empty());
}

// Only an instruction goes to the assembler: a directive could read a file onto the board or write
// megabytes, a label or an assignment could redefine the program's names.
TEST(LineAssembler, OnlyOneInstructionIsTakenAndAnErrorEchoesAShortText) {
    const struct {
        const char16_t* text;
        const char16_t* refusal; // the message's name (no dictionary here); empty: taken
    } cases[] = {
        {u"movs r0, #42", u""},
        {u"  add.w r0, r1, #1 ", u""},
        {u"bl\tdelay_ms", u""},
        {u"b .+4", u""},
        {u"nop @ a comment", u""},
        {u"movw r0, #:lower16:counter", u""},
        {u"it eq", u""},
        {u".incbin \"/etc/passwd\",0,16", u"Break_Asm_Not_Instruction"},
        {u".include \"/etc/hostname\"", u"Break_Asm_Not_Instruction"},
        {u".space 0x1000000,0x55", u"Break_Asm_Not_Instruction"},
        {u".fill 4,4,0", u"Break_Asm_Not_Instruction"},
        {u".word 0x12345678", u"Break_Asm_Not_Instruction"},
        {u"start: nop", u"Break_Asm_Not_Instruction"},
        {u"start : nop", u"Break_Asm_Not_Instruction"},
        {u"main = 0x100", u"Break_Asm_Not_Instruction"},
        {u"main=0x100", u"Break_Asm_Not_Instruction"},
        {u"r9 .req r1", u"Break_Asm_Not_Instruction"},
        {u"1: nop", u"Break_Asm_Not_Instruction"},
        {u"# 1 \"/etc/passwd\"", u"Break_Asm_Not_Instruction"},
        {u"nop; .incbin \"/etc/passwd\"", u"Break_Asm_One_Line"},
        {u"nop\n.word 1", u"Break_Asm_One_Line"},
        {u"", u"Mem_Missing_Argument"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.text));
        const std::optional<std::u16string> refusal = kwtarget::NotAnInstruction(test.text);
        if (*test.refusal == 0)
            EXPECT_EQ(refusal, std::nullopt);
        else
            EXPECT_TRUE(refusal && refusal->starts_with(test.refusal)) << (refusal ? Utf16ToUtf8(*refusal) : "taken");
    }
    // A long text is echoed cut, the tool's message as much as ours.
    const std::u16string longText = u".word " + std::u16string(100000, u'1');
    EXPECT_LT(kwtarget::NotAnInstruction(longText)->size(), 300u);
    EXPECT_EQ(kwtarget::Echo(u"short"), u"short");
    EXPECT_EQ(kwtarget::Echo(longText), longText.substr(0, 100) + u"...");
    EXPECT_EQ(kwtarget::ToolErrorOf("line.s:4: Error: bad instruction `" + std::string(100000, 'x') + "'\n"),
              u"bad instruction `" + std::u16string(83, u'x') + u"...");
}

TEST(LineAssembler, OnlyNamesTheLinkerReadsAsNamesAreDefinedForIt) {
    for (const char* good : {"delay_ms", "twice.part.0", "_ZN4kiln5delayEv", "$t", "add"})
        EXPECT_TRUE(kwtarget::LinkableName(good)) << good;
    for (const char* bad : {"", ".", "9lives", "a\"b", "a b", "a;b", "a=b", "na\xC3\xAFve"})
        EXPECT_FALSE(kwtarget::LinkableName(bad)) << bad;
}

TEST(LineAssembler, AToolsFirstErrorIsTheMessageWithoutTheFileNames) {
    EXPECT_EQ(
        kwtarget::ToolErrorOf(
            "line.s: Assembler messages:\nline.s:4: Error: bad arguments to instruction -- `movs r0'\n"),
        u"bad arguments to instruction -- `movs r0'");
    EXPECT_EQ(kwtarget::ToolErrorOf(
                  "arm-none-eabi-ld: warning: cannot find entry symbol _start; defaulting to 000001a0\n"
                  "arm-none-eabi-ld: line.o:(.text+0x0): undefined reference to `nosuch'\n"),
              u"undefined reference to `nosuch'");
    EXPECT_EQ(kwtarget::ToolErrorOf("something went wrong\r\n"), u"something went wrong");
}

} // namespace

// On the board, stopped at main's first line.
namespace {

using projecttest::Lines;
using targettest::TargetFixture;

constexpr const char16_t* kBreakNotifications[] = {u"KWNotifyChangeSoftBp", u"KWNotifyChangeHardBp",
                                                   u"KWNotifyChangeEvent"};

class TargetBreaks : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        for (const char16_t* notification : kBreakNotifications)
            ASSERT_TRUE(recorder->Subscribe(notification));
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    }
    // The breakpoints' notices so far, as "<name> <arguments>" (they are posted); forgotten after.
    Lines BreakNotices(std::size_t count) {
        const auto notices = [this] {
            Lines lines;
            for (const auto& record : recorder->records)
                for (const char16_t* name : kBreakNotifications)
                    if (record.command == name)
                        lines.push_back(record.command + u" " + record.arguments);
            return lines;
        };
        Within(2000, [&] { return notices().size() >= count; });
        QCoreApplication::processEvents(); // and nothing more
        Lines lines = notices();
        recorder->records.clear();
        return lines;
    }
    std::u16string Hex(const std::u16string& expression) { return u"0x" + Answer(u"KWCALC " + expression); }
    std::u16string Main() const { return Utf8ToUtf16(folder) + u"/tiny/main.c"; }
    // The program's call of callee as the toolchain's disassembler shows it ("  1b8:\tf7ff ffe5 \tbl\t188
    // <add>"): its address ("0x1b8") and its bytes in memory order as KWMEMREAD answers them.
    std::pair<std::u16string, std::u16string> CallAsObjdumpShows(const std::string& callee) {
        QProcess objdump;
        objdump.start("arm-none-eabi-objdump", {"-d", QString::fromStdString(elf)});
        EXPECT_TRUE(objdump.waitForFinished(30000));
        const std::string listing = objdump.readAll().toStdString();
        std::smatch call;
        if (!std::regex_search(listing, call,
                               std::regex(R"(\n\s*([0-9a-f]+):\s+([0-9a-f]{4}) ([0-9a-f]{4})\s+bl\s+[0-9a-f]+ <)" + callee +
                                          ">")))
            return {};
        const auto bytes = [](const std::string& halfword) { return halfword.substr(2, 2) + " " + halfword.substr(0, 2); };
        std::string expected = bytes(call[2].str()) + " " + bytes(call[3].str());
        std::transform(expected.begin(), expected.end(), expected.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        return {u"0x" + Utf8ToUtf16(call[1].str()), Utf8ToUtf16(expected)};
    }
};

TEST_F(TargetBreaks, EachSeriesIsSetClearedEnabledAndDisabledByNumberStarAndAllAndTold) {
    ConnectAtMain();
    const struct {
        const char16_t* set;
        const char16_t* clear;
        const char16_t* enable;
        const char16_t* disable;
        const char16_t* notification;
    } series[] = {
        {u"BP", u"BC", u"BE", u"BD", u"KWNotifyChangeSoftBp"},
        {u"BH", u"BHC", u"BHE", u"BHD", u"KWNotifyChangeHardBp"},
        {u"EV", u"EC", u"EVE", u"EVD", u"KWNotifyChangeEvent"},
    };
    for (const auto& s : series) {
        const std::u16string set = s.set, clear = s.clear, enable = s.enable, disable = s.disable,
                             told = s.notification;
        SCOPED_TRACE(Utf16ToUtf8(set));
        EXPECT_EQ(Answer(set + u" add"), u"1");
        EXPECT_EQ(Answer(set + u" twice"), u"2");
        EXPECT_EQ(Answer(set + u" main.c:17"), u"3");
        EXPECT_EQ(Answer(disable + u" 2"), u"");
        EXPECT_EQ(Answer(disable + u" *"), u"");
        EXPECT_EQ(Answer(enable + u" ALL"), u"");
        EXPECT_EQ(Answer(enable + u" 2"), u"");
        EXPECT_EQ(Answer(clear + u" 1"), u"");
        EXPECT_EQ(Answer(set + u" main"), u"4"); // numbers go on
        EXPECT_EQ(BreakNotices(9),
                  (Lines{told + u" Set,1", told + u" Set,2", told + u" Set,3", told + u" Disable,2",
                         told + u" AllDisable,*", told + u" AllEnable,*", told + u" Enable,2",
                         told + u" Delete,1", told + u" Set,4"}));
        // Refused, nothing told: a number that is none, one given twice, no number at all.
        EXPECT_TRUE(
            Answer(clear + u" 1").starts_with(u"(-10) There is no breakpoint or event of this number: 1"));
        EXPECT_TRUE(Answer(enable + u" 9").starts_with(u"(-10) "));
        EXPECT_TRUE(Answer(disable + u" two").starts_with(u"(-10) Give a number"));
        EXPECT_TRUE(Answer(set + u" twice").starts_with(u"(-10) There is already one"));
        EXPECT_TRUE(Answer(set + u" nosuch.c:3").starts_with(u"(-10) The debugger refused the breakpoint:"));
        EXPECT_EQ(Answer(clear + u" all"), u"");
        EXPECT_EQ(Answer(clear + u" *"), u""); // none left: nothing to do, nothing told
        EXPECT_EQ(BreakNotices(1), Lines{told + u" DeleteAll,*"});
    }
    EXPECT_EQ(Answer(u"KWGETBREAKSETMODE"), u"Soft");
}

// Every state a row's marks tell, asked with the row's address as the windows write it.
TEST_F(TargetBreaks, MarksTellEachStateOfAnAddressAndTheBreakpointsOfAFile) {
    ConnectAtMain();
    const std::u16string add = Answer(u"KWCALC add"), twice = Answer(u"KWCALC twice"),
                         main = Answer(u"KWCALC main");
    ASSERT_EQ(Answer(u"BP add"), u"1");
    ASSERT_EQ(Answer(u"BH twice"), u"1");
    ASSERT_EQ(Answer(u"BP main"), u"2");
    ASSERT_EQ(Answer(u"BH main"), u"2");
    ASSERT_EQ(Answer(u"EV add"), u"1");
    const struct {
        const char16_t* change; // then the marks of add, twice and main
        const char16_t* add;
        const char16_t* twice;
        const char16_t* main;
        const char16_t* event;
    } steps[] = {
        {u"", u"ENABLED,1,NONE,0,SOFT", u"NONE,0,ENABLED,1,HARD", u"ENABLED,2,ENABLED,2,MIX", u"ENABLED,1"},
        {u"BD 2", u"ENABLED,1,NONE,0,SOFT", u"NONE,0,ENABLED,1,HARD", u"DISABLED,2,ENABLED,2,MIX",
         u"ENABLED,1"},
        {u"BHD *", u"ENABLED,1,NONE,0,SOFT", u"NONE,0,DISABLED,1,HARD", u"DISABLED,2,DISABLED,2,MIX",
         u"ENABLED,1"},
        {u"BE all", u"ENABLED,1,NONE,0,SOFT", u"NONE,0,DISABLED,1,HARD", u"ENABLED,2,DISABLED,2,MIX",
         u"ENABLED,1"},
        {u"BD 1", u"DISABLED,1,NONE,0,SOFT", u"NONE,0,DISABLED,1,HARD", u"ENABLED,2,DISABLED,2,MIX",
         u"ENABLED,1"},
        {u"EVD 1", u"DISABLED,1,NONE,0,SOFT", u"NONE,0,DISABLED,1,HARD", u"ENABLED,2,DISABLED,2,MIX",
         u"DISABLED,1"},
        {u"BHC 2", u"DISABLED,1,NONE,0,SOFT", u"NONE,0,DISABLED,1,HARD", u"ENABLED,2,NONE,0,SOFT",
         u"DISABLED,1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(Utf16ToUtf8(step.change));
        if (*step.change != 0) {
            ASSERT_EQ(Answer(step.change), u"");
        }
        EXPECT_EQ(Answer(u"KWBPCHECK " + add), step.add);
        EXPECT_EQ(Answer(u"KWBPCHECK 0x" + twice), step.twice);
        EXPECT_EQ(Answer(u"KWBPCHECK " + main), step.main);
        EXPECT_EQ(Answer(u"KWEVCHECK " + add), step.event);
        EXPECT_EQ(Answer(u"KWEVCHECK " + twice), u"NONE,0");
    }
    EXPECT_EQ(Answer(u"KWBPCHECK add"),
              Answer(u"KWBPCHECK " + add)); // a name of hexadecimal digits is the program's

    // The file's breakpoints, from a source place and from an address alike, on GDB's line of each.
    ASSERT_EQ(Answer(u"BH main.c:11"), u"3");
    ASSERT_EQ(Answer(u"BP \"" + Main() + u"\":12"), u"3");
    // add's, twice's and main's by address lie on their functions' first lines.
    EXPECT_EQ(
        Answer(u"KWBPCHECK /File,\"" + Utf8ToUtf16(folder) + u"/tiny/./main.c\""),
        u"6,1,HARD,DISABLED,6\n10,1,SOFT,DISABLED,10\n11,3,HARD,ENABLED,11\n12,3,SOFT,ENABLED,12\n15,2,SOFT,ENABLED,15");
    EXPECT_EQ(Answer(u"KWBPCHECK /File,\"/elsewhere/main.c\""), u"");

    // The session's end empties the table and tells each series that had any.
    ASSERT_EQ(Answer(u"EC *"), u"");
    BreakNotices(0);
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Disconnect"), u"");
    EXPECT_EQ(BreakNotices(2),
              (Lines{u"KWNotifyChangeSoftBp DeleteAll,*", u"KWNotifyChangeHardBp DeleteAll,*"}));
    EXPECT_EQ(Answer(u"KWBPCHECK " + main), u"NONE,0,NONE,0,NONE");
    EXPECT_EQ(Answer(u"KWEVCHECK " + add), u"NONE,0");
    EXPECT_EQ(Answer(u"KWBPCHECK /File,\"" + Main() + u"\""), u"");
    EXPECT_EQ(Answer(u"BP main"), u"(-10) No target is connected.");
}

// A program loaded again, its code moved: a source place's breakpoint is where GDB now puts it, and
// its mark with it.
TEST_F(TargetBreaks, ALoadMovesASourcePlacesBreakpointAndItsMark) {
    ConnectAtMain();
    ASSERT_EQ(Answer(u"BP main.c:" + Utf8ToUtf16(std::to_string(targettest::kSumLine))), u"1");
    const std::u16string before = Answer(u"KWCALC add");
    // The same lines, with two functions ahead of them in the code.
    const std::string moved = targettest::BuildTiny(
        folder + "/moved",
        (std::string("static int pad(int v) { return v + 1; } int padded(void) { return pad(3); } ") +
         targettest::kTinySource)
            .c_str());
    ASSERT_FALSE(moved.empty());
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Load,/File,\"" + Utf8ToUtf16(moved) + u"\""), u"");
    ASSERT_NE(Answer(u"KWCALC add"), before);
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Wait,10000"), u"Software break");
    const std::u16string pc = Answer(u"KWGetPC");
    EXPECT_EQ(Answer(u"KWBPCHECK " + pc), u"ENABLED,1,NONE,0,SOFT");
    EXPECT_EQ(Answer(u"KWGetLin 0x" + pc),
              Utf8ToUtf16(folder) + u"/moved/main.c," + Utf8ToUtf16(std::to_string(targettest::kSumLine)));
    EXPECT_EQ(Answer(u"KWBPCHECK /File,\"" + Utf8ToUtf16(folder) + u"/moved/main.c\""),
              Utf8ToUtf16(std::to_string(targettest::kSumLine)) + u",1,SOFT,ENABLED," + Utf8ToUtf16(std::to_string(targettest::kSumLine)));
}

// The debug unit's comparators and the software breakpoint's check, each refusal with its code and
// nothing set.
TEST_F(TargetBreaks, BeyondTheComparatorsAndWhereNothingCanBeReadTheSetIsRefused) {
    ConnectAtMain();
    for (int i = 0; i < 6; ++i) // twice's instructions are all of 2 bytes
        ASSERT_EQ(Answer(u"BH twice+" + Utf8ToUtf16(std::to_string(2 * i))),
                  Utf8ToUtf16(std::to_string(i + 1)));
    EXPECT_EQ(Answer(u"BH add"), u"(-10) All hardware breakpoint comparators are in use; their number: 6");
    ASSERT_EQ(Answer(u"BHC 1"), u"");
    EXPECT_EQ(Answer(u"BH 0x20000000"), u"(-10) The hardware breakpoint comparators cannot reach this "
                                        u"address: 0x20000000 (0x00000000-0x1FFFFFFF)");
    EXPECT_EQ(Answer(u"BH add"), u"7");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(Answer(u"EV add+" + Utf8ToUtf16(std::to_string(2 * i))),
                  Utf8ToUtf16(std::to_string(i + 1)));
    EXPECT_EQ(Answer(u"EV main"), u"(-10) All event comparators are in use; their number: 4");

    const KWRunResult unreadable = Run(u"BP 0xF0000000");
    EXPECT_EQ(unreadable.code, -2263);
    EXPECT_TRUE(
        unreadable.text.starts_with(u"A software breakpoint cannot be set where the memory cannot be read:"))
        << Utf16ToUtf8(unreadable.text);
    EXPECT_EQ(Answer(u"KWBPCHECK F0000000"), u"NONE,0,NONE,0,NONE");
    EXPECT_EQ(Answer(u"BP 0x20000000"), u"1"); // RAM takes one
    for (const char16_t* clear : {u"BC *", u"BHC *", u"EC *"})
        ASSERT_EQ(Answer(clear), u"");
    BreakNotices(0);
    EXPECT_EQ(Answer(u"KWTARGETCTRL /Go"), u""); // the loop, for ever
    EXPECT_EQ(Answer(u"BP main"), u"(-10) The target is running.");
    EXPECT_EQ(Answer(u"BC *"), u"(-10) The target is running.");
    EXPECT_EQ(BreakNotices(0), Lines{});
}

// A stop at a breakpoint of each series names its series; the PC then comes from the stop, with no
// request to GDB, and so do the marks.
TEST_F(TargetBreaks, AStopNamesTheSeriesHitAndThePcAndMarksCostGdbNothing) {
    QTemporaryDir logFolder;
    targettest::CMiLog miLog(logFolder.path().toStdString() + "/mi.log");
    ConnectAtMain();
    ASSERT_EQ(Answer(u"BP main.c:" + Utf8ToUtf16(std::to_string(targettest::kSumLine))), u"1");
    ASSERT_EQ(Answer(u"BH twice"), u"1");
    ASSERT_EQ(Answer(u"EV main.c:12"), u"1");
    const struct {
        const char16_t* reason;
        int line;
        const char16_t* breaks; // the marks where it stopped
        const char16_t* event;
    } stops[] = {
        {u"Software break", targettest::kSumLine, u"ENABLED,1,NONE,0,SOFT", u"NONE,0"},
        {u"Hardware break", 6, u"NONE,0,ENABLED,1,HARD", u"NONE,0"}, // twice's entry, on its first line
        {u"Event break", 12, u"NONE,0,NONE,0,NONE", u"ENABLED,1"},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(Utf16ToUtf8(stop.reason));
        recorder->records.clear();
        ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
        EXPECT_EQ(Answer(u"KWTARGETCTRL /Wait,10000"), stop.reason);
        EXPECT_EQ(Sent(u"KWNotifyTargetStop"), Lines{stop.reason});
        // The status bar's target pane says why it stopped.
        EXPECT_EQ(Sent(u"KWStatusBar"), (Lines{u"target,Running", u"target," + std::u16string(stop.reason)}));
        miLog.Take();
        const std::u16string pc = Answer(u"KWGetPC");
        EXPECT_EQ(Answer(u"KWBPCHECK " + pc), stop.breaks);
        EXPECT_EQ(Answer(u"KWEVCHECK " + pc), stop.event);
        EXPECT_FALSE(Answer(u"KWBPCHECK /File,\"" + Main() + u"\"").empty());
        EXPECT_EQ(miLog.Take(), std::vector<std::string>{}) << "the PC or the marks asked GDB";
        EXPECT_EQ(pc, Answer(u"KWCPUREG pc"));
        EXPECT_EQ(Answer(u"KWGetLin 0x" + pc), Main() + u"," + Utf8ToUtf16(std::to_string(stop.line)));
    }
    // A register write moves the PC; a reset too.
    const std::u16string main = Answer(u"KWCALC main");
    ASSERT_EQ(Answer(u"KWCPUREG pc,0x" + main), u"");
    EXPECT_EQ(Answer(u"KWGetPC"), main);
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Reset"), u"");
    EXPECT_EQ(Answer(u"KWGetPC"), Answer(u"KWCPUREG pc"));
    EXPECT_NE(Answer(u"KWGetPC"), main);
}

// "movs r0, #42" written where the PC stands and stepped; a call to a function of the program encoded as
// the toolchain's disassembler shows the program's own call; a refusal changes nothing.
TEST_F(TargetBreaks, TheLineAssemblerWritesTheInstructionLinkedToTheProgramsSymbols) {
    ConnectAtMain();
    const std::u16string pc = Answer(u"KWGetPC");
    ASSERT_EQ(Answer(u"A 0x" + pc + u",movs r0, #42"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 0x" + pc + u",1,2"), u"2A 20");
    EXPECT_EQ(MemoryNotices(1), Lines{u"0x" + pc + u",2"});
    ASSERT_EQ(Answer(u"KWSTEPMODE ASM"), u"");
    ASSERT_EQ(Answer(u"KWTARGETCTRL /StepIn"), u"Step break");
    EXPECT_EQ(Answer(u"KWCPUREG r0"), u"0000002A");

    // main's call of add as objdump shows it.
    const auto [at, expected] = CallAsObjdumpShows("add");
    ASSERT_FALSE(at.empty());
    ASSERT_EQ(Answer(u"E " + at + u",0,BF,0,BF"), u""); // two nops over it first
    ASSERT_EQ(Answer(u"A " + at + u",bl add"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD " + at + u",1,4"), expected);

    recorder->records.clear();
    const std::u16string before = Answer(u"KWMEMREAD 0x" + pc + u",1,4");
    EXPECT_EQ(Answer(u"A 0x" + pc + u",movs r0"),
              u"(-10) The instruction was not assembled: bad arguments to instruction -- `movs r0'");
    EXPECT_TRUE(
        Answer(u"A 0x" + pc + u",bl nosuch")
            .starts_with(u"(-10) The instruction was not assembled: undefined reference to `nosuch'"));
    EXPECT_TRUE(Answer(u"A 0x" + pc + u",nop; nop").starts_with(u"(-10) Give one instruction"));
    EXPECT_EQ(Answer(u"KWMEMREAD 0x" + pc + u",1,4"), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sent(u"KWNotifyChangeMem"), Lines{});
    // Nothing is left of the assembler's folders.
    const QString runtime = PrivateRuntimeFolder().path;
    ASSERT_FALSE(runtime.isEmpty());
    for (const auto& entry : std::filesystem::directory_iterator(runtime.toStdString()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("kwstudio-asm-")) << entry.path();
}

// At the comparators' limit, enabling every hardware breakpoint enables only the one disabled (GDB
// would count the others again and refuse part way): the table, the marks and the board agree.
TEST_F(TargetBreaks, AtTheComparatorsLimitEnablingAllChangesOnlyWhatIsDisabled) {
    ConnectAtMain();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(Answer(u"BH twice+" + Utf8ToUtf16(std::to_string(2 * i))), Utf8ToUtf16(std::to_string(i + 1)));
    for (int i = 0; i < 4; ++i) // behind the stop: never hit
        ASSERT_EQ(Answer(u"EV Reset_Handler+" + Utf8ToUtf16(std::to_string(2 * i))), Utf8ToUtf16(std::to_string(i + 1)));
    const std::u16string twice = Answer(u"KWCALC twice"), second = Answer(u"KWCALC twice+2");
    ASSERT_EQ(Answer(u"BHD 1"), u"");
    EXPECT_EQ(Answer(u"BHE *"), u"");
    EXPECT_EQ(Answer(u"KWBPCHECK " + twice), u"NONE,0,ENABLED,1,HARD");
    ASSERT_EQ(Answer(u"EVD all"), u"");
    EXPECT_EQ(Answer(u"EVE *"), u"");
    EXPECT_EQ(Answer(u"KWEVCHECK Reset_Handler"), u"ENABLED,1");
    EXPECT_EQ(BreakNotices(14).back(), u"KWNotifyChangeEvent AllEnable,*");
    // Disabled again, it does not stop the program: the next one does.
    ASSERT_EQ(Answer(u"BHD 1"), u"");
    EXPECT_EQ(Answer(u"BHD 1"), u""); // already disabled: nothing for GDB, told as before
    EXPECT_EQ(BreakNotices(2), (Lines{u"KWNotifyChangeHardBp Disable,1", u"KWNotifyChangeHardBp Disable,1"}));
    ASSERT_EQ(Answer(u"KWTARGETCTRL /Go"), u"");
    EXPECT_EQ(Answer(u"KWTARGETCTRL /Wait,10000"), u"Hardware break");
    EXPECT_EQ(Answer(u"KWGetPC"), second);
}

// A breakpoint inside an instruction would never be hit: refused, naming the instruction's start. A
// source place names a line from 1 on; a relative file name lists the breakpoints of the files ending in
// it.
TEST_F(TargetBreaks, ABreakpointSitsOnAnInstructionsStartAndALineOfASourceFile) {
    ConnectAtMain();
    const auto [call, bytes] = CallAsObjdumpShows("add"); // a 4-byte bl in main
    ASSERT_FALSE(call.empty());
    const std::u16string start = Answer(u"KWCALC " + call);
    for (const char16_t* set : {u"BP", u"BH", u"EV"})
        for (const char16_t* inside : {u"+1", u"+2", u"+3"}) {
            const std::u16string line = std::u16string(set) + u" " + call + inside;
            SCOPED_TRACE(Utf16ToUtf8(line));
            const std::u16string answer = Answer(line);
            EXPECT_TRUE(answer.starts_with(u"(-10) A breakpoint must be at the start of an instruction")) << Utf16ToUtf8(answer);
            EXPECT_TRUE(answer.ends_with(u"(0x" + start + u")")) << Utf16ToUtf8(answer);
        }
    EXPECT_EQ(Answer(u"KWBPCHECK " + call), u"NONE,0,NONE,0,NONE");
    EXPECT_EQ(Answer(u"KWBPCHECK /File,main.c"), u"");
    EXPECT_EQ(Answer(u"BP " + call), u"1");
    EXPECT_EQ(Answer(u"BP main.c:0").substr(0, 40), u"(-10) There is no line 0 in a source fil");
    EXPECT_EQ(Answer(u"BP 0x20000001"), u"2"); // outside the code: where GDB can write
    EXPECT_EQ(Answer(u"BH main.c:" + Utf8ToUtf16(std::to_string(targettest::kSumLine))), u"1");

    const std::u16string sum = Utf8ToUtf16(std::to_string(targettest::kSumLine));
    const std::u16string addCall = Utf8ToUtf16(std::to_string(targettest::kAddCallLine));
    const std::u16string lines = sum + u",1,HARD,ENABLED," + sum + u"\n" + addCall + u",1,SOFT,ENABLED," + addCall;
    for (const char16_t* file : {u"main.c", u"tiny/main.c", u"\"./main.c\""})
        EXPECT_EQ(Answer(u"KWBPCHECK /File," + std::u16string(file)), lines) << Utf16ToUtf8(file);
    EXPECT_EQ(Answer(u"KWBPCHECK /File,iny/main.c"), u"");
    EXPECT_EQ(Answer(u"KWBPCHECK /File,\"" + Main() + u"\""), lines);
    // A line without code: GDB puts the breakpoint on the next line with code, and the line typed comes
    // along, so that the editor's toggle on that line clears it again.
    const std::u16string number = Answer(u"BP main.c:14");
    const std::u16string marks = Answer(u"KWBPCHECK /File,main.c");
    EXPECT_NE(marks.find(u"," + number + u",SOFT,ENABLED,14"), std::u16string::npos) << Utf16ToUtf8(marks);
    EXPECT_EQ(marks.find(u"\n14,"), std::u16string::npos) << Utf16ToUtf8(marks);
}

// What is not one instruction writes nothing: a directive, a label, code longer than an instruction, an odd
// address; an instruction writes exactly its bytes, and a call reaches the program's static functions too.
TEST_F(TargetBreaks, TheLineAssemblerWritesOneInstructionsBytesAndReachesStaticFunctions) {
    ConnectAtMain();
    const auto [call, expected] = CallAsObjdumpShows("twice"); // add's call of the static twice
    ASSERT_FALSE(call.empty());
    ASSERT_EQ(Answer(u"E " + call + u",0,BF,0,BF"), u"");
    ASSERT_EQ(Answer(u"A " + call + u",bl twice"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD " + call + u",1,4"), expected);

    const std::u16string main = u"0x" + Answer(u"KWCALC main");
    const std::u16string before = Answer(u"KWMEMREAD " + main + u",1,8");
    recorder->records.clear();
    const struct {
        const char16_t* line;
        const char16_t* refusal;
    } refused[] = {
        {u",.incbin \"/etc/passwd\",0,16", u"(-10) Give one instruction, a mnemonic"},
        {u",.include \"/etc/passwd\"", u"(-10) Give one instruction, a mnemonic"},
        {u",.space 0x1000000,0x55", u"(-10) Give one instruction, a mnemonic"},
        {u",.word 0x12345678", u"(-10) Give one instruction, a mnemonic"},
        {u",main: nop", u"(-10) Give one instruction, a mnemonic"},
        {u",ldr r0, =0x12345678", u"(-10) The text gives more than one instruction"},
        {u"+1,nop", u"(-10) Thumb instructions lie at even addresses"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        EXPECT_TRUE(Answer(u"A " + main + test.line).starts_with(test.refusal)) << Utf16ToUtf8(Answer(u"A " + main + test.line));
    }
    const std::u16string longText = Answer(u"A " + main + u",movs " + std::u16string(100000, u'r'));
    EXPECT_TRUE(longText.starts_with(u"(-10) The instruction was not assembled:")) << Utf16ToUtf8(longText.substr(0, 200));
    EXPECT_LT(longText.size(), 300u);
    EXPECT_EQ(Answer(u"KWMEMREAD " + main + u",1,8"), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sent(u"KWNotifyChangeMem"), Lines{});

    // At an address that is 2 past a word's start, a nop's 2 bytes and nothing on either side.
    ASSERT_EQ(Answer(u"A " + main + u"+2,nop"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD " + main + u",1,8"), before.substr(0, 6) + u"00 BF" + before.substr(11));
    EXPECT_EQ(MemoryNotices(1), Lines{u"0x" + Answer(u"KWCALC main+2") + u",2"});
}

} // namespace
