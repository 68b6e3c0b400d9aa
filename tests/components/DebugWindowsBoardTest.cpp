// The memory, register and disassembly windows of the studio over the target on the board, counted in
// the MI log (KW_TARGET_MI_LOG): dragging over the 4 GiB and paging read only the rows on screen, a page
// at most a read; a step with two memory windows and the register window shown reads each window once,
// in the studio's window and in a console studio of its own. The disassembly of the sample paged down
// and up shows objdump's instructions; a click in its mark column sets a breakpoint that the window and
// the editor's margin show, and the program stops there.
#include "ObjdumpRows.h"
#include "StudioWindowFixture.h"
#include "TargetFixture.h"

#include "mainwnd/ui/MultiMainFrame.h"
#include "core/KWModuleFolder.h"
#include "frameworks/DynamicListControl.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/ListSocket.h"
#include "frameworks/ui/ViewList.h"
#include "services/KWHostSock.h"
#include "support/Screenshots.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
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
    // The sample's program in a trusted project, connected and stopped at main; the program's name.
    std::string ConnectSampleAtMain() {
        const QString folder = QDir::homePath() + QStringLiteral("/Blinky");
        const std::string elf = disasmtest::BuildSample(folder.toStdString());
        EXPECT_FALSE(elf.empty());
        const std::u16string path = folder.toStdU16String();
        EXPECT_EQ(SendLineAsHost((u"KWProject /Create,/Template=Empty,Lights,/Path=" + path + u",/Series=KM32").c_str()), 0);
        EXPECT_EQ(SendLineAsHost((u"KWProject /Trust," + path).c_str()), 0);
        EXPECT_EQ(SendLineAsHost((u"KWTARGETCTRL /Connect,\"" + QString::fromStdString(elf).toStdU16String() + u"\"").c_str()), 0);
        EXPECT_EQ(SendLineAsHost(u"KWTARGETCTRL /Go,main"), 0);
        CKWStr reason;
        SendLineAsHost(u"KWTARGETCTRL /Wait,10000", &reason);
        EXPECT_EQ(reason.Text(), u"Temporary break");
        QApplication::processEvents();
        return elf;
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
    // The lines that start with start.
    static std::size_t Count(const std::vector<std::string>& lines, const std::string& start) {
        return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }));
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
    ASSERT_TRUE(Within(5000, [&] { return memory->IsShown() && memory->LineCount() > 0; }))
        << memory->IsShown() << " " << memory->LineCount() << " " << memory->Fetches() << " " << memory->VisibleLines();
    const int64_t total = memory->LineCount();
    EXPECT_EQ(total, int64_t(1) << 28); // 16 bytes a row over 4 GiB
    const int64_t visible = memory->VisibleLines();
    ASSERT_GT(visible, 0);
    const uint64_t page = uint64_t(visible) * 16;
    Settle(300); // the reads of showing it are not counted
    Logged();
    // What one move read: the rows on screen only, each read at most the page (a range over a region
    // the target cannot read whole is read again in its pieces).
    const auto readsThePageOnly = [&](const char* move) {
        const std::vector<std::string> lines = Logged();
        const uint64_t top = uint64_t(memory->Top()) * 16;
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        EXPECT_GE(ReadSizes(lines).size(), 1u) << move;
        for (const std::string& line : lines) {
            if (!line.starts_with("-data-read-memory-bytes "))
                continue;
            const std::size_t blank = line.find(' ', 24);
            const uint64_t address = std::stoull(line.substr(24, blank - 24), nullptr, 0);
            const uint64_t bytes = std::stoull(line.substr(blank + 1));
            EXPECT_GE(address, top) << move << "\n" << all;
            // A read asks for one byte past its rows: GDB makes up the byte after a readable end.
            EXPECT_LE(address + bytes, top + page + 1) << move << "\n" << all;
        }
    };

    // The thumb dragged over the range, the last page included.
    const int64_t last = total - visible;
    for (const int64_t position : {last / 2, last / 7, 3 * (last / 5), int64_t(1), last, int64_t(0x2000000), last - 1}) {
        SCOPED_TRACE(position);
        memory->ScrollTo(position, 5);
        EXPECT_EQ(memory->Top(), position);
        char index[12];
        std::snprintf(index, sizeof index, "%08llX", static_cast<unsigned long long>(position) * 16);
        ASSERT_NE(memory->VisibleLine(0), nullptr);
        EXPECT_EQ(memory->VisibleLine(0)->index.ToUtf8(), index);
        readsThePageOnly("drag");
    }

    // Paging down and up from the start of RAM.
    memory->ScrollTo(0x2000000, 5);
    Logged();
    for (const int64_t by : {visible, visible, visible, -visible}) {
        memory->ScrollBy(by);
        readsThePageOnly("page");
    }
    EXPECT_EQ(memory->Top(), 0x2000000 + 2 * visible);
}

