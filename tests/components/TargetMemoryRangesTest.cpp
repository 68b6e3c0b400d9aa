// The memory operations on a program stopped at main's first line: the writes of floats, texts and
// byte lists, fill, move, save and load, the search with its progress and cancel, and bad input, each
// read back with KWMEMREAD. Scratch memory lies at 0x20100000, far from the program's data and stack.
#include "components/target/memory/MemoryDialogModel.h"

#include "TargetFixture.h"

#include "services/KWMessagePump.h"

#include <QTimer>

#include <fstream>

#include <gtest/gtest.h>

namespace {

using projecttest::Lines;
using targettest::TargetFixture;

class TargetMemoryRanges : public TargetFixture {
protected:
    std::u16string File(const std::string& name) const { return Utf8ToUtf16(folder + "/" + name); }
    static std::string Content(const std::u16string& path) {
        std::string content;
        ReadWholeFile(Utf16ToUtf8(path), content);
        return content;
    }
};

TEST_F(TargetMemoryRanges, FloatsTextsAndByteListsAreWrittenAndTold) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    ConnectAtMain();
    // ES stores 1.5 as an IEEE single, which reads back as the word 3FC00000.
    EXPECT_EQ(Answer(u"ES 20100000,1.5"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,4,1"), u"3FC00000");
    // EL takes a decimal with an exponent, so -2e3 is stored as the double -2000. The /DOUBLE read
    // prints it in decimal.
    EXPECT_EQ(Answer(u"EL 20100008,-2e3"), u"");
    EXPECT_EQ(Answer(u"KWMemRead 20100008,/DOUBLE"), u"-2000");
    // Inside quotes a comma is text and a doubled quote is one quote. So a, ""b"" becomes the six
    // bytes a , space " b ", and the notice below shows 6, so no terminating zero is written.
    EXPECT_EQ(Answer(u"EA 20100010,\"a, \"\"b\"\"\""), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100010,1,6"), u"61 2C 20 22 62 22");
    // Byte values are hex without a prefix, so 22 is 0x22. The value -1 is stored as FF, like
    // 0xFF.
    EXPECT_EQ(Answer(u"E 20100020,1,22,0xFF,-1"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100020,1,4"), u"01 22 FF FF");
    // One notice comes for each write, as the start address with 0x and the byte count: 4 for the
    // float, 8 for the double, 6 for the text and 4 for the byte list.
    EXPECT_EQ(MemoryNotices(4), (Lines{u"0x20100000,4", u"0x20100008,8", u"0x20100010,6", u"0x20100020,4"}));
}

TEST_F(TargetMemoryRanges, FillMoveBothWaysAndSaveAndLoadRoundTrips) {
    ConnectAtMain();
    // The fill range is inclusive, so 20100000-20100005 is 6 bytes. The 2-byte value AABB is
    // stored little-endian as BB AA, three times over.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100000,20100005,AABB,2"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,7"), u"BB AA BB AA BB AA 00"); // the end inclusive, nothing past it
    // The 6 bytes hold one whole 4-byte value (44 33 22 11) and the first two bytes of the next
    // (44 33).
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100000,20100005,11223344,4"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,7"), u"44 33 22 11 44 33 00"); // the last value cut short
    // Only the two bytes 20100000-20100001 become FF. The 22 left at 20100002 by the previous fill
    // shows nothing past the end was touched.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100000,20100001,-1"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,3"), u"FF FF 22");

    // The pattern 00..07 is written again before each move and save, because every move rewrites
    // part of it.
    const std::u16string counting = u"E 20100100,0,1,2,3,4,5,6,7";
    EXPECT_EQ(Answer(counting), u"");
    // The source is 6 bytes, 20100100-20100105, copied up by two bytes. The result 00 01 00 01 02
    // 03 04 05 holds the source as it was before the copy. A plain forward byte copy over the
    // overlap would have given 00 01 00 01 00 01 00 01.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Move,20100100,20100105,20100102"), u""); // up, overlapping
    EXPECT_EQ(Answer(u"KWMEMREAD 20100100,1,8"), u"00 01 00 01 02 03 04 05");
    EXPECT_EQ(Answer(counting), u"");
    // Bytes 02..07 move down two places. The last two bytes keep 06 07 because they lie outside
    // the destination.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Move,20100102,20100107,20100100"), u""); // down, overlapping
    EXPECT_EQ(Answer(u"KWMEMREAD 20100100,1,8"), u"02 03 04 05 06 07 06 07");

    EXPECT_EQ(Answer(counting), u"");
    // The text file's name holds a comma and a space, which works only because the path is passed
    // in quotes.
    const std::u16string binary = File("range.bin"), hex = File("range.hex"), text = File("range, rows.txt");
    // /BIN writes the raw bytes of the inclusive range, 8 of them.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Save,20100100,20100107,\"" + binary + u"\",/BIN"), u"");
    EXPECT_EQ(Content(binary), std::string("\0\1\2\3\4\5\6\7", 8));
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Save,20100100,20100107,\"" + hex + u"\",/hex"), u"");
    // The Intel HEX output has three records. The first is an extended linear address record
    // giving the upper half 2010. Next comes a data record at 0100 with the 8 bytes, then the end
    // record. For the first record the checksum is 0x100 minus (02+00+00+04+20+10 = 0x36), which
    // is 0xCA.
    EXPECT_EQ(Content(hex), ":020000042010CA\n:080100000001020304050607DB\n:00000001FF\n");
    // With DW and /H each little-endian word appears as 4 hex digits, so bytes 00 01 give 0100.
    // Four empty 5-character cells pad the row so the text column stays in place. The
    // non-printable bytes show as dots.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Save,20100100,20100107,\"" + text + u"\",DW,/H"), u"");
    EXPECT_EQ(Content(text), "20100100 0100 0302 0504 0706" + std::string(4 * 5, ' ') + "  ........\n"); // the window's row

    // The range is zeroed first, so the readback can only pass if the load wrote it.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100100,20100107,0"), u"");
    // The hex file's own records give the address 0x20100100, made from the 2010 address record
    // and the 0100 data offset.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Load,0,\"" + hex + u"\""), u""); // the file's addresses
    EXPECT_EQ(Answer(u"KWMEMREAD 20100100,1,8"), u"00 01 02 03 04 05 06 07");
    // A binary file holds no addresses, so it goes at the given 20100200. Reading one byte before
    // it and one after shows both are still zero.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Load,20100200,\"" + binary + u"\""), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 201001FF,1,10"), u"00 00 01 02 03 04 05 06 07 00");
}

// A write of a megabyte goes in pieces that GDB and the board take within the answer limit; Esc part way
// answers how far it got and tells the part written.
TEST_F(TargetMemoryRanges, LargeWritesGoInPiecesAndEscStopsThemPartWay) {
    // The subscription is made before anything runs, so the one notice of the fill is recorded.
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    const std::string log = folder + "/mi.log";
    // The variable is set before ConnectAtMain so the session logs its MI commands to this file.
    // The destructor clears it even when an assertion leaves the test early.
    struct LogGuard {
        explicit LogGuard(const std::string& file) { ::setenv("KW_TARGET_MI_LOG", file.c_str(), 1); }
        ~LogGuard() { ::unsetenv("KW_TARGET_MI_LOG"); }
    } guard(log);
    ConnectAtMain();
    // The log is emptied after connecting, so only the fill's commands are counted.
    std::ofstream(log, std::ios::trunc);
    // The inclusive range 0x20100000-0x201FFFFF is 0x100000, or 1048576, bytes.
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100000,201FFFFF,5A"), u"");
    EXPECT_EQ(Answer(u"KWMEMREAD 201FFFFE,1,3"), u"5A 5A 00");
    // The whole fill gives one notice, not one for each piece.
    EXPECT_EQ(MemoryNotices(1), Lines{u"0x20100000,1048576"});
    // The writes sent so far, and the longest.
    const auto writes = [&log] {
        // The first value counts the lines holding the MI write command; the second is the longest
        // such line.
        std::pair<std::size_t, std::size_t> found{0, 0};
        std::ifstream file(log);
        for (std::string line; std::getline(file, line);)
            if (line.find("-data-write-memory-bytes") != std::string::npos) {
                ++found.first;
                found.second = std::max(found.second, line.size());
            }
        return found;
    };
    // 16 pieces for 1048576 bytes means 65536 bytes a piece.
    EXPECT_EQ(writes().first, 16u);
    // Each byte is sent as two hex digits, so a line under 2*65536+100 characters carries at most
    // 64 KiB.
    EXPECT_LT(writes().second, 2u * 65536u + 100u);

    // Old records are dropped, so the notice checked below is the cancelled fill's.
    recorder->records.clear();
    std::ofstream(log, std::ios::trunc);
    QTimer esc; // Esc once the fourth piece is on its way
    // The timer fires while Answer waits for the fill, and it re-reads the whole log each time. It
    // stops itself after one Esc.
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (writes().first >= 4) {
            CKWMessagePump::Instance().EscPressed();
            esc.stop();
        }
    });
    esc.start(5);
    const std::u16string stopped = Answer(u"KWMemoryCtrl /Fill,20100000,201FFFFF,A5");
    // The answer is code -10 and names the range written. Its end starts with 0x201 for anything
    // below a full megabyte.
    EXPECT_TRUE(stopped.starts_with(u"(-10) The write stopped part way; written so far: 0x20100000-0x201")) << Utf16ToUtf8(stopped);
    EXPECT_TRUE(stopped.ends_with(u"The memory operation was cancelled.")) << Utf16ToUtf8(stopped);
    const Lines told = MemoryNotices(1);
    ASSERT_EQ(told.size(), 1u);
    // The notice has the form 0x20100000,N; N after the comma is the number of bytes written.
    const uint64_t changed = std::stoull(Utf16ToUtf8(told[0].substr(told[0].find(u',') + 1)));
    // Only whole 65536-byte pieces are told as written, and fewer than all 16 of them.
    EXPECT_EQ(changed % 65536, 0u);
    EXPECT_LT(changed, 1048576u);
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,1"), u"A5");
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"11 22 33 44"); // the session usable
}

