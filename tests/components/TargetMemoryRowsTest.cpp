// The memory windows' rows: how a mode reads, where rows start and end, how cells are written in each
// unit and radix, how unreadable memory is found and shown, the RAM monitor's area and marks, and where
// a program starts; then the same on the board, against KWMEMREAD, with bad input refused, the MI
// reads counted in the log, the RAM monitor and the command window's dumps.
#include "components/target/memory/MemoryRows.h"
#include "components/target/memory/MemorySpan.h"
#include "components/target/memory/ProgramLoadAddress.h"
#include "components/target/memory/RamMonitor.h"
#include "components/target/session/TargetBoard.h"

#include <utility> // before the recording window, which uses std::exchange

#include "support/RecordingCmdWin.h"

#include "TargetFixture.h"

#include "cmdwin/CommandProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace kwtarget;

// A parse failure fails the calling test with the parser's message. It then returns a default mode
// so the test can go on.
KWDumpMode ModeOf(std::initializer_list<const char16_t*> words) {
    std::vector<std::u16string> list(words.begin(), words.end());
    std::u16string error;
    const std::optional<KWDumpMode> mode = ParseDumpMode(list, error);
    EXPECT_TRUE(mode) << Utf16ToUtf8(error);
    return mode.value_or(KWDumpMode{});
}

// The count is taken before the vector is moved, so every byte is marked readable.
KWMemorySpan Readable(uint64_t address, std::vector<uint8_t> bytes) {
    const std::size_t count = bytes.size();
    return {address, std::move(bytes), std::vector<bool>(count, true)};
}

