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
#include "support/ScriptedPrompt.h"
#include "support/WatchProgram.h"

#include "core/KWUnicode.h"
#include "services/KWStrDic.h"

#include <QDeadlineTimer>
#include <QDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

class WatchWindowsOnTheBoard : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        miLog = std::make_unique<targettest::CMiLog>(QDir::homePath().toStdString() + "/mi.log");
        // A refusal's message box is answered and kept, not left waiting for a click.
        auto prompt = std::make_unique<CScriptedPrompt>();
        boxes = prompt->script;
        SetKWPrompt(std::move(prompt));
        frontEnd.Frame()->resize(1100, 760);
    }
    void TearDown() override { SendLineAsHost(u"KWTARGETCTRL /Disconnect"); }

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
    // The watch program in a trusted project, connected and stopped in the loop. The project's folder is
    // the test's own: tests run in one process share the home folder, and a second project made over
    // the first would ask first.
    void ConnectAtLoop() {
        const QString folder =
            QDir::homePath() + u'/' + QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
        const std::string elf = targettest::BuildTiny(folder.toStdString(), watchprogram::Source().c_str());
        ASSERT_FALSE(elf.empty());
        const std::u16string path = folder.toStdU16String();
        ASSERT_EQ(Line(u"KWProject /Create,/Template=Empty,Watch,/Path=" + path + u",/Series=KM32"), u"");
        ASSERT_EQ(Line(u"KWProject /Trust," + path), u"");
        ASSERT_EQ(Line(u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(elf) + u"\""), u"");
        StopAt(watchprogram::kLoopLine);
    }
    // Whether the last message box shown begins with the dictionary's text of name.
    bool ToldLast(const char16_t* name) const {
        return !boxes->boxes.empty() &&
               boxes->boxes.back().message.View().starts_with(CKWStrDic::Instance().Translate(name).View());
    }
    static KWLTNode* Top(CWatchCtrl& window, const char16_t* symbol) {
        for (const auto& top : window.Roots())
            if (top->texts[0].View() == symbol)
                return top.get();
        return nullptr;
    }

    std::unique_ptr<targettest::CMiLog> miLog;
    std::shared_ptr<CScriptedPrompt::Script> boxes;
};

TEST_F(WatchWindowsOnTheBoard, ItemsValuesAndEditsShowInTheWatchWindow) {
    ASSERT_NO_FATAL_FAILURE(ConnectAtLoop());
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
    // A comment typed into its cell shows beside the item.
    ASSERT_TRUE(watch->EndEdit(*nested, 2, CKWStr(u"the list's head")));
    Settle(100);
    EXPECT_EQ(Top(*watch, u"nested")->texts[2].View(), u"the list's head");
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
            if (shown.texts[0].View() == edit.symbol) {
                EXPECT_EQ(shown.texts[1].View(), edit.read);
            }
        });
    }
    // A struct cannot be changed: the user is told why, and the tree stays as it was.
    EXPECT_FALSE(watch->EndEdit(*Top(*watch, u"nested"), 1, CKWStr(u"1")));
    EXPECT_TRUE(ToldLast(u"Watch_Not_Editable"));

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
    EXPECT_TRUE(ToldLast(u"Watch_Target_Running"));
    ASSERT_EQ(Line(u"KWTARGETCTRL /Stop"), u"Break by user");
    Settle(300);
    EXPECT_FALSE(Top(*watch, u"depth::local")->grey);
    EXPECT_EQ(Top(*watch, u"ticks_ms")->texts[1].Text(), Line(u"KWINSPECT (ticks_ms)"));
}

TEST_F(WatchWindowsOnTheBoard, TheLocalWindowShowsTheInnermostFrameAndAStepCostsLittle) {
    ASSERT_NO_FATAL_FAILURE(ConnectAtLoop());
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
        // The window learns of each item when the application's loop runs: count what was added here.
        for (int added = int(watch->Roots().size()); added < items; ++added)
            ASSERT_NE(Line(u"W? big[" + Utf8ToUtf16(std::to_string(added)) + u"]").substr(0, 1), u"(");
        ASSERT_TRUE(Within(5000, [&] { return int(watch->Roots().size()) == items; }));
        StopAt(watchprogram::kLoopLine); // every object made
        Settle(300);
        miLog->Take();
        StopAt(watchprogram::kLoopLine);
        Settle(300);
        const std::vector<std::string> commands = miLog->Take();
        const auto sent = [&](std::string_view text) {
            return std::count_if(commands.begin(), commands.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        EXPECT_EQ(sent("-var-update --all-values *"), 1);
        EXPECT_LE(sent("-var-") + sent("-stack-list-"), 3) << "one update, and at most two for the local window";
    }

    // The local window shows the arguments and locals of the innermost frame only: depth's first call,
    // then, a step deeper, its second.
    const auto value = [&](const char16_t* symbol) {
        const KWLTNode* node = Top(*local, symbol);
        return node != nullptr ? node->texts[1].Text() : u"(missing)";
    };
    ASSERT_EQ(Line(u"KWTARGETCTRL /Reset"), u"");
    ASSERT_NE(Line(u"BP main.c:" + Utf8ToUtf16(std::to_string(watchprogram::kDepthBodyLine))).substr(0, 1), u"(");
    ASSERT_EQ(Line(u"KWTARGETCTRL /Go"), u"");
    ASSERT_EQ(Line(u"KWTARGETCTRL /Wait,10000"), u"Software break");
    ASSERT_EQ(Line(u"BC *"), u"");
    ASSERT_EQ(Line(u"KWTARGETCTRL /StepOver"), u"Step break");
    ASSERT_TRUE(Within(5000, [&] { return value(u"local") == u"6"; }));
    EXPECT_EQ(value(u"n"), u"3");
    EXPECT_EQ(local->Roots().size(), 2u) << "depth's own variables only";

    for (int step = 0; step < 2; ++step) // past the test, into the call
        ASSERT_EQ(Line(u"KWTARGETCTRL /StepIn"), u"Step break");
    ASSERT_EQ(Line(u"KWTARGETCTRL /StepOver"), u"Step break");
    ASSERT_TRUE(Within(5000, [&] { return value(u"local") == u"4"; }));
    EXPECT_EQ(value(u"n"), u"2");
    EXPECT_EQ(local->Roots().size(), 2u) << "nothing of the caller's frame";
    ASSERT_EQ(Line(u"KWShowListTreeView LocalWin"), u"");
    Settle(100);
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("local-window.png"))));
}

} // namespace
