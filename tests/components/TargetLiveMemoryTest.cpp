// Memory read while the program runs, from qemu's control socket: the monitor's dump taken only when
// it holds the whole range; on the board, the fixture's counter seen changing, the same bytes as GDB
// reads after a stop in every value width, unreadable and too long ranges refused, a stalled emulator
// answered at the time limit without mixing up answers, and nothing read or written while stopped or
// running where GDB's turn it is.
#include "components/target/memory/LiveMemory.h"
#include "components/target/memory/MemorySpan.h"
#include "components/target/session/TargetBoard.h"
#include "components/target/session/TargetSession.h"

#include "TargetFixture.h"

#include "services/KWInstallFolder.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using kwtarget::KWBytes;

TEST(TargetLiveDump, OnlyADumpOfTheWholeRangeMakesAnAnswer) {
    const struct {
        const char* dump; // the monitor's answer to a dump of 8 bytes at 0x20000000
        int width;
        std::optional<KWBytes> bytes;
    } cases[] = {
        {"0000000020000000: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0xff\r\n", 1, KWBytes{1, 2, 3, 4, 5, 6, 7, 0xFF}},
        {"0000000020000000: 0x0201 0x0403\r\n0000000020000004: 0x0605 0x0807\r\n", 2, KWBytes{1, 2, 3, 4, 5, 6, 7, 8}},
        {"0000000020000000: 0x44332211 0x88776655\r\n", 4, KWBytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
        {"0000000020000000: 0x0807060504030201\r\n", 8, KWBytes{1, 2, 3, 4, 5, 6, 7, 8}},
        {"0000000020000000: 0x0807060504030201", 8, KWBytes{1, 2, 3, 4, 5, 6, 7, 8}}, // no line end
        // Unreadable memory, at once or part of the way.
        {"0000000020000000: Cannot access memory\r\n", 1, std::nullopt},
        {"0000000020000000: 0x44332211\r\n0000000020000004: Cannot access memory\r\n", 4, std::nullopt},
        // Fewer or more bytes than asked, a line out of place, values of another width, no values.
        {"0000000020000000: 0x01 0x02 0x03 0x04\r\n", 1, std::nullopt},
        {"0000000020000000: 0x0807060504030201 0x00\r\n", 8, std::nullopt},
        {"0000000020000000: 0x44332211\r\n0000000020000008: 0x88776655\r\n", 4, std::nullopt},
        {"0000000020000000: 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x8\r\n", 1, std::nullopt},
        {"0000000020000000: 0x44332211 0x8877665g\r\n", 4, std::nullopt},
        {"0000000020000000 0x44332211 0x88776655\r\n", 4, std::nullopt},
        {"", 1, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.dump);
        EXPECT_EQ(kwtarget::DumpedBytes(test.dump, 0x20000000, 8, test.width), test.bytes);
    }
}

using projecttest::Lines;
using targettest::TargetFixture;

// The session of the rules library itself, in this process, driven as the component drives it.
class TargetLiveMemory : public TargetFixture {
protected:
    void TearDown() override {
        CTargetSession::Instance().Disconnect();
        TargetFixture::TearDown();
    }
    CTargetSession& Session() { return CTargetSession::Instance(); }
    // Connected, loaded and reset, stopped at the reset vector.
    void ConnectHere() {
        ASSERT_EQ(Session().Connect(elf, BoardOf(u"KM32")), "");
        ASSERT_EQ(Session().LoadProgram(elf, CTargetSession::Load::All), "");
        ASSERT_EQ(Session().Reset(), "");
    }
    void Go() {
        ASSERT_TRUE(Session().Command("-exec-continue").done);
        ASSERT_EQ(Session().State(), KWTargetState::Running);
    }
    void Stop() {
        ASSERT_TRUE(Session().Command("-exec-interrupt").done);
        ASSERT_TRUE(Session().WaitForStop(10000));
    }
    // The address of a global, asked of GDB while stopped.
    uint64_t AddressOf(const char* name) {
        const KWMiResult answer = Session().Command(std::string("-data-evaluate-expression &") + name);
        const std::string value(answer.results.Text("value"));
        const std::size_t hex = value.find("0x");
        EXPECT_NE(hex, std::string::npos) << value;
        return hex == std::string::npos ? 0 : std::strtoull(value.c_str() + hex, nullptr, 16);
    }
    std::optional<KWBytes> Live(uint64_t address, uint64_t count) { return kwtarget::ReadRunningMemory(address, count, error); }

    std::u16string error;
};

// The fixture's main counts in a loop: two reads some milliseconds apart see two counts, and each read
// is whole. After a stop the live read gives way to GDB and says so.
TEST_F(TargetLiveMemory, TheRunningCounterIsSeenChanging) {
    ConnectHere();
    const uint64_t counter = AddressOf("counter");
    ASSERT_NE(counter, 0u);
    EXPECT_EQ(Live(counter, 4), std::nullopt);
    EXPECT_EQ(error, u"The target is stopped: its memory is read through the debugger.");

    Go();
    const std::optional<KWBytes> first = Live(counter, 4);
    ASSERT_TRUE(first) << Utf16ToUtf8(error);
    QDeadlineTimer pause(30);
    while (!pause.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const std::optional<KWBytes> second = Live(counter, 4);
    ASSERT_TRUE(second) << Utf16ToUtf8(error);
    EXPECT_NE(kwtarget::ValueAt(*first, 0, 4), kwtarget::ValueAt(*second, 0, 4));
    EXPECT_EQ(Session().State(), KWTargetState::Running); // read without stopping the board
    // Rows over more than one live read come in several.
    const kwtarget::KWMemorySpan rows = kwtarget::ReadSpan(0x20000000, 0x18000);
    EXPECT_EQ(std::count(rows.readable.begin(), rows.readable.end(), true), 0x18000);

    Stop();
    EXPECT_EQ(Live(counter, 4), std::nullopt);
    EXPECT_EQ(error, u"The target is stopped: its memory is read through the debugger.");
    Session().Disconnect();
    EXPECT_EQ(Live(counter, 4), std::nullopt);
    EXPECT_EQ(error, u"No target is connected.");
}

// The bytes of the program's code, which does not change, read live in each value width the dump may
// use (an address and a count both multiples of 8, 4, 2 or neither) match what GDB reads after a stop;
// ranges that cannot be read whole, or are too long, are refused with the reason and the next read
// goes on.
TEST_F(TargetLiveMemory, LiveBytesAreGdbsBytesAndBadRangesAreRefused) {
    ConnectHere();
    Go();
    const struct {
        uint64_t address, count;
    } ranges[] = {{0, 64}, {4, 12}, {2, 6}, {1, 7}, {3, 1}, {0, kwtarget::kMaxRunningReadBytes}};
    std::vector<KWBytes> live;
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.address);
        const std::optional<KWBytes> bytes = Live(range.address, range.count);
        ASSERT_TRUE(bytes) << Utf16ToUtf8(error);
        ASSERT_EQ(bytes->size(), range.count);
        live.push_back(*bytes);
    }
    const struct {
        uint64_t address, count;
        const char16_t* reason;
    } refused[] = {
        {0xF0000000, 4, u"Memory cannot be read: 0xf0000000-0xf0000003"},
        {0xE00FFFF8, 16, u"Memory cannot be read: 0xe00ffff8-0xe0100007"}, // runs into nothing
        {0xFFFFFFFC, 8, u"The range runs past 0xFFFFFFFF; it starts at 0xfffffffc"},
        {0, kwtarget::kMaxRunningReadBytes + 1, u"At most 64 KiB"},
        {0, 0, u"Memory cannot be read"},
    };
    for (const auto& range : refused) {
        SCOPED_TRACE(range.address);
        EXPECT_EQ(Live(range.address, range.count), std::nullopt);
        EXPECT_TRUE(error.starts_with(range.reason)) << Utf16ToUtf8(error);
    }
    EXPECT_EQ(Live(ranges[0].address, ranges[0].count), live[0]); // the session usable

    Stop();
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
        SCOPED_TRACE(ranges[i].address);
        EXPECT_EQ(kwtarget::ReadMemory(ranges[i].address, ranges[i].count, error), live[i]) << Utf16ToUtf8(error);
    }
}

