// The target's memory and registers: GDB's memory blocks make an answer only when they cover the
// range asked, values read back in upper-case hexadecimal as wide as their unit, and the condition
// flags of xPSR read and written by their letters; then the commands on a running board.
#include "components/target/protocol/MiRecord.h"
#include "components/target/memory/MemoryPieces.h"
#include "components/target/memory/TargetMemory.h"
#include "components/target/memory/TargetRegisters.h"

#include "TargetFixture.h"

#include <gtest/gtest.h>

namespace {

using kwtarget::KWBytes;

kwmi::Value ResultsOf(const std::string& line) {
    const auto record = kwmi::ParseLine(line);
    EXPECT_TRUE(record) << line;
    return record ? record->results : kwmi::Value{};
}

// A read of 4 bytes at 0x20000000 asks for the byte after them too: GDB, narrowing a read that runs
// into unreadable memory, answers one byte more than it could read, so only a block reaching past the
// range shows that its last byte was read.
TEST(TargetMemory, OnlyBlocksCoveringTheWholeRangeMakeAnAnswer) {
    EXPECT_EQ(kwtarget::ReadMemoryRequest(0x20000000, 4), "-data-read-memory-bytes 0x20000000 5");
    EXPECT_EQ(kwtarget::ReadMemoryRequest(0xFFFFFFFC, 4), "-data-read-memory-bytes 0xfffffffc 4"); // nothing after it
    const struct {
        const char* line; // GDB's answer to the read of 4 bytes at 0x20000000
        std::optional<KWBytes> bytes;
    } cases[] = {
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000005",contents="0102a0ff77"}])", KWBytes{1, 2, 0xA0, 0xFF}},
        // Only the byte after the range unreadable: GDB's made-up byte is not ours.
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000005",contents="010203044e"}])", KWBytes{1, 2, 3, 4}},
        // Blocks in any order; "begin" is where a block starts, "offset" how far that is from the address asked.
        {R"(^done,memory=[{begin="0x20000002",offset="0x00000002",end="0x20000005",contents="030405"},)"
         R"({begin="0x20000000",offset="0x00000000",end="0x20000002",contents="0102"}])",
         KWBytes{1, 2, 3, 4}},
        // The last byte unreadable: the block ends one past what GDB could read, with a byte it made up.
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000004",contents="0102034e"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000002",contents="0102"}])", std::nullopt},
        // A range past the address space's end, wrapped round to 0.
        {R"(^done,memory=[{begin="0x00000000",offset="0x00000004",end="0x00000004",contents="00004020"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000006",contents="010203040506"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000005",contents="01020g0405"}])", std::nullopt},
        {R"(^done,memory=[{begin="0x20000000",offset="0x00000000",end="0x20000005",contents="010203040"}])", std::nullopt},
        {R"(^done,memory=[])", std::nullopt},
        {R"(^done)", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_EQ(kwtarget::ContentsCovering(ResultsOf(test.line), 0x20000000, 4), test.bytes);
    }
    // The search takes what could be read where GDB says it lies: past an unreadable start too.
    const std::vector<kwtarget::KWMemoryPiece> pieces = kwtarget::PiecesWithin(
        ResultsOf(R"(^done,memory=[{begin="0x40000000",offset="0x00000100",end="0x40000002",contents="0a0b"}])"), 0x3FFFFF00, 0x200);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].address, 0x40000000u);
    EXPECT_EQ(pieces[0].bytes, (KWBytes{0x0A, 0x0B}));
}

TEST(TargetMemory, ValuesAreLittleEndianUpperCaseHexAsWideAsTheirUnit) {
    const KWBytes bytes{0x01, 0x02, 0xA3, 0xB4, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(kwtarget::HexValues(bytes, 1), u"01 02 A3 B4 05 06 07 08");
    EXPECT_EQ(kwtarget::HexValues(bytes, 2), u"0201 B4A3 0605 0807");
    EXPECT_EQ(kwtarget::HexValues(bytes, 4), u"B4A30201 08070605");
    EXPECT_EQ(kwtarget::HexValues(kwtarget::BytesOf(0xAB, 4), 4), u"000000AB");
    EXPECT_EQ(kwtarget::BytesOf(0x12345678, 2), (KWBytes{0x78, 0x56}));

    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0x3FC00000, 4)), u"1.5");
    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0xBDCCCCCD, 4)), u"-0.1");
    EXPECT_EQ(kwtarget::FloatText(kwtarget::BytesOf(0x400921FB54442D18, 8)), u"3.141592653589793");
}

