// The watch and local windows of the studio over the target on the board, with the watch program:
// items added from the command line, the tree as WInfo /GetText lays it out, a value typed into a cell
// (every item of that variable shows it), values while the program runs, the local window's innermost
// frame, and what a step costs GDB through the windows' own refresh.
#include "StudioWindowFixture.h"
#include "TargetFixture.h"

#include "debugwin/listtree/ListTreeSocket.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "debugwin/watch/WatchCtrl.h"
#include "support/Screenshots.h"
#include "support/WatchProgram.h"

#include "core/KWUnicode.h"

#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

class WatchWindowsOnTheBoard : public MainFrame {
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
    static void Settle(int ms) { Within(ms, [] { return false; }); }
    static CWatchCtrl* Window(const char16_t* name) {
        return dynamic_cast<CWatchCtrl*>(CListTreeSocket::Instance()->Window(name));
    }
    std::u16string Line(const std::u16string& line) {
        CKWStr result;
        const int32_t code = SendLineAsHost(line.c_str(), &result);
        return code < 0 ? u"(" + Utf8ToUtf16(std::to_string(code)) + u") " + result.Text() : result.Text();
    }
    // Stops at the line through a breakpoint set there and cleared after.
    void StopAt(int line) {
        ASSERT_NE(Line(u"BP main.c:" + Utf8ToUtf16(std::to_string(line))).substr(0, 1), u"(");
        ASSERT_EQ(Line(u"KWTARGETCTRL /Go"), u"");
        ASSERT_EQ(Line(u"KWTARGETCTRL /Wait,10000"), u"Software break");
        ASSERT_EQ(Line(u"BC *"), u"");
        QApplication::processEvents();
    }
    // The watch program in a trusted project, connected and stopped in the loop.
    void ConnectAtLoop() {
        const QString folder = QDir::homePath() + QStringLiteral("/Watch");
        const std::string elf = targettest::BuildTiny(folder.toStdString(), watchprogram::Source().c_str());
        ASSERT_FALSE(elf.empty());
        const std::u16string path = folder.toStdU16String();
        ASSERT_EQ(Line(u"KWProject /Create,/Template=Empty,Watch,/Path=" + path + u",/Series=KM32"), u"");
        ASSERT_EQ(Line(u"KWProject /Trust," + path), u"");
        ASSERT_EQ(Line(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
        StopAt(watchprogram::kLoopLine);
    }
    // The MI commands logged since the last call that start with start, the log emptied.
    std::vector<std::string> Logged(const std::string& start = "-var-") {
        std::vector<std::string> lines;
        std::ifstream file(log);
        for (std::string line; std::getline(file, line);) {
            const std::size_t begin = line.find_first_not_of("0123456789");
            if (begin != std::string::npos && line.compare(begin, start.size(), start) == 0)
                lines.push_back(line.substr(begin));
        }
        std::ofstream(log, std::ios::trunc);
        return lines;
    }
    static KWLTNode* Top(CWatchCtrl& window, const char16_t* symbol) {
        for (const auto& top : window.Roots())
            if (top->texts[0].View() == symbol)
                return top.get();
        return nullptr;
    }

    std::string log;
};

TEST_F(WatchWindowsOnTheBoard, ItemsValuesAndEditsShowInTheWatchWindow) {
    ConnectAtLoop();
    ASSERT_EQ(Line(u"W? nested"), u"0");
    CWatchCtrl* watch = Window(u"WatchWin");
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(Within(5000, [&] { return watch->Shown() && watch->Roots().size() == 1; })) << "ADD opens the window";
    for (const char16_t* line : {u"W? bad", u"W? ticks_ms", u"W? depth::local", u"W? ticks_ms",
                                 u"KWShowWatchSetWindow /Expr=file_static,/File=main.c"})
        EXPECT_NE(Line(line).substr(0, 1), u"(") << Utf16ToUtf8(line);
    ASSERT_TRUE(Within(5000, [&] { return watch->Roots().size() == 6; }));

    KWLTNode* nested = Top(*watch, u"nested");
    KWLTNode* bad = Top(*watch, u"bad");
    ASSERT_TRUE(nested != nullptr && bad != nullptr);
    watch->Expand(*nested);
    watch->Expand(*bad);
    Settle(100);
    EXPECT_EQ(Line(u"WInfo /GetText"), u"nested  {...}\n"
                                       u"\tin  {...}\n"
                                       u"\ts = -3\n"
                                       u"\tnext  0x20000000 <nested>\n"
                                       u"bad  0xf0000000\n"
                                       u"\t*bad = ???\n"
                                       u"ticks_ms = 0\n"
                                       u"depth::local = ???\n"
                                       u"ticks_ms = 0\n"
                                       u"file_static = 21");
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("watch-window.png"))));

    // A value typed into a cell: a global and a file's static, read back; every item of the variable
    // shows the new value, not only the one typed into.
    const struct {
        const char16_t* symbol;
        const char16_t* typed;
        const char16_t* read;
    } edits[] = {{u"ticks_ms", u"1234", u"1234"}, {u"file_static", u"-5", u"-5"}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(Utf16ToUtf8(edit.symbol));
        KWLTNode* node = Top(*watch, edit.symbol);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(watch->EndEdit(*node, 1, CKWStr(edit.typed)));
        Settle(200);
        EXPECT_EQ(Line(u"KWINSPECT (" + std::u16string(edit.symbol) + u")"), edit.read);
        watch->Walk([&](KWLTNode& shown) {
            if (shown.texts[0].View() == edit.symbol)
                EXPECT_EQ(shown.texts[1].View(), edit.read);
        });
    }
    // A struct cannot be changed; the tree stays as it was.
    EXPECT_FALSE(watch->EndEdit(*Top(*watch, u"nested"), 1, CKWStr(u"1")));

    // Running: checked scalars follow the program, the local keeps its value grey; the stop updates all.
    ASSERT_EQ(Line(u"KWSETWATCH /CHECKOFF," + Utf8ToUtf16(std::to_string(Top(*watch, u"file_static")->key))), u"");
    ASSERT_EQ(Line(u"KWTARGETCTRL /Go"), u"");
    std::vector<CKWStr> seen;
    ASSERT_TRUE(Within(8000, [&] {
        const KWLTNode* ticks = Top(*watch, u"ticks_ms");
        if (ticks != nullptr && (seen.empty() || seen.back() != ticks->texts[1]))
            seen.push_back(ticks->texts[1]);
        return seen.size() >= 3;
    })) << "the checked global changes tick by tick";
    EXPECT_TRUE(Top(*watch, u"depth::local")->grey);
    EXPECT_EQ(Top(*watch, u"file_static")->texts[1].View(), u"-5");
    EXPECT_EQ(watch->EndEdit(*Top(*watch, u"ticks_ms"), 1, CKWStr(u"1")), false) << "refused while running";
    ASSERT_EQ(Line(u"KWTARGETCTRL /Stop"), u"Break by user");
    Settle(300);
    EXPECT_FALSE(Top(*watch, u"depth::local")->grey);
    EXPECT_EQ(Top(*watch, u"ticks_ms")->texts[1].Text(), Line(u"KWINSPECT (ticks_ms)"));
}