// An emulator that does not answer (stopped by a signal here) is given up at the board's time limit;
// its late answer, once it goes on, is not taken for the next read's.
TEST_F(TargetLiveMemory, AStalledEmulatorIsGivenUpAndItsLateAnswerDropped) {
    setenv("KW_TARGET_ANSWER_LIMIT_MS", "1000", 1);
    ConnectHere();
    unsetenv("KW_TARGET_ANSWER_LIMIT_MS");
    const uint64_t bytes = AddressOf("bytes");
    Go();
    const std::optional<KWBytes> code = Live(0, 16);
    ASSERT_TRUE(code) << Utf16ToUtf8(error);
    const int qemu = Session().QemuPid();
    ASSERT_GT(qemu, 0);
    ASSERT_EQ(::kill(qemu, SIGSTOP), 0); // our own qemu, by its id
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Live(bytes, 4), std::nullopt);
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(error.starts_with(u"The emulator did not answer the memory read: ")) << Utf16ToUtf8(error);
    ASSERT_EQ(::kill(qemu, SIGCONT), 0);
    EXPECT_EQ(Live(0, 16), code) << Utf16ToUtf8(error);
    EXPECT_EQ(Live(bytes, 4), (KWBytes{0x11, 0x22, 0x33, 0x44}));
}