TEST_F(DebugWindowsOnTheBoard, AStepReadsEachShownWindowOnce) {
    ConnectAtMain();
    for (const char16_t* line : {u"KWShowMemWin /New", u"KWShowMemWin /New", u"KWGui /ShowView,RegWin"})
        ASSERT_EQ(SendLineAsHost(line), 0) << CKWStr(line).ToUtf8();
    CDynamicListControl* first = Window(u"MemWin");
    CDynamicListControl* second = Window(u"MemWin2");
    CDynamicListControl* registers = Window(u"RegWin");
    ASSERT_TRUE(first != nullptr && second != nullptr && registers != nullptr);
    ASSERT_TRUE(Within(5000, [&] { return registers->LineCount() > 0 && second->LineCount() > 0; }));
    // The first window over the counter the loop increments, the second over the program.
    EXPECT_EQ(first->RunScript(CKWStr(u"$MemScript(ToolBarJumpAddr, \"&counter\")"), u"test").Text(), u"true");
    Settle(200);

    // One step over main's first line (the next, the endless loop, is no line to step over).
    {
        const int32_t before[] = {first->Fetches(), second->Fetches(), registers->Fetches()};
        Logged();
        CKWStr reason;
        SendLineAsHost(u"KWTARGETCTRL /StepOver", &reason);
        ASSERT_EQ(reason.Text(), u"Step break") << [&] {
            std::string all;
            for (const std::string& line : Logged())
                all += line + "\n";
            return all;
        }();
        ASSERT_TRUE(Within(5000, [&] {
            return first->Fetches() > before[0] && second->Fetches() > before[1] && registers->Fetches() > before[2];
        }));
        Settle(300); // anything late would be counted too
        const std::vector<std::string> lines = Logged();
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        EXPECT_EQ(Count(lines, "-data-read-memory-bytes "), 2u) << all;
        // The register window reads all registers; the program counter alone is the editor's.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "-data-list-register-values x"), 1) << all;
        EXPECT_EQ(first->Fetches(), before[0] + 1);
        EXPECT_EQ(second->Fetches(), before[1] + 1);
        EXPECT_EQ(registers->Fetches(), before[2] + 1);
        EXPECT_FALSE(registers->Greyed());
    }
}