TEST(TargetRegisters, FlagsReadAndWriteByTheirLetters) {
    EXPECT_EQ(kwtarget::FlagsText(0x61000000), u"-ZC--");
    EXPECT_EQ(kwtarget::FlagsText(0xF8000000), u"NZCVQ");
    EXPECT_EQ(kwtarget::FlagsText(0x01000003), u"-----"); // the Thumb bit and the exception number are no flags

    const struct {
        const char16_t* letters;
        std::optional<uint32_t> xpsr; // from 0x61000003
    } cases[] = {
        {u"", 0x01000003},
        {u"NQ", 0x89000003},
        {u"vz", 0x51000003},
        {u"-ZC--", 0x61000003}, // a read answer writes back unchanged
        {u"NZCVQ", 0xF9000003},
        {u"T", std::nullopt},
        {u"N,Z", std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.letters, test.letters + std::char_traits<char16_t>::length(test.letters)));
        EXPECT_EQ(kwtarget::WithFlags(0x61000003, test.letters), test.xpsr);
    }
}

} // namespace

// The commands on a program stopped at main's first line: the fixture's globals read, written and
// told about, its registers and flags, the source line of the PC; bad input refused, nothing reached
// while disconnected.
namespace {

using projecttest::Lines;
using targettest::TargetFixture;

class TargetMemoryForms : public TargetFixture {};

TEST_F(TargetMemoryForms, GlobalsAreReadWrittenAndEveryWriteIsTold) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    ConnectAtMain();
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"11 22 33 44");
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,2,2"), u"2211 4433");
    EXPECT_EQ(Answer(u"KWMemRead bytes,4"), u"44332211");
    EXPECT_EQ(Answer(u"kwmemread &total,4"), u"00000005"); // the bus ignores case

    const std::u16string address = Answer(u"KWCALC bytes");
    EXPECT_EQ(Answer(u"EB bytes,-1"), u"");
    EXPECT_EQ(MemoryNotices(1), Lines{u"0x" + address + u",1"});
    recorder->records.clear();
    EXPECT_EQ(Answer(u"SETBIT bytes+1,0"), u"");
    EXPECT_EQ(Answer(u"KWMEMWRITE bytes+2,2,BEEF"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"FF 23 EF BE");
    EXPECT_EQ(Answer(u"ED &total,12345678"), u"");
    EXPECT_EQ(Answer(u"KWCALC total"), u"12345678");
    EXPECT_EQ(Answer(u"EW &where.y,0x8000"), u"");
    EXPECT_EQ(Answer(u"KWMemRead &where.y,2"), u"8000");
    EXPECT_EQ(MemoryNotices(4).size(), 4u);
}

TEST_F(TargetMemoryForms, RegistersFlagsAndTheSourceLineOfThePc) {
    ConnectAtMain();
    const std::u16string pc = Answer(u"KWGetPC");
    EXPECT_EQ(pc.size(), 8u);
    EXPECT_EQ(Answer(u"KWCPUREG pc"), pc);
    EXPECT_EQ(Answer(u"KWGetLin 0x" + pc), Utf8ToUtf16(folder) + u"/tiny/main.c," + Utf8ToUtf16(std::to_string(targettest::kAddCallLine)));
    EXPECT_EQ(Answer(u"KWDbgSrc /GetFullPathName,main.c"), Utf8ToUtf16(folder) + u"/tiny/main.c");

    EXPECT_EQ(Answer(u"KWCPUREG R0,1234"), u"");
    EXPECT_EQ(Answer(u"KWCPUREG r0"), u"00001234");
    EXPECT_EQ(Answer(u"KWCPUREG R0,-1"), u"");
    EXPECT_EQ(Answer(u"KWCPUREG r0"), u"FFFFFFFF");
    const std::u16string list = Answer(u"KWCPUREG /REGLIST");
    EXPECT_TRUE(list.starts_with(u"r0,r1,")) << Utf16ToUtf8(list);
    EXPECT_NE(list.find(u",sp,lr,pc,"), std::u16string::npos) << Utf16ToUtf8(list);
    EXPECT_EQ(Answer(u"KWCPUREG /SUPPORTFLAGS"), u"NZCVQ");
    EXPECT_EQ(Answer(u"KWCPUREG PSWFLAGS,NC"), u"");
    EXPECT_EQ(Answer(u"KWCPUREG PSWFLAGS"), u"N-C--");
    EXPECT_EQ(Answer(u"KWCPUREG PSWFLAGS,"), u"");
    EXPECT_EQ(Answer(u"KWCPUREG PSWFLAGS"), u"-----");
    EXPECT_EQ(Answer(u"KWCPUREG PC"), pc); // the flags' writes left the rest of xPSR and the PC alone
}