// Writes stay refused while the board runs, whoever could read it then; nothing is written.
TEST_F(TargetLiveMemory, WritesWhileRunningAreRefused) {
    ConnectAtMain();
    const std::u16string bytes = Run(u"KWCALC &bytes").text;
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    for (const char16_t* form : {u"EB %,1", u"EW %,1", u"ED %,1", u"KWMEMWRITE %,4,1", u"SETBIT %,0"}) {
        std::u16string line(form);
        line.replace(line.find(u'%'), 1, bytes);
        SCOPED_TRACE(Utf16ToUtf8(line));
        const KWRunResult answer = Run(line.c_str());
        EXPECT_EQ(answer.code, -10);
        EXPECT_EQ(answer.text, u"The target is running.");
    }
    ASSERT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
    EXPECT_EQ(Run(u"KWMEMREAD bytes,1,4").text, u"11 22 33 44");
}

// New projects of the series and its sample run on the emulator, whose memory can be read while the
// program runs.
TEST_F(TargetLiveMemory, TheSeriesTemplatesAndSampleAreSimulated) {
    ASSERT_EQ(Create(u"Empty").code, 0);
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=New,Fresh,/Path=" + Folder() + u",/Series=KM32").c_str()).code, 0);
    const std::string sample = folder + "/sample";
    std::filesystem::copy(InstallFolder().ToUtf8() + "Doc/Sample/KM32/Blinky", sample);
    ASSERT_EQ(Run((u"KWProject /Add," + Utf8ToUtf16(sample) + u"/Blinky.kwp5").c_str()).code, 0);
    for (const char16_t* project : {u"Empty", u"Fresh", u"Blinky"}) {
        SCOPED_TRACE(Utf16ToUtf8(project));
        const int32_t target = db.GetKeyId((u"\\DB_Proj\\" + std::u16string(project) + u"\\Target").c_str());
        ASSERT_NE(target, 0);
        EXPECT_EQ(db.GetStr(target, u"TargetType"), u"Sim");
    }
}

} // namespace
