// The memory and register windows of the studio over the target on the board, counted in the MI log
// (KW_TARGET_MI_LOG): dragging over the 4 GiB and paging read only the rows on screen, a page at most
// a read; a step with two memory windows and the register window shown reads each window once.
#include "StudioWindowFixture.h"
#include "TargetFixture.h"

#include "frameworks/DynamicListControl.h"
#include "frameworks/ListSocket.h"
#include "services/KWHostSock.h"

#include <QDeadlineTimer>
#include <QDir>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class DebugWindowsOnTheBoard : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        log = QDir::homePath().toStdString() + "/mi.log";
        qputenv("KW_TARGET_MI_LOG", QByteArray::fromStdString(log));
        frontEnd.Frame()->resize(1100, 760);
    }
    void TearDown() override {
        SendLineAsHost(u"KWTARGETCTRL /Disconnect");
        qunsetenv("KW_TARGET_MI_LOG");
    }

    static bool Within(int ms, const std::function<bool()>& done) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    static void Settle(int ms) {
        Within(ms, [] { return false; });
    }
    static CDynamicListControl* Window(const char16_t* name) {
        return dynamic_cast<CDynamicListControl*>(CListSocket::Instance()->Window(name));
    }
    // The tiny program in a trusted project, connected and stopped at main.
    void ConnectAtMain() {
        const QString folder = QDir::homePath() + QStringLiteral("/Tiny");
        const std::string elf = targettest::BuildTiny(folder.toStdString());
        ASSERT_FALSE(elf.empty());
        const std::u16string path = folder.toStdU16String();
        ASSERT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Tiny,/Path=" + path + u",/Series=KM32").c_str()), 0);
        ASSERT_EQ(SendLineAsHost((u"KWProject /Trust," + path).c_str()), 0);
        ASSERT_EQ(SendLineAsHost((u"KWTARGETCTRL /Connect,\"" + QString::fromStdString(elf).toStdU16String() + u"\"").c_str()), 0);
        ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Go,main"), 0);
        CKWStr reason;
        SendLineAsHost(u"KWTARGETCTRL /Wait,10000", &reason);
        ASSERT_EQ(reason.Text(), u"Temporary break");
        QApplication::processEvents();
    }
    // The MI commands logged since the last call, the log emptied.
    std::vector<std::string> Logged() {
        std::vector<std::string> lines;
        std::ifstream file(log);
        for (std::string line; std::getline(file, line);) {
            const std::size_t start = line.find_first_not_of("0123456789"); // a token, if the log keeps it
            lines.push_back(start == std::string::npos ? line : line.substr(start));
        }
        std::ofstream(log, std::ios::trunc);
        return lines;
    }
    static std::size_t Count(const std::vector<std::string>& lines, const std::string& command) {
        std::size_t n = 0;
        for (const std::string& line : lines)
            n += line.starts_with(command + " ") || line == command;
        return n;
    }
    // The byte counts of the memory reads logged ("-data-read-memory-bytes <address> <count>").
    static std::vector<uint64_t> ReadSizes(const std::vector<std::string>& lines) {
        std::vector<uint64_t> sizes;
        for (const std::string& line : lines)
            if (line.starts_with("-data-read-memory-bytes "))
                sizes.push_back(std::stoull(line.substr(line.rfind(' ') + 1)));
        return sizes;
    }

    std::string log;
};

TEST_F(DebugWindowsOnTheBoard, DraggingAndPagingReadOnlyTheRowsOnScreen) {
    ConnectAtMain();
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,MemWin"), 0);
    CDynamicListControl* memory = Window(u"MemWin");
    ASSERT_NE(memory, nullptr);
    ASSERT_TRUE(Within(5000, [&] { return memory->IsShown() && memory->LineCount() > 0; }));
    const int64_t total = memory->LineCount();
    EXPECT_EQ(total, int64_t(1) << 28); // 16 bytes a row over 4 GiB
    const int64_t visible = memory->VisibleLines();
    ASSERT_GT(visible, 0);
    const uint64_t page = uint64_t(visible) * 16;
    Logged();

    // The thumb dragged over the range, the last page included.
    const int64_t last = total - visible;
    const std::vector<int64_t> positions{last / 2, last / 7, 3 * (last / 5), 1, last, 0x2000000, last - 1};
    for (const int64_t position : positions) {
        memory->ScrollTo(position, 5);
        EXPECT_EQ(memory->Top(), position);
        char index[12];
        std::snprintf(index, sizeof index, "%08llX", static_cast<unsigned long long>(position) * 16);
        ASSERT_NE(memory->VisibleLine(0), nullptr);
        EXPECT_EQ(memory->VisibleLine(0)->index.ToUtf8(), index);
    }
    std::vector<std::string> lines = Logged();
    std::vector<uint64_t> reads = ReadSizes(lines);
    EXPECT_LE(reads.size(), positions.size()) << "one read a position at most";
    for (const uint64_t bytes : reads)
        EXPECT_LE(bytes, page);

    // Paging down and up from the start of RAM.
    memory->ScrollTo(0x2000000, 5);
    Logged();
    for (int i = 0; i < 4; ++i)
        memory->ScrollBy(visible);
    for (int i = 0; i < 2; ++i)
        memory->ScrollBy(-visible);
    EXPECT_EQ(memory->Top(), 0x2000000 + 2 * visible);
    lines = Logged();
    reads = ReadSizes(lines);
    EXPECT_GE(reads.size(), 1u);
    EXPECT_LE(reads.size(), 6u);
    for (const uint64_t bytes : reads)
        EXPECT_LE(bytes, page);
}

TEST_F(DebugWindowsOnTheBoard, AStepReadsEachShownWindowOnce) {
    ConnectAtMain();
    for (const char16_t* line : {u"KWGui /ShowView,MemWin", u"KWGui /ShowView,MemWin2", u"KWGui /ShowView,RegWin"})
        ASSERT_EQ(SendLineAsHost(line), 0) << CKWStr(line).ToUtf8();
    CDynamicListControl* first = Window(u"MemWin");
    CDynamicListControl* second = Window(u"MemWin2");
    CDynamicListControl* registers = Window(u"RegWin");
    ASSERT_TRUE(first != nullptr && second != nullptr && registers != nullptr);
    ASSERT_TRUE(Within(5000, [&] { return registers->LineCount() > 0 && second->LineCount() > 0; }));
    // The first window over the counter the loop increments, the second over the program.
    EXPECT_EQ(first->RunScript(CKWStr(u"$MemScript(ToolBarJumpAddr, \"&counter\")"), u"test").Text(), u"true");
    Settle(200);

    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        const int32_t before[] = {first->Fetches(), second->Fetches(), registers->Fetches()};
        Logged();
        CKWStr reason;
        SendLineAsHost(u"KWTARGETCTRL /StepOver", &reason);
        ASSERT_EQ(reason.Text(), u"Step break");
        ASSERT_TRUE(Within(5000, [&] {
            return first->Fetches() > before[0] && second->Fetches() > before[1] && registers->Fetches() > before[2];
        }));
        Settle(300); // anything late would be counted too
        const std::vector<std::string> lines = Logged();
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        EXPECT_EQ(Count(lines, "-data-read-memory-bytes"), 2u) << all;
        EXPECT_EQ(Count(lines, "-data-list-register-values"), 1u) << all;
        EXPECT_EQ(first->Fetches(), before[0] + 1);
        EXPECT_EQ(second->Fetches(), before[1] + 1);
        EXPECT_EQ(registers->Fetches(), before[2] + 1);
        EXPECT_FALSE(registers->Greyed());
    }
}

} // namespace