TEST(TargetMemoryRows, ModesReadAsTheWindowsWriteThem) {
    // /C takes a hex column count: 10 is 16, 1E is 30, F is 15 and 7F is 127. /M sets the last
    // field. DL alone takes hex and one column. The refusals are an unknown unit or radix, zero
    // columns, 0x21 (33) byte columns, 16 DD columns, 2 DS columns and a non-hex count.
    const struct {
        std::vector<std::u16string> words;
        std::optional<KWDumpMode> mode;
    } cases[] = {
        {{u"DB", u"/H", u"/C10"}, KWDumpMode{KWDumpUnit::Byte, KWDumpRadix::Hex, 16, false}},
        {{u"dw", u"/d", u"/c1E"}, KWDumpMode{KWDumpUnit::Word, KWDumpRadix::Signed, 30, false}},
        {{u"DD", u"/U", u"/CF", u"/M"}, KWDumpMode{KWDumpUnit::DoubleWord, KWDumpRadix::Unsigned, 15, true}},
        {{u"DD", u"/B", u"/C4"}, KWDumpMode{KWDumpUnit::DoubleWord, KWDumpRadix::Binary, 4, false}},
        {{u"DA", u"/H", u"/C7F"}, KWDumpMode{KWDumpUnit::Ascii, KWDumpRadix::Hex, 127, false}},
        {{u"DS", u"/O", u"/C1"}, KWDumpMode{KWDumpUnit::Float, KWDumpRadix::Octal, 1, false}},
        {{u"DL"}, KWDumpMode{KWDumpUnit::Double, KWDumpRadix::Hex, 1, false}},
        {{u"DI", u"/H", u"/C1"}, std::nullopt},
        {{u"DX", u"/H"}, std::nullopt},
        {{u"DB", u"/H", u"/C21"}, std::nullopt}, // 33 columns
        {{u"DB", u"/H", u"/C0"}, std::nullopt},
        {{u"DD", u"/H", u"/C10"}, std::nullopt},
        {{u"DS", u"/H", u"/C2"}, std::nullopt},
        {{u"DB", u"/H", u"/Cxy"}, std::nullopt},
        {{u"DB", u"/Q"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& test : cases) {
        // The first word and the word count make the trace, since the empty case has no word to
        // show.
        SCOPED_TRACE(Utf16ToUtf8(test.words.empty() ? u"" : test.words.front()) + " " + std::to_string(test.words.size()));
        std::u16string error;
        const std::optional<KWDumpMode> mode = ParseDumpMode(test.words, error);
        EXPECT_EQ(mode, test.mode);
        // An error is set exactly when no mode comes back.
        EXPECT_EQ(error.empty(), test.mode.has_value()) << Utf16ToUtf8(error);
    }
}

TEST(TargetMemoryRows, RowsAreAlignedFromZeroAndEndAtBothEndsOfTheArea) {
    const KWDumpMode byte16 = ModeOf({u"DB", u"/H", u"/C10"});
    // Each row is reduced to its start and length.
    const auto starts = [](const std::vector<KWDumpRow>& rows) {
        std::vector<std::pair<uint32_t, uint32_t>> list;
        for (const KWDumpRow& row : rows)
            list.emplace_back(row.start, row.length);
        return list;
    };
    using Starts = std::vector<std::pair<uint32_t, uint32_t>>;
    // Rows of 16 start at multiples of 16 from zero, so 0x20000015 falls in the row at 0x20000010.
    // Forward, three rows go from there.
    EXPECT_EQ(starts(RowsAround(byte16, {}, 0x20000015, 3, false)), (Starts{{0x20000010, 16}, {0x20000020, 16}, {0x20000030, 16}}));
    // Backward, the three rows end with the one holding the address.
    EXPECT_EQ(starts(RowsAround(byte16, {}, 0x20000015, 3, true)), (Starts{{0x1FFFFFF0, 16}, {0x20000000, 16}, {0x20000010, 16}}));
    // Near zero backward, only row 0 exists, so one row comes instead of three.
    EXPECT_EQ(starts(RowsAround(byte16, {}, 0x5, 3, true)), (Starts{{0, 16}}));
    // Forward from the top, only the last row exists.
    EXPECT_EQ(starts(RowsAround(byte16, {}, 0xFFFFFFFF, 4, false)), (Starts{{0xFFFFFFF0, 16}}));
    // 2^32 / 16 = 2^28 rows.
    EXPECT_EQ(RowCount(byte16, {}), uint64_t(1) << 28);
    // The row index is 0x20000015 / 16 = 0x2000001.
    EXPECT_EQ(RowHolding(byte16, {}, 0x20000015), 0x2000001u);

    // A row of 60 bytes: the last one is shorter and ends at 0xFFFFFFFF.
    const KWDumpMode four15 = ModeOf({u"DD", u"/H", u"/CF"});
    // 2^32 / 60 is 71582788 whole rows, plus one short row: 71582788 * 60 = 0xFFFFFFF0, and 16
    // bytes remain.
    EXPECT_EQ(RowCount(four15, {}), 71582789u);
    // The row before 0xFFFFFFF0 starts 60 (0x3C) bytes lower, at 0xFFFFFFB4.
    EXPECT_EQ(starts(RowsAround(four15, {}, 0xFFFFFFFF, 2, true)), (Starts{{0xFFFFFFB4, 60}, {0xFFFFFFF0, 16}}));
    // One byte a row: 2^32 rows.
    EXPECT_EQ(RowCount(ModeOf({u"DB", u"/H", u"/C1"}), {}), uint64_t(1) << 32);
    // Binary: one cell of the unit a row, whatever the columns.
    EXPECT_EQ(ModeOf({u"DD", u"/B", u"/C4"}).RowBytes(), 4u);

    // The RAM monitor: rows over its area only; an address outside it means its first or last row.
    const KWRowArea area{0x20000000, 0x400};
    EXPECT_EQ(RowCount(byte16, area), 64u);
    EXPECT_EQ(starts(RowsAround(byte16, area, 0x10000000, 2, false)), (Starts{{0x20000000, 16}, {0x20000010, 16}}));
    // Forward from the area's last row, only that one row exists.
    EXPECT_EQ(starts(RowsAround(byte16, area, 0x30000000, 2, false)), (Starts{{0x200003F0, 16}}));
}

TEST(TargetMemoryRows, CellsAreWrittenInTheirUnitAndRadixAlignedToTheirWidth) {
    const KWMemorySpan span = Readable(0x1000, {0x41, 0x42, 0xFF, 0x80, 0x7F, 0x00, 0x20, 0x7E});
    const struct {
        // Words are little-endian: 41 42 is 0x4241 = 16961, and FF 80 signed is -32513. In the
        // byte rows 0xFF signed is -1, and 0xFF in octal is 377. A binary row holds one cell. In
        // the text column 0x20 shows as a space and 0x7E as ~, while FF, 80, 7F and 00 show as
        // dots.
        KWDumpMode mode;
        const char16_t* content;
    } cases[] = {
        {ModeOf({u"DB", u"/H", u"/C8"}), u"00001000 41 42 FF 80 7F 00 20 7E  AB.... ~"},
        {ModeOf({u"DB", u"/D", u"/C8"}), u"00001000   65   66   -1 -128  127    0   32  126  AB.... ~"},
        {ModeOf({u"DB", u"/U", u"/C8"}), u"00001000   65   66  255  128  127    0   32  126  AB.... ~"},
        {ModeOf({u"DB", u"/O", u"/C8"}), u"00001000 101 102 377 200 177 000 040 176  AB.... ~"},
        {ModeOf({u"DB", u"/B", u"/C8"}), u"00001000              01000001  A"},
        {ModeOf({u"DW", u"/H", u"/C4"}), u"00001000 4241 80FF 007F 7E20  AB.... ~"},
        {ModeOf({u"DW", u"/D", u"/C4"}), u"00001000  16961 -32513    127  32288  AB.... ~"},
        {ModeOf({u"DW", u"/U", u"/C4"}), u"00001000  16961  33023    127  32288  AB.... ~"},
        {ModeOf({u"DW", u"/O", u"/C4"}), u"00001000 041101 100377 000177 077040  AB.... ~"},
        {ModeOf({u"DW", u"/B", u"/C4"}), u"00001000                        0100001001000001  AB"},
        {ModeOf({u"DD", u"/H", u"/C2"}), u"00001000  80FF4241  7E20007F  AB.... ~"},
        {ModeOf({u"DD", u"/D", u"/C2"}), u"00001000 -2130755007  2116026495  AB.... ~"},
        {ModeOf({u"DD", u"/U", u"/C2"}), u"00001000  2164212289  2116026495  AB.... ~"},
        {ModeOf({u"DD", u"/O", u"/C2"}), u"00001000 20077641101 17610000177  AB.... ~"},
        {ModeOf({u"DD", u"/B", u"/C2"}), u"00001000                                            10000000111111110100001001000001  AB.."},
        {ModeOf({u"DA", u"/H", u"/C8"}), u"00001000 AB.... ~"},
    };
    for (const auto& test : cases) {
        const std::u16string expected(test.content);
        SCOPED_TRACE(Utf16ToUtf8(expected));
        EXPECT_EQ(RowContent(test.mode, 0x1000, test.mode.RowBytes(), span), expected);
        // Cell k starts where the windows look for it.
        if (test.mode.unit != KWDumpUnit::Ascii) {
            // The two characters just before the text column are the gap after the cells; an ASCII
            // row has no cells, so it has no gap.
            EXPECT_EQ(expected.substr(test.mode.TextStart() - 2, 2), u"  ");
        }
    }

    // Bytes 00 00 C0 3F are the float 1.5. The eight bytes from offset 4 are the double
    // 3.141592653589793. The 0x3F byte prints as a real '?' in the text column.
    const KWMemorySpan floats = Readable(0, {0x00, 0x00, 0xC0, 0x3F, 0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40});
    // The float cell is 39 characters wide and right-aligned, after the space that follows the
    // address.
    EXPECT_EQ(RowContent(ModeOf({u"DS"}), 0, 4, floats), u"00000000" + std::u16string(39 - 3 + 1, u' ') + u"1.5  ...?");
    // The double cell is 51 characters wide.
    EXPECT_EQ(RowContent(ModeOf({u"DL"}), 4, 8, floats), u"00000004" + std::u16string(51 - 17 + 1, u' ') + u"3.141592653589793  .-DT.!.@");
}

TEST(TargetMemoryRows, UnreadableCellsAreQuestionMarksAndShortRowsKeepTheTextColumnInPlace) {
    KWMemorySpan span = Readable(0x1000, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48});
    // Bytes 2 and 3 are marked unreadable.
    span.readable[2] = span.readable[3] = false;
    EXPECT_EQ(RowContent(ModeOf({u"DB", u"/H", u"/C8"}), 0x1000, 8, span), u"00001000 41 42 ?? ?? 45 46 47 48  AB??EFGH");
    // A word with any unreadable byte is '?' across its whole cell width, here 6 characters for
    // signed decimal.
    EXPECT_EQ(RowContent(ModeOf({u"DW", u"/D", u"/C4"}), 0x1000, 8, span), u"00001000  16961 ??????  17989  18503  AB??EFGH");
    EXPECT_EQ(RowContent(ModeOf({u"DD", u"/H", u"/C2"}), 0x1000, 8, span), u"00001000 ?????????  48474645  AB??EFGH");
    EXPECT_EQ(RowContent(ModeOf({u"DA", u"/H", u"/C8"}), 0x1000, 8, span), u"00001000 AB??EFGH");
    // The last row of the address space, one byte of three.
    const KWMemorySpan last = Readable(0xFFFFFFFF, {0x31});
    // The two missing cells are padded with blanks, so the text column starts where a full row's
    // would.
    EXPECT_EQ(RowContent(ModeOf({u"DB", u"/H", u"/C3"}), 0xFFFFFFFF, 1, last), u"FFFFFFFF 31        1");
}

TEST(TargetMemoryRows, ChangedCellsAreMarkedWhereTheyAreDrawn) {
    // Marks are start,length pairs of character positions in the row, separated by semicolons.
    const KWDumpMode mode = ModeOf({u"DB", u"/H", u"/C4", u"/M"});
    const KWMemorySpan now = Readable(0x20000000, {1, 2, 3, 4});
    EXPECT_EQ(ChangedRanges(mode, 0x20000000, 4, now, Readable(0x20000000, {1, 2, 3, 4})), u"");
    // Bytes 1 and 3 differ. The cells start at 9+3k, giving 12 and 18. The text column starts at
    // 22, so their characters are at 23 and 25.
    EXPECT_EQ(ChangedRanges(mode, 0x20000000, 4, now, Readable(0x20000000, {1, 9, 3, 8})), u"12,2;18,2;23,1;25,1");
    // A word cell changes when any of its bytes does; its characters in the text column lie together.
    EXPECT_EQ(ChangedRanges(ModeOf({u"DW", u"/H", u"/C2"}), 0x20000000, 4, now, Readable(0x20000000, {1, 2, 0, 0})),
              u"14,4;22,2");
    // An ASCII row has only its text, starting at 9, so byte 0 is at 9.
    EXPECT_EQ(ChangedRanges(ModeOf({u"DA", u"/H", u"/C4"}), 0x20000000, 4, now, Readable(0x20000000, {0, 2, 3, 4})), u"9,1");
    // What either could not read tells nothing: a reference taken while nothing could be read marks nothing.
    KWMemorySpan before = Readable(0x20000000, {9, 9, 3, 4});
    before.readable[0] = false;
    // Byte 0 differs, but the reference could not read it, so only byte 1 is marked.
    EXPECT_EQ(ChangedRanges(mode, 0x20000000, 4, now, before), u"12,2;23,1");
}

TEST(TargetMemoryRows, UnreadableMemoryIsFoundByHalvingNeverByteByByte) {
    // Readable: [0x0000, 0x2400) and [0x3000, 0x3400).
    const auto readable = [](uint64_t a) { return a < 0x2400 || (a >= 0x3000 && a < 0x3400); };
    std::vector<std::pair<uint64_t, uint64_t>> reads;
    // The read fails whenever any byte of the range is unreadable, as a whole read would. Every
    // call is recorded so the number and size of reads can be checked.
    const KWWholeRead read = [&](uint64_t address, uint64_t count) -> std::optional<std::vector<uint8_t>> {
        reads.emplace_back(address, count);
        for (uint64_t a = address; a < address + count; ++a)
            if (!readable(a))
                return std::nullopt;
        return std::vector<uint8_t>(count, uint8_t(address));
    };
    const KWMemorySpan span = ReadByHalves(0x1000, 0x3000, read);
    for (uint64_t a = 0x1000; a < 0x4000; ++a)
        ASSERT_EQ(span.readable[a - 0x1000], readable(a)) << std::hex << a;
    // 0x3000 bytes are 12 pages of 1024, so at most 24 reads.
    EXPECT_LE(reads.size(), 24u); // twice the pages at most
    for (const auto& [address, count] : reads)
        EXPECT_GE(count, 1024u) << std::hex << address;

    reads.clear();
    EXPECT_EQ(ReadByHalves(0x100, 0x200, read).readable, std::vector<bool>(0x200, true));
    EXPECT_EQ(reads.size(), 1u); // readable: one read
    reads.clear();
    // The whole 0x2300-0x2500 read fails. Its halves, 0x2300-0x2400 readable and 0x2400-0x2500
    // not, make three reads in all. Index 0x100 is 0x2400.
    EXPECT_EQ(ReadByHalves(0x2300, 0x200, read).readable[0x100], false); // the page past 0x2400 is unreadable whole
    EXPECT_EQ(reads.size(), 3u);
}

TEST(TargetMemoryRows, TheRamMonitorsAreaAndWhereAProgramStarts) {
    EXPECT_EQ(RamMonitorAreaFromText("KM32:mps2-an385\nRamMonitor:0x20000100, 0x40\n").start, 0x20000100u);
    // 536870912 is 0x20000000. 61 bytes round up to 64.
    EXPECT_EQ(RamMonitorAreaFromText("RamMonitor:536870912,61\r\n").bytes, 64u); // whole 8-byte units
    // A missing count, a non-number, zero, a start past 32 bits and a 16 MiB size each fall back
    // to 0x400 bytes at 0x20000000.
    for (const char* text : {"", "RamMonitor:0x20000000", "RamMonitor:x,4", "RamMonitor:0x20000000,0", "RamMonitor:0x100000000,4",
                             "RamMonitor:0,0x1000000"}) {
        SCOPED_TRACE(text);
        const KWRowArea area = RamMonitorAreaFromText(text);
        EXPECT_EQ(area.start, 0x20000000u);
        EXPECT_EQ(area.bytes, 0x400u);
    }
    // The area's line names no board, wherever it stands.
    EXPECT_EQ(BoardFromText("RamMonitor:0x20000000,0x400\nKM32:mps2-an385\n", u"KM99").machine, "mps2-an385");

    // A 32-bit ELF's loadable segments with bytes; the lowest physical address.
    std::string image(52 + 3 * 32, '\0');
    const auto put = [&](std::size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            image[at + std::size_t(i)] = char(value >> (8 * i));
    };
    image.replace(0, 6, "\x7F" "ELF\x01\x01");
    // e_phoff at 28 is 52, e_phentsize at 42 is 32 and e_phnum at 44 is 3.
    put(28, 52, 4), put(42, 32, 2), put(44, 3, 2);
    const auto segment = [&](int n, uint32_t type, uint32_t physical, uint32_t fileBytes) {
        // p_type at +0, p_paddr at +12 and p_filesz at +16. Type 1 is PT_LOAD.
        put(52 + std::size_t(n) * 32, type, 4), put(52 + std::size_t(n) * 32 + 12, physical, 4), put(52 + std::size_t(n) * 32 + 16, fileBytes, 4);
    };
    segment(0, 1, 0x20000000, 0x10);
    segment(1, 1, 0x00000400, 0x100);
    segment(2, 1, 0x00000100, 0); // nothing to load (.bss)
    // 0x100 is lower, but it has no file bytes, so 0x400 is the lowest.
    EXPECT_EQ(LowestLoadAddressIn(image), 0x400u);
    // Cut to 60 bytes, the program headers are gone.
    EXPECT_EQ(LowestLoadAddressIn(image.substr(0, 60)), std::nullopt);
    // EI_CLASS 2 marks a 64-bit file, and none is given.
    image[4] = 2; // 64-bit
    EXPECT_EQ(LowestLoadAddressIn(image), std::nullopt);
}

} // namespace