// The sample's code in the disassembly window, paged down from its first row and up from its last
// (the rows read anew), shows objdump's instructions and literal pools; a click in the mark column of
// a row of the loop sets a software breakpoint (the default kind on the simulator) that the row and the
// editor's margin show, and Go stops there with the program counter's mark on the breakpoint.
TEST_F(DebugWindowsOnTheBoard, TheDisassemblyShowsObjdumpsCodeAndItsMarksFollowTheBoard) {
    const std::string elf = ConnectSampleAtMain();
    ASSERT_FALSE(HasFailure());
    const std::vector<disasmtest::AsmLine> expected = disasmtest::Objdump(elf);
    ASSERT_GT(expected.size(), 100u);
    frontEnd.Frame()->show();
    ASSERT_EQ(SendLineAsHost(u"KWGui /ShowView,DisasmWin"), 0);
    CDynamicListControl* disasm = Window(u"DisasmWin");
    auto* view = frontEnd.Frame()->findChild<CViewList*>(QStringLiteral("DisasmWin"));
    ASSERT_TRUE(disasm != nullptr && view != nullptr);
    frontEnd.Frame()->resizeDocks({view}, {480}, Qt::Vertical);
    ASSERT_TRUE(Within(5000, [&] { return disasm->IsShown() && disasm->VisibleLines() > 12 && disasm->VisibleLine(0) != nullptr; }));
    const int64_t visible = disasm->VisibleLines();

    // The A rows of the pages, in order, each address once; a page that overlaps the last keeps its rows.
    std::vector<disasmtest::AsmLine> walked;
    std::map<uint32_t, disasmtest::AsmLine> seen;
    const auto take = [&](bool down) {
        std::vector<disasmtest::AsmLine> page;
        for (int32_t row = 0; row < visible; ++row)
            if (const KWListLine* line = disasm->VisibleLine(row); line != nullptr && line->type.Text() == u"A")
                page.push_back(disasmtest::FromContent(line->content.Text()));
        for (const disasmtest::AsmLine& line : page) {
            if (const auto known = seen.find(line.address); known != seen.end()) {
                EXPECT_EQ(known->second, line);
                continue;
            }
            seen.emplace(line.address, line);
        }
        return page.empty() ? uint32_t(0) : (down ? page.back().address : page.front().address);
    };
    disasm->ScrollToFirstLine();
    for (uint32_t last = take(true), before = UINT32_MAX; last != before && seen.size() <= expected.size();) {
        before = last;
        disasm->ScrollBy(visible);
        last = take(true);
    }
    for (const auto& [address, line] : seen)
        walked.push_back(line);
    EXPECT_EQ(walked, expected) << "paged down";

    seen.clear();
    walked.clear();
    ASSERT_EQ(SendLineAsHost(u"KWCACHECLEAR /DISASM"), 0);
    disasm->ScrollToLastLine();
    for (uint32_t first = take(false), before = UINT32_MAX; first != before && seen.size() <= expected.size();) {
        before = first;
        disasm->ScrollBy(-visible);
        first = take(false);
    }
    for (const auto& [address, line] : seen)
        walked.push_back(line);
    EXPECT_EQ(walked, expected) << "paged up";

    // The loop's "leds ^= LED0;" on screen: its first instruction's row.
    ASSERT_EQ(disasm->RunScript(CKWStr(u"$AsmScript(SetAddr, \"main\")"), u"test").Text(), u"true");
    int32_t row = -1;
    for (int turn = 0; turn < 8 && row < 0; ++turn) {
        for (int32_t r = 0; r + 1 < visible && row < 0; ++r) {
            const KWListLine* line = disasm->VisibleLine(r);
            const KWListLine* next = disasm->VisibleLine(r + 1);
            if (line != nullptr && next != nullptr && line->type.Text() == u"S" && next->type.Text() == u"A" &&
                line->content.Text().find(u"leds ^= LED0;") != std::u16string::npos)
                row = r + 1;
        }
        if (row < 0)
            disasm->ScrollBy(visible / 2);
    }
    ASSERT_GE(row, 0);
    const std::u16string address = disasm->VisibleLine(row)->index.Text();
    view->Reload();
    QApplication::processEvents();
    QTableView* table = view->Table();
    const auto picture = [&] {
        for (int r = 0; r < table->model()->rowCount(); ++r)
            if (const KWListLine* line = disasm->VisibleLine(r); line != nullptr && line->index.Text() == address && line->type.Text() == u"A")
                return table->model()->index(r, 0).data(CKWListWindowModel::IconRole).toString().toStdU16String();
        return std::u16string(u"(not on screen)");
    };
    EXPECT_EQ(picture(), u"");

    // A click in its mark column.
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    const QPoint middle = cell.center();
    QMouseEvent release(QEvent::MouseButtonRelease, middle, table->viewport()->mapToGlobal(middle), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(table->viewport(), &release);
    QApplication::processEvents();
    CKWStr check;
    ASSERT_EQ(SendLineAsHost((u"KWBPCHECK " + address).c_str(), &check), 0);
    EXPECT_EQ(check.Text(), u"ENABLED,1,NONE,0,SOFT");
    view->Reload();
    EXPECT_EQ(picture(), u"BreakPoint");
    const std::u16string main = QDir::homePath().toStdU16String() + u"/Blinky/main.c";
    CKWStr marks;
    ASSERT_EQ(SendLineAsHost((u"KWEditor /GetMarks,\"" + main + u"\"").c_str(), &marks), 0);
    EXPECT_EQ(marks.Text(), u"110,PC\n119,BP");

    // Go: the program stops at the breakpoint, the window and the editor show it.
    ASSERT_EQ(SendLineAsHost(u"KWTARGETCTRL /Go"), 0);
    CKWStr reason;
    SendLineAsHost(u"KWTARGETCTRL /Wait,10000", &reason);
    EXPECT_EQ(reason.Text(), u"Software break");
    QApplication::processEvents();
    CKWStr pc;
    SendLineAsHost(u"KWGetPC", &pc);
    EXPECT_EQ(pc.Text(), address);
    view->Reload();
    EXPECT_EQ(picture(), u"PCAndBreakMark");
    ASSERT_EQ(SendLineAsHost((u"KWEditor /GetMarks,\"" + main + u"\"").c_str(), &marks), 0);
    EXPECT_EQ(marks.Text(), u"119,PC\n119,BP");
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("disasm-on-the-board.png"))));
}