// Disabled: it does not end yet (it hangs after the first line; where is not found yet).
TEST_F(WatchWindowsOnTheBoard, DISABLED_TheLocalWindowShowsTheInnermostFrameAndAStepCostsLittle) {
    ConnectAtLoop();
    for (const char16_t* line : {u"W? ticks_ms", u"W? nested", u"W? fval", u"W? byte"})
        ASSERT_NE(Line(line).substr(0, 1), u"(");
    CWatchCtrl* watch = Window(u"WatchWin");
    ASSERT_NE(watch, nullptr);
    ASSERT_EQ(Line(u"KWShowListTreeView LocalWin"), u"");
    CWatchCtrl* local = Window(u"LocalWin");
    ASSERT_NE(local, nullptr);
    ASSERT_TRUE(Within(5000, [&] { return watch->Roots().size() == 4; }));

    // What a step costs with 4 items, then with 24: one update for the watch window either way, at most
    // two commands for the local window.
    for (int items : {4, 24}) {
        SCOPED_TRACE(items);
        while (int(watch->Roots().size()) < items)
            ASSERT_NE(Line(u"W? big[" + Utf8ToUtf16(std::to_string(watch->Roots().size())) + u"]").substr(0, 1), u"(");
        ASSERT_TRUE(Within(5000, [&] { return int(watch->Roots().size()) == items; }));
        StopAt(watchprogram::kLoopLine); // every object made
        Settle(300);
        Logged();
        StopAt(watchprogram::kLoopLine);
        Settle(300);
        const std::vector<std::string> commands = Logged("-");
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "-var-update --all-values *"), 1);
        const auto costs = std::count_if(commands.begin(), commands.end(), [](const std::string& line) {
            return line.starts_with("-var-") || line.starts_with("-stack-list-variables");
        });
        EXPECT_LE(costs, 3) << "one update, and at most two for the local window";
    }

    // The innermost frame of depth: n is 0 there, and local 0.
    ASSERT_EQ(Line(u"KWTARGETCTRL /Reset"), u"");
    ASSERT_NE(Line(u"BP main.c:" + Utf8ToUtf16(std::to_string(watchprogram::kDepthBodyLine))).substr(0, 1), u"(");
    for (int n = 3; n >= 0; --n) {
        ASSERT_EQ(Line(u"KWTARGETCTRL /Go"), u"");
        ASSERT_EQ(Line(u"KWTARGETCTRL /Wait,10000"), u"Software break") << n;
    }
    ASSERT_EQ(Line(u"BC *"), u"");
    ASSERT_EQ(Line(u"KWTARGETCTRL /StepOver"), u"");
    Line(u"KWTARGETCTRL /Wait,5000");
    ASSERT_TRUE(Within(5000, [&] { return local->Roots().size() >= 2; }));
    EXPECT_EQ(Top(*local, u"n") != nullptr ? Top(*local, u"n")->texts[1].View() : u"", u"0");
    EXPECT_EQ(Top(*local, u"local") != nullptr ? Top(*local, u"local")->texts[1].View() : u"", u"0");
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("local-window.png"))));
}

} // namespace