TEST_F(TargetMemoryRanges, SearchesByValueMaskTextLimitAndDirection) {
    ConnectAtMain();
    // The four bytes run from 2010FFFE to 20110001, across the boundary at 0x20110000.
    ASSERT_EQ(Answer(u"E 2010FFFE,11,22,33,44"), u""); // across the first 64 KiB block's end
    ASSERT_EQ(Answer(u"EA 20100300,\"needle\""), u"");
    // A 4-byte value is matched little-endian, so 0x44332211 finds 11 22 33 44. The mask FF00FF00
    // compares only the 22 and the 44. /Limit is an inclusive end: "needle" at 20100300 needs
    // bytes up to 20100305, so a limit of 20100304 misses it. Backward from 20100303 with limit
    // 20100303 looks only at "d". Found addresses come back in lower-case hex.
    const struct {
        const char16_t* line;
        const char16_t* answer;
    } cases[] = {
        {u"KWSEARCHMEMORY 0x20100000,0xFFFFFFFF,0x44332211,4,/FORWARD", u"0x2010fffe"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF00FF00,0x44002200,4,/FORWARD", u"0x2010fffe"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF,0x11,1,/FORWARD,/Limit=0x2010FFFE", u"0x2010fffe"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF,\"needle\",1,/FORWARD", u"0x20100300"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF,\"needle\",1,/FORWARD,/Limit=0x20100304", u"(-10) The data was not found in the range searched."},
        {u"KWSEARCHMEMORY 0x2011FFFF,0xFF,0x65,1,/BACKWARD,/Limit=0x20100000", u"0x20100305"}, // the last "e"
        {u"KWSEARCHMEMORY 0x20100303,0xFF,0x65,1,/BACKWARD,/Limit=0x20100000", u"0x20100302"},
        {u"KWSEARCHMEMORY 0x20100303,0xFF,0x65,1,/BACKWARD,/Limit=0x20100303", u"(-10) The data was not found in the range searched."},
        // Unreadable blocks are passed over; of a block readable in part, the readable part is searched
        // (the system's registers end at 0xE0100000; mask 0 matches whatever is there).
        {u"KWSEARCHMEMORY 0xEFFF0000,0xFFFFFFFF,0x9E3779B9,4,/FORWARD,/Limit=0xF001FFFF", u"(-10) The data was not found in the range searched."},
        {u"KWSEARCHMEMORY 0xE0107FFF,0,0x0,4,/BACKWARD,/Limit=0xE00F8000", u"0xe00ffffc"},
        // Unmapped up to 0x40000000, where the peripherals begin, in the same block.
        {u"KWSEARCHMEMORY 0x3FFFFF00,0xFF,0x00,1,/FORWARD", u"0x40000000"},
        // A read running one byte into unreadable memory gets no byte made up for it.
        {u"KWMEMREAD E00FFFFD,1,4", u"(-10) Memory cannot be read: 0xe00ffffd-0xe0100000"},
        {u"KWMEMREAD E00FFFFC,1,4", u"00 00 00 00"},
    };
    // Each line runs on its own. SCOPED_TRACE names the failing line in the output.
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        EXPECT_EQ(Answer(test.line), test.answer);
    }
}