// The console studio reads the windows shown by command again at a stop, as the window does.
TEST(DebugWindowsInTheConsole, AStepReadsEachShownWindowOnce) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const std::string elf = targettest::BuildTiny(work.path().toStdString() + "/tiny");
    ASSERT_FALSE(elf.empty());
    QTemporaryDir runtime; // the studio's own sockets, apart from other studios under test
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const std::string log = work.path().toStdString() + "/mi.log";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("HOME", work.path());
    environment.insert("KW_TARGET_MI_LOG", QString::fromStdString(log));
    QProcess studio;
    studio.setProcessEnvironment(environment);
    studio.start(QString::fromStdString(ProgramFolder() + "/kwstudio"), {"--console"});
    ASSERT_TRUE(studio.waitForStarted());
    struct Ender { // the studio ends with the test, by its id when it does not exit
        QProcess& studio;
        ~Ender() {
            if (studio.state() == QProcess::NotRunning)
                return;
            studio.write("KWTARGETCTRL /Disconnect\nKWExit\n");
            if (!studio.waitForFinished(10000)) {
                ::kill(pid_t(studio.processId()), SIGKILL);
                studio.waitForFinished(5000);
            }
        }
    } ender{studio};
    std::string output;
    // Sends lines and reads the output until it holds expected (past what was read before).
    const auto send = [&](const std::string& lines, const std::string& expected) {
        const std::size_t from = output.size();
        studio.write(lines.c_str());
        const QDeadlineTimer deadline(30000);
        while (output.find(expected, from) == std::string::npos && !deadline.hasExpired() && studio.state() == QProcess::Running) {
            studio.waitForReadyRead(100);
            output += studio.readAllStandardOutput().toStdString();
        }
        return output.find(expected, from) != std::string::npos;
    };
    const auto settle = [&] {
        for (int i = 0; i < 5; ++i) {
            studio.waitForReadyRead(100);
            output += studio.readAllStandardOutput().toStdString();
        }
    };
    ASSERT_TRUE(send("KWTARGETCTRL /Connect,\"" + elf + "\"\nKWTARGETCTRL /Go,main\nKWTARGETCTRL /Wait,10000\n", "Temporary break"))
        << output << studio.readAllStandardError().toStdString();
    ASSERT_TRUE(send("KWShowMemWin /New\nKWShowMemWin /New\n", "MemWin2")) << output;
    ASSERT_TRUE(send("KWGui /ShowView,RegWin\nKWTARGETCTRL /Status\n", "Stopped,")) << output;
    settle();
    std::ofstream(log, std::ios::trunc);

    ASSERT_TRUE(send("KWTARGETCTRL /StepOver\n", "Step break")) << output;
    settle();
    std::vector<std::string> lines;
    std::string all;
    std::ifstream file(log);
    for (std::string line; std::getline(file, line);) {
        line = line.substr(std::min(line.size(), line.find_first_not_of("0123456789")));
        lines.push_back(line);
        all += line + "\n";
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("-data-read-memory-bytes "); }), 2)
        << all;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "-data-list-register-values x"), 1) << all;
}

} // namespace