TEST_F(TargetMemoryForms, BadInputIsRefusedWithItsReasonAndTheSessionGoesOn) {
    ConnectAtMain();
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    const struct {
        const char16_t* line;
        int32_t code;
        const char16_t* reason; // the start of the English message
    } cases[] = {
        {u"KWCPUREG foo", -10, u"Unknown register: foo"},
        {u"KWCPUREG foo,1", -10, u"Unknown register: foo"},
        {u"KWCPUREG pc,100000000", -10, u"The value "},
        {u"KWCPUREG PSWFLAGS,T", -10, u"Unknown flag letters"},
        {u"KWMEMREAD 0xF0000000,1,1", -10, u"Memory cannot be read: 0xf0000000-0xf0000000"},
        {u"KWMEMREAD 0xEFFFFFFC,4,2", -10, u"Memory cannot be read: 0xeffffffc-0xf0000003"}, // runs into it
        {u"KWMEMREAD 0xFFFFFFFC,1,8", -10, u"The range runs past 0xFFFFFFFF; it starts at 0xfffffffc"},
        {u"KWMEMREAD bytes,3,1", -10, u"The size must be"},
        {u"KWMEMREAD bytes,1,0", -10, u"The count must be"},
        {u"KWMEMREAD bytes", -10, u"An argument is missing"},
        {u"KWMEMREAD 1+,1,1", -10, u""},
        {u"EB bytes,0x100", -10, u"The value is too wide"},
        {u"EB bytes,FFFFFF80", -10, u"The value is too wide"}, // unsigned, not -0x80
        {u"EW bytes,FFFFFFFF", -10, u"The value is too wide"},
        {u"EW bytes,10000", -10, u"The value is too wide"},
        {u"ED 0xF0000000,1", -10, u"Memory cannot be read"}, // the board would drop it silently
        {u"KWMEMWRITE bytes,3,1", -10, u"The size must be"},
        {u"SETBIT bytes,8", -10, u"The bit must be"},
        {u"KWGetLin 0", -10, u"No source line is known at the address: 0x0"},
        {u"KWDbgSrc /GetFullPathName,nowhere.c", -10, u"The source file cannot be found: nowhere.c"},
        {u"KWDbgSrc /Nonsense", -1, u""},
        {u"KWCPUREG /Nonsense", -1, u""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        const KWRunResult answer = Run(test.line);
        EXPECT_EQ(answer.code, test.code) << Utf16ToUtf8(answer.text);
        EXPECT_TRUE(answer.text.starts_with(test.reason)) << Utf16ToUtf8(answer.text);
        if (test.code == -10)
            EXPECT_FALSE(answer.text.empty());
    }
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"11 22 33 44"); // nothing written, the session usable
    QCoreApplication::processEvents();
    for (const auto& notice : Sent(u"KWNotifyChangeMem"))
        ADD_FAILURE() << Utf16ToUtf8(notice);

    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    EXPECT_EQ(Answer(u"KWMEMREAD 20000000,1,4"), u"(-10) The target is running.");
    EXPECT_EQ(Answer(u"EB 20000000,1"), u"(-10) The target is running.");
    EXPECT_EQ(Answer(u"KWGetPC"), u"(-10) The target is running.");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"11 22 33 44");
}

TEST_F(TargetMemoryForms, DisconnectedEveryCommandSaysSoAndTellsNothing) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    for (const char16_t* line : {u"KWMEMREAD 20000000,1,1", u"KWMemRead 20000000,/FLOAT", u"EB 20000000,1", u"KWMEMWRITE 20000000,4,1",
                                 u"SETBIT 20000000,1", u"KWCPUREG PC", u"KWCPUREG r0,1", u"KWCPUREG /REGLIST", u"KWCPUREG PSWFLAGS",
                                 u"KWGetPC", u"KWGetLin 0x100"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Answer(line), u"(-10) No target is connected.");
    }
    EXPECT_EQ(Answer(u"KWCPUREG /SUPPORTFLAGS"), u"NZCVQ");
    EXPECT_EQ(Answer(u"KWDbgSrc /UpdateFilePath"), u""); // read afresh at the next connection
    QCoreApplication::processEvents();
    EXPECT_TRUE(Sent(u"KWNotifyChangeMem").empty());
}

} // namespace