// On the board: the tiny program stopped at main, a pattern written at 0x20001000.
namespace {

using projecttest::Lines;
using targettest::TargetFixture;

// Holds what a fetch leaves under the window's LineInfo key: the answer code, Count and Total, and
// the rows' values gathered by name in stored order.
struct KWFetched {
    int32_t code = 0;
    std::u16string count, total;
    Lines types, indexes, subIndexes, contents, marks;
};

class TargetMemoryRowsForms : public TargetFixture {
protected:
    void SetUp() override {
        TargetFixture::SetUp();
        // The log is created after the base fixture's SetUp and reset before its TearDown, in
        // reverse order.
        miLog = std::make_unique<targettest::CMiLog>(folder + "/mi.log");
    }
    void TearDown() override {
        miLog.reset();
        TargetFixture::TearDown();
    }
    // Stopped at main with the pattern at 0x20001000.
    void ConnectWithPattern() {
        ConnectAtMain();
        // Stored little-endian, these words give the bytes 41 42 FF 80 7F 00 20 7E 00 00 C0 3F FB
        // 21 09 C0. The float 1.5 lands at 20001008 and a double at 20001008-2000100F.
        for (const char16_t* line : {u"KWMEMWRITE 20001000,4,0x80FF4241", u"KWMEMWRITE 20001004,4,0x7E20007F", u"KWMEMWRITE 20001008,4,0x3FC00000",
                                     u"KWMEMWRITE 2000100C,4,0xC00921FB"})
            ASSERT_EQ(Run(line).code, 0);
    }
    KWFetched Fetch(const std::u16string& line, const char16_t* window = u"MemWin") {
        const KWRunResult answer = Run(line.c_str());
        // The project's view key is used when one exists, else the view root.
        const int32_t project = db.ProjectTop(u"GetCurrentDBViewTop", 0);
        const int32_t top = project != 0 ? project : db.Root(KWRoot::View);
        const int32_t info = db.GetKeyIdByName(db.GetKeyIdByName(top, window), u"LineInfo");
        KWFetched fetched{answer.code, db.GetStr(info, u"Count").Text(), db.GetStr(info, u"Total").Text(), {}, {}, {}, {}, {}};
        if (answer.code != 0)
            fetched.count = answer.text; // the reason, in place of a count
        for (int32_t i = 0; i < db.GetValueCount(info); ++i) {
            const std::u16string name = db.GetValueNameByIndex(info, i).Text();
            Lines* list = name == u"Type" ? &fetched.types : name == u"Index" ? &fetched.indexes : name == u"SubIndex" ? &fetched.subIndexes
                        : name == u"Content" ? &fetched.contents : name == u"Marks" ? &fetched.marks : nullptr;
            if (list != nullptr)
                list->push_back(db.GetStrByIndex(info, i).Text());
        }
        return fetched;
    }
    // The MI commands sent since the last call that hold text.
    Lines MiSent(const std::string& text) {
        Lines lines;
        for (const std::string& line : miLog->Take(text))
            lines.push_back(Utf8ToUtf16(line));
        return lines;
    }