TEST_F(TargetMemoryRanges, ALongSearchShowsItsProgressAndEndsWhenCancelled) {
    ConnectAtMain();
    // When no search is running, the progress reads 0,0,0.
    EXPECT_EQ(Answer(u"KWGETBIOSPROGRESS"), u"0,0,0");
    Lines progress;
    // The poll runs every 10 ms while Answer below waits for the search. It records every progress
    // answer.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        progress.push_back(Answer(u"KWGETBIOSPROGRESS"));
        // The cancel is sent once the first two fields are no longer both zero, that is, once the
        // search has shown progress. It is sent again on every tick after that.
        if (!progress.back().starts_with(u"0,0,"))
            Run(u"KWGETBIOSPROGRESS /CANCEL");
    });
    poll.start(10);
    // Through all memory above 0x20000000 for a value the board does not hold.
    EXPECT_EQ(Answer(u"KWSEARCHMEMORY 0x20000000,0xFFFFFFFF,0x9E3779B9,4,/FORWARD"), u"(-10) The memory search was cancelled.");
    poll.stop();
    ASSERT_FALSE(progress.empty());
    // 3758096384 is 0x100000000 - 0x20000000: the byte count from the start to the top of the
    // address space.
    EXPECT_TRUE(progress.back().ends_with(u",3758096384")) << Utf16ToUtf8(progress.back());
    // After the cancelled search ends, the progress is back to 0,0,0.
    EXPECT_EQ(Answer(u"KWGETBIOSPROGRESS"), u"0,0,0");
    EXPECT_EQ(Answer(u"KWMEMREAD bytes,1,4"), u"11 22 33 44"); // the session usable
}