    std::unique_ptr<targettest::CMiLog> miLog;
};

// A cell's text as a number of its radix, as wide as its unit (a negative decimal as its two's complement).
uint64_t CellValue(std::u16string_view cell, KWDumpRadix radix, int bytes) {
    // Cells are right-aligned, so the leading spaces go first.
    while (!cell.empty() && cell.front() == u' ')
        cell.remove_prefix(1);
    const bool negative = !cell.empty() && cell.front() == u'-';
    if (negative)
        cell.remove_prefix(1);
    const int base = radix == KWDumpRadix::Hex ? 16 : radix == KWDumpRadix::Octal ? 8 : radix == KWDumpRadix::Binary ? 2 : 10;
    uint64_t value = 0;
    for (const char16_t c : cell)
        value = value * uint64_t(base) + uint64_t(DigitValue(c));
    if (negative)
        value = uint64_t(0) - value;
    // An 8-byte cell is left unmasked, because a shift by 64 is undefined.
    return bytes == 8 ? value : value & ((uint64_t(1) << (8 * bytes)) - 1);
}

TEST_F(TargetMemoryRowsForms, RowsInEveryUnitAndRadixShowTheBytesKwmemreadReads) {
    ConnectWithPattern();
    const std::u16string hexBytes = Answer(u"KWMEMREAD 20001000,1,16");
    for (const char16_t* unit : {u"DB", u"DW", u"DD"}) {
        for (const char16_t* radix : {u"/H", u"/D", u"/U", u"/O", u"/B"}) {
            const std::u16string mode = std::u16string(unit) + u"," + radix + u",/C2";
            SCOPED_TRACE(Utf16ToUtf8(mode));
            ASSERT_EQ(Run((u"KWSETMEMWINMODE " + mode + u",/Win=MemWin3").c_str()).code, 0);
            // The rows are fetched into MemWin3, so the default window's mode is left alone.
            const KWFetched rows = Fetch(u"KWGETMEMWIN_DB 20001004,2,/Win=MemWin3", u"MemWin3");
            ASSERT_EQ(rows.code, 0) << Utf16ToUtf8(rows.count);
            std::u16string error;
            const std::vector<std::u16string> words{unit, radix, u"/C2"};
            const KWDumpMode parsed = *ParseDumpMode(words, error);
            const int bytes = parsed.UnitBytes();
            const uint32_t rowBytes = parsed.RowBytes();
            // The first row is 20001004 aligned down to the row size: with two columns, DB and DW
            // rows start there, while 8-byte DD rows start at 20001000. Binary rows are one unit
            // wide.
            const uint32_t first = 0x20001004 / rowBytes * rowBytes;
            EXPECT_EQ(rows.count, u"2");
            EXPECT_EQ(rows.total, Utf8ToUtf16(std::to_string((uint64_t(1) << 32) / rowBytes)));
            EXPECT_EQ(rows.types, (Lines{u"Mem", u"Mem"}));
            EXPECT_EQ(rows.subIndexes, (Lines{u"", u""}));
            ASSERT_EQ(rows.contents.size(), 2u);
            for (int row = 0; row < 2; ++row) {
                char index[12];
                std::snprintf(index, sizeof index, "%08X", first + uint32_t(row) * rowBytes);
                EXPECT_EQ(rows.indexes[std::size_t(row)], Utf8ToUtf16(index));
                EXPECT_TRUE(rows.contents[std::size_t(row)].starts_with(Utf8ToUtf16(index) + u" "));
                for (int cell = 0; cell < parsed.CellsPerRow(); ++cell) {
                    const uint32_t address = first + uint32_t(row) * rowBytes + uint32_t(cell * bytes);
                    const std::u16string cellText = rows.contents[std::size_t(row)].substr(parsed.CellStart(cell), std::size_t(parsed.CellWidth()));
                    char read[40];
                    std::snprintf(read, sizeof read, "KWMEMREAD %X,%d,1", address, bytes);
                    // KWMEMREAD answers the unit's value in hex, which is the value each cell must
                    // equal in its own radix.
                    const uint64_t expected = std::stoull(Utf16ToUtf8(Answer(Utf8ToUtf16(read))), nullptr, 16);
                    EXPECT_EQ(CellValue(cellText, parsed.radix, bytes), expected) << Utf16ToUtf8(cellText) << " at " << std::hex << address;
                }
            }
        }
    }
    for (const auto& [mode, address, read] : {std::tuple{u"DS,/H,/C1", u"20001008", u"KWMemRead 20001008,/FLOAT"},
                                              std::tuple{u"DL,/D,/C1", u"20001008", u"KWMemRead 20001008,/DOUBLE"}}) {
        SCOPED_TRACE(Utf16ToUtf8(mode));
        ASSERT_EQ(Run((std::u16string(u"KWSETMEMWINMODE ") + mode).c_str()).code, 0);
        const KWFetched rows = Fetch(std::u16string(u"KWGETMEMWIN_DB ") + address + u",1");
        ASSERT_EQ(rows.contents.size(), 1u);
        // The cells lie between the 9 characters of address and the last double space before the
        // text column.
        const std::u16string cells = rows.contents[0].substr(9, rows.contents[0].rfind(u"  ") - 9);
        EXPECT_EQ(cells.substr(cells.find_first_not_of(u' ')), Answer(read));
    }
    ASSERT_EQ(Run(u"KWSETMEMWINMODE DA,/H,/C10").code, 0);
    const KWFetched text = Fetch(u"KWGETMEMWIN_DB 20001000,1");
    ASSERT_EQ(text.contents.size(), 1u);
    std::u16string expected = u"20001000 ";
    // The KWMEMREAD answer is "XX " repeated, so each byte's two digits start every 3 characters.
    for (std::size_t i = 0; i < hexBytes.size(); i += 3) {
        const int byte = DigitValue(hexBytes[i]) * 16 + DigitValue(hexBytes[i + 1]);
        expected += byte >= 0x20 && byte <= 0x7E ? char16_t(byte) : u'.';
    }
    EXPECT_EQ(text.contents[0], expected);
}

TEST_F(TargetMemoryRowsForms, UnreadableMemoryShowsQuestionMarksAndOneReadServesAReadableFetch) {
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETMEMWINMODE DB,/H,/C10").code, 0);
    // Emptying the log means the counts below come from these fetches only.
    MiSent("");
    const std::u16string unreadable = u"?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ?? ??  ????????????????";
    KWFetched rows = Fetch(u"KWGETMEMWIN_DB F0000000,2");
    EXPECT_EQ(rows.contents, (Lines{u"F0000000 " + unreadable, u"F0000010 " + unreadable}));
    // Only the row FFFFFFF0 lies past FFFFFFF8, so one row comes instead of four. The total is
    // 2^28.
    rows = Fetch(u"KWGETMEMWIN_DB FFFFFFF8,4");
    EXPECT_EQ(rows.indexes, Lines{u"FFFFFFF0"});
    EXPECT_EQ(rows.total, u"268435456");
    // With /prev the rows end at the given address's row. The option is read in any case. Near
    // zero only row 0 exists.
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB FFFFFFF0,2,/prev").indexes, (Lines{u"FFFFFFE0", u"FFFFFFF0"}));
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB 0x0000000F,3,/PREV").indexes, Lines{u"00000000"});

    // Readable: one MI read for the whole fetch.
    MiSent("");
    // 32 readable rows are one read of 512 bytes.
    rows = Fetch(u"KWGETMEMWIN_DB 20001000,32");
    EXPECT_EQ(rows.count, u"32");
    EXPECT_EQ(MiSent("-data-read-memory-bytes").size(), 1u);
    // From unmapped memory into the bit-band alias at 0x42000000: "?" rows, then the readable ones, in a few reads.
    rows = Fetch(u"KWGETMEMWIN_DB 41FFFFE0,4");
    const Lines reads = MiSent("-data-read-memory-bytes");
    ASSERT_EQ(rows.contents.size(), 4u);
    EXPECT_EQ(rows.contents[0], u"41FFFFE0 " + unreadable);
    EXPECT_EQ(rows.contents[1], u"41FFFFF0 " + unreadable);
    // 47 characters are 16 two-digit cells with single spaces between, the same form KWMEMREAD
    // gives.
    EXPECT_EQ(rows.contents[2].substr(9, 47), Answer(u"KWMEMREAD 42000000,1,16"));
    EXPECT_EQ(rows.contents[3].find(u'?'), std::u16string::npos);
    EXPECT_LE(reads.size(), 3u);
    EXPECT_GE(reads.size(), 2u);
}

// Bad input answers -10 with its reason; the window's mode stays as it was and the session goes on.
TEST_F(TargetMemoryRowsForms, BadInputIsRefusedWithItsReasonAndChangesNothing) {
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETMEMWINMODE DW,/H,/C2").code, 0);
    const struct {
        const char16_t* line;
        const char16_t* reason; // the start of the English message
    } cases[] = {
        {u"KWSETMEMWINMODE DX,/H,/C10", u"The dump must be"},
        {u"KWSETMEMWINMODE DI,/H,/C1", u"The dump must be"},
        {u"KWSETMEMWINMODE DB,/H,/C21", u"The columns must be"},
        {u"KWSETMEMWINMODE DB,/H,/C0", u"The columns must be"},
        {u"KWSETMEMWINMODE DB,/X,/C10", u"Unknown option: /X"},
        {u"KWSETMEMWINMODE", u"The dump must be"},
        {u"KWSETRAMMONWINMODE DB,/H,/C10,/Win=MemWin", u"Unknown option: /Win=MemWin"},
        {u"KWGETMEMWIN_DB 20001000,0", u"The number of rows must be"},
        {u"KWGETMEMWIN_DB 20001000,5000", u"The number of rows must be"},
        {u"KWGETMEMWIN_DB 20001000,-1", u"The number of rows must be"},
        {u"KWGETMEMWIN_DB 1+,4", u"The address must be"},
        {u"KWGETMEMWIN_DB 100000000,4", u"The address must be"},
        {u"KWGETMEMWIN_DB 20001000", u"An argument is missing"},
        {u"KWGETMEMWIN_DB 20001000,4,/next", u"Unknown option: /next"},
        // Only the memory windows' own keys: never another window's, nor a path of keys.
        {u"KWGETMEMWIN_DB 20001000,1,/Win=RegWin", u"Unknown option: /Win=RegWin"},
        {u"KWGETMEMWIN_DB 20001000,1,/Win=a\\b\\c", u"Unknown option: /Win=a\\b\\c"},
        {u"KWGETMEMWIN_DB 20001000,1,/Win=MemWin9", u"Unknown option: /Win=MemWin9"},
        {u"KWSETMEMWINMODE DB,/H,/C10,/Win=MemWin1", u"Unknown option: /Win=MemWin1"},
        {u"KWRAMMON /READ", u"Read and write marks are not available on this target."},
        {u"KWRAMMON /WRITE", u"Read and write marks are not available on this target."},
        {u"KWRAMMON /READWRITE", u"Read and write marks are not available on this target."},
        {u"DI 20001000", u"This dump is not available on this target."},
        {u"DN", u"This dump is not available on this target."},
        {u"DB 20001000,0", u"The number of rows must be"},
        {u"DB 1+", u""},
    };
    // In DW with two columns, the row is 4241 80FF and the text AB.. for the bytes 41 42 FF 80.
    const Lines shown{u"20001000 4241 80FF  AB.."};
    ASSERT_EQ(Fetch(u"KWGETMEMWIN_DB 20001000,1").contents, shown);
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        const KWFetched answer = Fetch(test.line);
        EXPECT_EQ(answer.code, -10) << Utf16ToUtf8(answer.count);
        EXPECT_FALSE(answer.count.empty());
        EXPECT_TRUE(answer.count.starts_with(test.reason)) << Utf16ToUtf8(answer.count);
        // A refused line leaves the LineInfo rows as they were.
        EXPECT_EQ(answer.contents, shown); // what the window shows stays
    }
    const int32_t project = db.ProjectTop(u"GetCurrentDBViewTop", 0);
    const int32_t top = project != 0 ? project : db.Root(KWRoot::View);
    // The refused /Win=RegWin created no RegWin key.
    EXPECT_EQ(db.GetKeyIdByName(top, u"RegWin"), 0);
    // An unknown option answers -1, not -10.
    EXPECT_EQ(Run(u"KWRAMMON /NOSUCH").code, -1);
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB 20001000,1").contents, shown); // the mode as it was
    // The other memory windows by their names, in any case, each with its own mode.
    ASSERT_EQ(Run(u"KWSETMEMWINMODE DB,/H,/C2,/Win=memwin2").code, 0);
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB 20001000,1,/Win=MEMWIN2", u"MemWin2").contents, Lines{u"20001000 41 42  AB"});
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB 20001000,1,/Win=MemWin").contents, shown);

    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    const KWFetched none = Fetch(u"KWGETMEMWIN_DB 20001000,1");
    EXPECT_EQ(none.code, -10);
    EXPECT_EQ(none.count, u"No target is connected.");
    EXPECT_EQ(none.contents, shown);
}

// The RAM monitor shows its area only; with ,/M each row carries the ranges of the cells changed since
// /CLRFLG; /CACHEON makes the fetch one read of the area.
TEST_F(TargetMemoryRowsForms, TheRamMonitorMarksWhatChangedSinceItsReference) {
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETRAMMONWINMODE DB,/H,/C10,/M").code, 0);
    ASSERT_EQ(Run(u"KWRAMMON /CLRFLG").code, 0);
    ASSERT_EQ(Run(u"EB 20000024,0x55").code, 0);
    ASSERT_EQ(Run(u"KWRAMMON /MODIFY").code, 0);
    // Address 0 lies before the area, so the fetch starts at its first row. 64 rows cover all
    // 0x400 bytes.
    KWFetched rows = Fetch(u"KWGETRAMMONWIN_DB 0,64", u"RammonWin");
    ASSERT_EQ(rows.code, 0) << Utf16ToUtf8(rows.count);
    EXPECT_EQ(rows.count, u"64");
    EXPECT_EQ(rows.total, u"64");
    EXPECT_EQ(rows.indexes.front(), u"20000000");
    EXPECT_EQ(rows.indexes.back(), u"200003F0");
    ASSERT_EQ(rows.marks.size(), 64u);
    Lines expected(64, u"");
    // 20000024 is cell 4 of row 20000020, at 9+3*4 = 21. The text column starts at 58, so its
    // character is at 62.
    expected[2] = u"21,2;62,1"; // cell 4 of the row 20000020, and its character
    EXPECT_EQ(rows.marks, expected);
    // The marked cell holds the value written.
    EXPECT_EQ(rows.contents[2].substr(21, 2), u"55");

    // CLRFLG takes the current memory as the new reference, so nothing is marked.
    ASSERT_EQ(Run(u"KWRAMMON /CLRFLG").code, 0);
    EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000020,1", u"RammonWin").marks, Lines{u""});
    // Without ,/M no marks at all.
    ASSERT_EQ(Run(u"KWSETRAMMONWINMODE DW,/H,/C8").code, 0);
    // Without /M no Marks values are stored at all, not even empty ones.
    EXPECT_TRUE(Fetch(u"KWGETRAMMONWIN_DB 20000020,1", u"RammonWin").marks.empty());

    // The window's order: cache on, mode, cache off, then the fetch, from one read of the whole area.
    MiSent("");
    for (const char16_t* line : {u"KWRAMMON /CACHEON", u"KWSETRAMMONWINMODE DB,/H,/C10", u"KWRAMMON /CACHEOFF"})
        ASSERT_EQ(Run(line).code, 0);
    EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000100,4", u"RammonWin").indexes, (Lines{u"20000100", u"20000110", u"20000120", u"20000130"}));
    const Lines reads = MiSent("-data-read-memory-bytes");
    ASSERT_EQ(reads.size(), 1u);
    // The cached fetch is one read from the area's start.
    EXPECT_TRUE(reads[0].ends_with(u"-data-read-memory-bytes 0x20000000 1025")) << Utf16ToUtf8(reads[0]);
    // The next fetch reads its rows only.
    Fetch(u"KWGETRAMMONWIN_DB 20000100,4", u"RammonWin");
    const Lines later = MiSent("-data-read-memory-bytes");
    ASSERT_EQ(later.size(), 1u);
    // With the cache off, the read starts at the first row fetched.
    EXPECT_TRUE(later[0].ends_with(u"-data-read-memory-bytes 0x20000100 65")) << Utf16ToUtf8(later[0]);

    // Running, the rows still come (from the running board, or "?" when it cannot tell).
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    // While the target runs, both windows still answer with the number of rows asked for.
    EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000000,2", u"RammonWin").count, u"2");
    EXPECT_EQ(Fetch(u"KWGETMEMWIN_DB 20000000,2").count, u"2");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
}