TEST_F(TargetMemoryRanges, BadInputIsRefusedChangesNothingAndTheSessionGoesOn) {
    ConnectAtMain();
    // These eight bytes must still be here after every refused line.
    ASSERT_EQ(Answer(u"E 20100000,1,2,3,4,5,6,7,8"), u"");
    const std::u16string malformed = File("bad.hex"), good = File("good.bin"), missing = File("no such folder/out.bin");
    ASSERT_TRUE(ReplaceFile(Utf16ToUtf8(malformed), ":0400000001020304F2\n:0400040005060708DD\n:00000001FF\n"));
    ASSERT_TRUE(ReplaceFile(Utf16ToUtf8(good), "abcd"));
    // A save to this path finds a folder where the file should be.
    std::filesystem::create_directories(Utf16ToUtf8(File("a folder")));
    const std::u16string unwritable = u"The file could not be written; it is as it was: " + File("a folder") + u": not a regular file";
    QCoreApplication::processEvents(); // the setting's own notice told before anyone listens
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyChangeMem"));
    // Unknown options answer -1 with any text: an empty reason is a prefix of every answer. All
    // other refusals answer -10. In E, 100 is hex 0x100, too wide for a byte. 1e40 is past a
    // float's range. FFFFFFFE plus the 4 bytes of good.bin runs past 0xFFFFFFFF. 20000000-21000000
    // is one byte more than 16 MiB.
    const struct {
        std::u16string line;
        int32_t code;
        const char16_t* reason; // the start of the English message
    } cases[] = {
        {u"KWMemoryCtrl /Load,20100000,\"" + malformed + u"\"", -10, u"Not a valid Intel HEX file; nothing was written. Line 2: the checksum is wrong."},
        {u"KWMemoryCtrl /Save,20100000,2010000F,\"" + missing + u"\",/BIN", -10, u"The folder does not exist; nothing was written:"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF,0x12,3,/FORWARD", -10, u"The size of the value searched for must be 1, 2 or 4: 3"},
        {u"KWMemoryCtrl /Bogus,20100000", -1, u""},
        {u"KWGETBIOSPROGRESS /Bogus", -1, u""},
        {u"EB 20100000,0x100", -10, u"The value is too wide"},
        {u"E 20100000,1,100", -10, u"The value is too wide"},
        {u"ES 20100000,abc", -10, u"Not a decimal number of the type: abc"},
        {u"ES 20100000,1e40", -10, u"Not a decimal number of the type: 1e40"},
        {u"EL 20100000,0x10", -10, u"Not a decimal number of the type: 0x10"},
        {u"EA 20100000", -10, u"An argument is missing."},
        {u"EA 20100000,\"x\"y", -10, u"Nothing may follow the closing quote of a text:"},
        {u"KWSEARCHMEMORY 0x20100000,0xFF,\"ab\"c,1,/FORWARD", -10, u"Nothing may follow the closing quote of a text:"},
        {u"ES 20100000,nan", -10, u"Not a decimal number of the type: nan"},
        {u"ES 20100000,inf", -10, u"Not a decimal number of the type: inf"},
        {u"EL 20100000,-infinity", -10, u"Not a decimal number of the type: -infinity"},
        {u"KWMemoryCtrl /Save,20100000,2010000F,\"" + File("a folder") + u"\",/BIN", -10, unwritable.c_str()},
        {u"KWMemoryCtrl /Load,FFFFFFFE,\"" + good + u"\"", -10, u"The range runs past 0xFFFFFFFF; it starts at 0xfffffffe"},
        {u"KWMemoryCtrl /Fill,2010000F,20100000,1", -10, u"The range's end lies before its start"},
        {u"KWMemoryCtrl /Fill,20000000,21000000,1", -10, u"One memory operation takes at most 16 MiB."},
        {u"KWMemoryCtrl /Fill,20100000,2010000F,1,3", -10, u"The size must be"},
        {u"KWMemoryCtrl /Fill,20100000,2010000F", -10, u"An argument is missing."},
        {u"KWMemoryCtrl /Move,20100000,2010000F,EFFFFFF8", -10, u"Memory cannot be read"},
        {u"KWMemoryCtrl /Save,20100000,2010000F,\"" + File("x.txt") + u"\",DI,/H", -10, u"Unknown format"},
        {u"KWMemoryCtrl /Load,EFFFFFFE,\"" + good + u"\"", -10, u"Memory cannot be read"},
        {u"KWMemoryCtrl /Load,20100000,\"" + File("none.bin") + u"\"", -10, u"The file cannot be read:"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Utf16ToUtf8(test.line));
        // Run is used rather than Answer, so the code and the text are checked apart.
        const KWRunResult answer = Run(test.line.c_str());
        EXPECT_EQ(answer.code, test.code) << Utf16ToUtf8(answer.text);
        EXPECT_TRUE(answer.text.starts_with(test.reason)) << Utf16ToUtf8(answer.text);
    }
    // None of the refused lines changed the bytes.
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,8"), u"01 02 03 04 05 06 07 08");
    // Neither refused save left a file behind.
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(missing)));
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.txt"));
    // Queued notices are delivered first, so any a refused line sent shows up below.
    QCoreApplication::processEvents();
    // Any memory notice here is a failure, since every line above was refused.
    for (const auto& notice : Sent(u"KWNotifyChangeMem"))
        ADD_FAILURE() << Utf16ToUtf8(notice);

    // While the target runs, search, fill and write are each refused with their own answer.
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    EXPECT_EQ(Answer(u"KWSEARCHMEMORY 0x20100000,0xFF,0x12,1,/FORWARD"), u"(-10) The target is running.");
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Fill,20100000,2010000F,0"), u"(-10) The target is running.");
    EXPECT_EQ(Answer(u"ES 20100000,1"), u"(-10) The target is running.");
    // With no target connected, a save is refused and the existing file keeps its content.
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_EQ(Answer(u"KWMemoryCtrl /Save,20100000,2010000F,\"" + good + u"\",/BIN"), u"(-10) No target is connected.");
    EXPECT_EQ(Content(good), "abcd");
}