// The cache holds only while the memory cannot have changed: a write, a stop, a reset, a load and the
// session's end each make the next cached fetch read the whole area again.
TEST_F(TargetMemoryRowsForms, TheRamMonitorsCacheGoesWhenTheMemoryMayHaveChanged) {
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETRAMMONWINMODE DB,/H,/C10").code, 0);
    ASSERT_EQ(Run(u"EB 20000100,0x11").code, 0);
    ASSERT_EQ(Run(u"KWRAMMON /CACHEON").code, 0);
    // This fetch fills the cache.
    EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000100,1", u"RammonWin").contents.at(0).substr(9, 2), u"11");
    ASSERT_EQ(Run(u"EB 20000100,0x22").code, 0);
    // The write made the fetch read again, so it shows 22 rather than the cached 11.
    EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000100,1", u"RammonWin").contents.at(0).substr(9, 2), u"22");

    // For each case, reads says whether the fetch after the lines must read the area again. With
    // no lines, it must come from the cache.
    const struct {
        const char* what;
        std::vector<const char16_t*> lines;
        bool reads;
    } cases[] = {
        {"nothing", {}, false},
        {"a write", {u"EW 20000200,0x1234"}, true},
        {"a stop", {u"KWTARGETCTRL /StepOver"}, true},
        {"a reset", {u"KWTARGETCTRL /Reset"}, true},
        {"a load", {u"KWTARGETCTRL /Load"}, true},
        {"a new session", {u"KWTARGETCTRL /Disconnect", u"KWTARGETCTRL /Connect"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This fetch refills the cache after the previous case emptied it.
        Fetch(u"KWGETRAMMONWIN_DB 20000100,1", u"RammonWin");
        for (const char16_t* line : c.lines)
            ASSERT_EQ(line == std::u16string_view(u"KWTARGETCTRL /Connect") ? Connect(elf).code : Run(line).code, 0);
        MiSent("");
        ASSERT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000100,1", u"RammonWin").code, 0);
        const Lines reads = MiSent("-data-read-memory-bytes");
        EXPECT_EQ(reads.size(), c.reads ? 1u : 0u);
        if (!reads.empty())
            EXPECT_NE(reads[0].find(u"-data-read-memory-bytes 0x20000000 "), std::u16string::npos) << Utf16ToUtf8(reads[0]);
    }
    ASSERT_EQ(Run(u"KWRAMMON /CACHEOFF").code, 0);
}

// Marks compare with this session's memory: a connect or a load forgets the reference, and the next
// marked fetch takes it anew.
TEST_F(TargetMemoryRowsForms, TheRamMonitorsReferenceIsForgottenAtConnectAndLoad) {
    const struct {
        const char* what;
        std::vector<const char16_t*> lines;
    } cases[] = {
        {"a load", {u"KWTARGETCTRL /Load"}},
        {"a new session", {u"KWTARGETCTRL /Disconnect", u"KWTARGETCTRL /Connect"}},
    };
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETRAMMONWINMODE DB,/H,/C10,/M").code, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Byte 20000028 is 66 when the reference is taken and 77 after the load or reconnect. No
        // mark means the old reference was dropped and the fetch took a new one.
        ASSERT_EQ(Run(u"EB 20000028,0x66").code, 0);
        ASSERT_EQ(Run(u"KWRAMMON /CLRFLG").code, 0);
        for (const char16_t* line : c.lines)
            ASSERT_EQ(line == std::u16string_view(u"KWTARGETCTRL /Connect") ? Connect(elf).code : Run(line).code, 0);
        ASSERT_EQ(Run(u"EB 20000028,0x77").code, 0);
        EXPECT_EQ(Fetch(u"KWGETRAMMONWIN_DB 20000020,1", u"RammonWin").marks, Lines{u""});
    }
}

// Each load tells where the program starts, before the windows hear of it.
TEST_F(TargetMemoryRowsForms, EachLoadLeavesItsNumberAndStartForTheWindows) {
    ASSERT_EQ(Create(u"Rows").code, 0);
    ASSERT_EQ(Run((u"KWProject /Trust," + Folder()).c_str()).code, 0);
    // The handler reads index and start when the notice arrives, so both must already be set by
    // then.
    const int32_t info = db.GetKeyId(u"\\DB_Dft\\Rows\\DebugSetting\\LoadInfo", true);
    Lines seen;
    recorder->OnRequest(u"KWNotifyLoadObject", [&](const char16_t*, CKWStr&) {
        seen.push_back(db.GetStr(info, u"index").Text() + u"," + db.GetStr(info, u"start").Text());
        return 0;
    });
    ASSERT_EQ(Connect(elf).code, 0);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Load").code, 0);
    // The connect loads once and /Load loads again, giving 1 and then 2. The start is printed as
    // eight hex digits.
    EXPECT_EQ(seen, (Lines{u"1,00000000", u"2,00000000"}));
}

// The command window's dumps: rows as the window shows them, eight unless told, "D" alone going on.
TEST_F(TargetMemoryRowsForms, DumpsPrintTheWindowsRowsAndGoOn) {
    ConnectWithPattern();
    ASSERT_EQ(Run(u"KWSETMEMWINMODE DB,/H,/C10").code, 0);
    // 20001004 lies in the row at 20001000. Rows end with a newline except the last. The second
    // row's text column is taken from the window's row at character 58.
    const std::u16string db = Answer(u"DB 20001004,2");
    EXPECT_EQ(db, u"20001000 41 42 FF 80 7F 00 20 7E 00 00 C0 3F FB 21 09 C0  AB.... ~...?.!..\n"
                  u"20001010 " + Answer(u"KWMEMREAD 20001010,1,16") + u"  " + Fetch(u"KWGETMEMWIN_DB 20001010,1").contents[0].substr(58));
    // In each unit the rows hold 16 bytes, the same bytes as the DB row.
    EXPECT_EQ(Answer(u"DD 20001000,1"), u"20001000  80FF4241  7E20007F  3FC00000  C00921FB  AB.... ~...?.!..");
    EXPECT_EQ(Answer(u"DW 20001000,1"), u"20001000 4241 80FF 007F 7E20 0000 3FC0 21FB C009  AB.... ~...?.!..");
    EXPECT_EQ(Answer(u"DS 20001008,1"), u"20001008" + std::u16string(37, u' ') + u"1.5  ...?");
    const std::u16string da = Answer(u"DA 20001000");
    // Without a count, DA prints 8 rows, so 7 newlines. The last starts at 200011C0, 0x1C0/7 = 64
    // bytes a row.
    EXPECT_EQ(std::count(da.begin(), da.end(), u'\n'), 7);
    EXPECT_TRUE(da.starts_with(u"20001000 AB.... ~...?.!..")) << Utf16ToUtf8(da);
    EXPECT_TRUE(da.substr(da.rfind(u'\n') + 1).starts_with(u"200011C0 ")) << Utf16ToUtf8(da);

    // Typed in the command window: the rows printed, "D" alone going on after them.
    CRecordingCmdWin window;
    // The processor reads the typed line from the recording window and writes its output there;
    // Take returns the lines written.
    CCommandProcessor processor(nullptr);
    processor.SetCtrl(&window);
    const auto type = [&](const char16_t* text) {
        window.SetInputText(CKWStr(text));
        processor.TypeLine();
        return window.Take();
    };
    const Lines typed = type(u"DB 20001000,2");
    // After the typed line come the two rows, each printed with the prefix "L ".
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[1], u"L 20001000 41 42 FF 80 7F 00 20 7E 00 00 C0 3F FB 21 09 C0  AB.... ~...?.!..");
    EXPECT_TRUE(typed[2].starts_with(u"L 20001010 "));
    // D alone goes on after the last row printed, at 20001020, with 8 rows up to 20001090.
    const Lines next = type(u"D");
    ASSERT_EQ(next.size(), 8u);
    EXPECT_TRUE(next[0].starts_with(u"L 20001020 ")) << Utf16ToUtf8(next[0]);
    EXPECT_TRUE(next[7].starts_with(u"L 20001090 ")) << Utf16ToUtf8(next[7]);
    // The refusal is printed in the window as a line.
    EXPECT_EQ(type(u"DI 20001000").back(), u"L This dump is not available on this target.");
}

} // namespace