// The component's dialogs: without a window system they answer so; their models send what OK sends.
TEST_F(TargetMemoryRanges, DialogsNeedAWindowAndTheirModelsSendTheirForms) {
    // These run before connecting: each dialog is refused first for want of a window.
    for (const char16_t* line : {u"KWMemoryCtrl_ShowF FF,20100000,2010000F,1", u"KWMemoryCtrl_ShowM 20100000,2010000F",
                                 u"KWMemoryCtrl_ShowW 20100000,2010000F,DB,/H", u"KWMemoryCtrl_ShowR 20100000",
                                 u"KWSymAddrSelect_Show Address_specification,/Addr"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Answer(line), u"(-10) No dialog can be shown here: there is no window system, or the studio runs out of sight.");
    }
    ConnectAtMain();
    using kwtarget::CMemoryDialogModel;
    using kwtarget::KWMemoryDialogKind;
    std::u16string answer;
    // The model is built from the same argument line the show command takes. Set changes one
    // field, and Accept sends the command through the recorder, filling 20100000-20100003 with 5A.
    CMemoryDialogModel fill(KWMemoryDialogKind::Fill, u"FF,20100000,20100003,1");
    fill.Set("value", u"5A");
    EXPECT_TRUE(fill.Accept(recorder.get(), answer)) << Utf16ToUtf8(answer);
    // Four bytes are filled; the fifth, at 20100004, stays 00.
    EXPECT_EQ(Answer(u"KWMEMREAD 20100000,1,5"), u"5A 5A 5A 5A 00");

    CMemoryDialogModel load(KWMemoryDialogKind::Load, u"20100000");
    load.Set("file", File("none.hex"));
    // A failing command makes Accept return false and leaves the reason in answer.
    EXPECT_FALSE(load.Accept(recorder.get(), answer));
    EXPECT_TRUE(answer.starts_with(u"The file cannot be read:")) << Utf16ToUtf8(answer);

    CMemoryDialogModel address(KWMemoryDialogKind::Address, u"Address_specification,/Addr");
    address.Set("address", u"&where");
    EXPECT_TRUE(address.Accept(recorder.get(), answer));
    // The address model answers the value of the expression as 0x plus the hex that KWCALC prints.
    EXPECT_EQ(answer, u"0x" + Answer(u"KWCALC &where"));
    address.Set("address", u"nosuchname");
    // A name that cannot be resolved is refused, and the reason is not empty.
    EXPECT_FALSE(address.Accept(recorder.get(), answer));
    EXPECT_FALSE(answer.empty());
}

} // namespace
