// A dynamic list window's controller against a data source the test serves: pages fetched as the view
// moves (back past the first cached line with "/prev"), the end of the data, a scroll script that moves
// the view itself over a million lines reading only a few pages, and LineInfo that is wrong.
#include "support/HostFixture.h"

#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "frameworks/DynamicListControl.h"
#include "TestWindowDefinition.h"
#include "services/KWScriptEngine.h"

#include <functional>
#include <map>

namespace {

class DynamicList : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog", u"KWTestSource", u"KWTestBroken", u"KWTestMarks", u"KWStatusBar"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        table = KWTestWindowDefinition(u"DataWin").Table(
            u"ListViewTable", {{u"DefaulLineID", u"0"}, {u"GetLine", u"$Command(\"KWTestSource \" . $line . \",\" . $count . \",\" . $forward)"}});
        // The source: lines 0 .. total-1, line i with index i; a fetch starts at the line named (back:
        // ends there).
        recorder->OnRequest(u"KWTestSource", [this](const char16_t* arguments, CKWStr&) {
            const CKWTokenList words(arguments, 0, u',');
            const int64_t line = ParseWholeNumber(words.GetToken(0), 10, 0);
            const int64_t count = ParseWholeNumber(words.GetToken(1), 10, 0);
            const bool back = std::u16string_view(words.GetToken(2)) == u"/prev";
            int64_t first = back ? line - count + 1 : line;
            int64_t last = back ? line : line + count - 1;
            first = std::max<int64_t>(first, firstLine);
            last = std::min<int64_t>(last, total - 1);
            largestFetch = std::max(largestFetch, count);
            const int32_t info = control->LineInfoKey();
            int32_t delivered = 0;
            if (duringFetch)
                duringFetch();
            for (int64_t i = first; i <= last; ++i, ++delivered) {
                const std::u16string number = Utf8ToUtf16(std::to_string(i));
                const auto own = contents.find(i);
                db.AddValue(info, u"Type", u"Data");
                db.AddValue(info, u"status", u"");
                db.AddValue(info, u"Content", own != contents.end() ? own->second.c_str() : (u"line " + number).c_str());
                db.AddValue(info, u"Index", number.c_str());
                db.AddValue(info, u"SubIndex", (u"s" + number).c_str());
            }
            linesRead += delivered;
            db.SetInt(info, u"Count", delivered);
            if (tellTotal)
                db.SetInt(info, u"Total", int32_t(total));
            return 0;
        });
    }
    void TearDown() override {
        control.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    void Make() {
        control = std::make_unique<CDynamicListControl>(CKWStr(u"DataWin"), kwguidef::FindWindow(u"DataWin"));
        control->SetVisibleLines(20);
    }
    std::vector<std::u16string> Sources() {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWTestSource")
                lines.push_back(record.arguments);
        recorder->records.clear();
        return lines;
    }

    int32_t table = 0;
    std::u16string brokenCount;
    int64_t total = 100;
    int64_t firstLine = 0; // the data's first index
    bool tellTotal = true;
    int64_t linesRead = 0;
    int64_t largestFetch = 0;
    std::map<int64_t, std::u16string> contents; // lines whose content is not "line <n>"
    std::function<void()> duringFetch;          // what happens while GetLine waits for the source
    std::unique_ptr<CDynamicListControl> control;
};

TEST_F(DynamicList, PagesComeAsTheViewMoves) {
    Make();
    control->GoToFirstLine();
    EXPECT_EQ(Sources(), (std::vector<std::u16string>{u"0,20,"}));
    EXPECT_EQ(control->TextOf(19).Text(), u"line 19");
    control->ScrollBy(20);
    EXPECT_EQ(Sources(), (std::vector<std::u16string>{u"19,21,"})); // from the boundary line, one more
    EXPECT_EQ(control->Top(), 20);
    EXPECT_EQ(control->VisibleLine(0)->content.Text(), u"line 20");
    EXPECT_EQ(control->Line(19), nullptr); // only the lines in view are kept
    control->ScrollBy(-30);
    EXPECT_EQ(Sources(), (std::vector<std::u16string>{u"20,21,/prev"}));
    EXPECT_EQ(control->Top(), 0);
    EXPECT_EQ(control->TextOf(0).Text(), u"line 0");
    control->ScrollBy(1000);
    EXPECT_EQ(control->Top(), 80); // the data ended: the last page shows
    EXPECT_EQ(control->TextOf(99).Text(), u"line 99");
    EXPECT_TRUE(control->TextOf(100).IsEmpty());
    EXPECT_TRUE(control->TextOf(-1).IsEmpty());
    EXPECT_EQ(control->LineCount(), 100);
    Sources();
    control->ScrollBy(5); // at the end: nothing is asked
    EXPECT_TRUE(Sources().empty());
}

// Going back past where the data starts shows its first line at the top; a refresh asks again for the
// top line by its whole address; a long jump without a scroll script walks in bounded steps.
TEST_F(DynamicList, JumpsAndRefreshesAskForTheRightLines) {
    db.SetValue(table, u"GetLine", u"$Command(\"KWTestSource \" . $line . \",\" . $count . \",\" . $forward . \",\" . $lineType . \",\" . $subIndex)");
    firstLine = 5;
    tellTotal = false;
    Make();
    control->SetTopLine(CKWStr(u"10"), 10);
    EXPECT_EQ(control->TextOf(10).Text(), u"line 10");
    control->ScrollBy(-8);
    EXPECT_EQ(control->Top(), 0);
    EXPECT_EQ(control->TextOf(0).Text(), u"line 5");
    control->ScrollBy(3);
    Sources();
    control->Refresh();
    EXPECT_EQ(Sources(), (std::vector<std::u16string>{u"8,20,,Data,s8"}));

    total = 1000000;
    firstLine = 0;
    control->SetTopLine(CKWStr(u"0"), 0);
    largestFetch = 0;
    control->ScrollTo(20000, 5);
    EXPECT_EQ(control->VisibleLine(0)->content.Text(), u"line 20000");
    EXPECT_LE(largestFetch, 1025);

    // A selected line stays selected over the pages; other data at its address is not it.
    control->Select(20000, true);
    control->ScrollBy(40);
    control->ScrollBy(-40);
    EXPECT_TRUE(control->VisibleLine(0)->selected);
    EXPECT_EQ(control->CopySelected().Text(), u"line 20000");
    control->SetTopLine(CKWStr(u"0"), 0); // a script shows other data
    EXPECT_FALSE(control->HasSelection());
}

// The window's scroll script moves the view itself: a million lines cost the pages shown.
TEST_F(DynamicList, AScrollScriptReadsOnlyThePagesShown) {
    total = 1000000;
    db.SetValue(table, u"scroll",
                u"if ($offset == \"true\") { $top = $top + $scrollPos } else { $top = $scrollPos }\n"
                u"if ($top < 0) { $top = 0 }\n$SetTopLine($top)");
    Make();
    control->GoToFirstLine();
    control->ScrollTo(500000, 0);
    EXPECT_EQ(control->Top(), 500000);
    EXPECT_EQ(control->VisibleLine(0)->content.Text(), u"line 500000");
    for (int page = 0; page < 10; ++page)
        control->ScrollBy(20);
    EXPECT_EQ(control->Top(), 500200);
    EXPECT_EQ(control->VisibleLine(19)->content.Text(), u"line 500219");
    EXPECT_EQ(control->LineCount(), 1000000);
    EXPECT_EQ(control->Fetches(), 12);
    EXPECT_LE(linesRead, 12 * 21);
}

// Ctrl+End without a scroll script walks a bounded stretch per press: far data costs a few dozen
// fetches each time, the status bar says the end lies farther, and pressing on reaches it.
TEST_F(DynamicList, CtrlEndWithoutAScrollScriptWalksABoundedStretch) {
    total = 150000;
    Make();
    control->GoToFirstLine();
    const auto told = [&] {
        return std::count_if(recorder->records.begin(), recorder->records.end(),
                             [](const auto& record) { return record.command == u"KWStatusBar"; });
    };
    int32_t fetches = control->Fetches();
    control->ScrollToLastLine();
    EXPECT_LE(control->Fetches() - fetches, 64);
    EXPECT_GT(control->Top(), 0);
    EXPECT_EQ(control->VisibleLine(0)->content.Text(), u"line " + CKWStr(control->Top()).Text());
    ASSERT_EQ(told(), 1);
    EXPECT_TRUE(recorder->records.back().arguments.starts_with(u"/Information,"));
    for (int press = 0; press < 4 && control->Top() < total - 20; ++press) {
        fetches = control->Fetches();
        control->ScrollToLastLine();
        EXPECT_LE(control->Fetches() - fetches, 64);
    }
    EXPECT_EQ(control->Top(), total - 20);
    EXPECT_EQ(control->TextOf(int32_t(total - 1)).Text(), u"line 149999");
    EXPECT_EQ(told(), 2); // the press that reached the end said nothing
}

TEST_F(DynamicList, WrongLineInfoIsNamedAndTakesWhatIsThere) {
    db.SetValue(table, u"GetLine", u"$Command(\"KWTestBroken \" . $count)");
    Make();
    recorder->OnRequest(u"KWTestBroken", [this](const char16_t*, CKWStr&) {
        const int32_t info = control->LineInfoKey();
        db.SetValue(info, u"Count", brokenCount.c_str());
        db.AddValue(info, u"Content", u"only one");
        return 0;
    });
    brokenCount = u"5";
    control->GoToFirstLine();
    EXPECT_EQ(control->TextOf(0).Text(), u"only one");
    EXPECT_EQ(control->Line(1), nullptr);
    brokenCount = u"many";
    control->GoToFirstLine(); // at the first line already: nothing is fetched
    EXPECT_EQ(control->TextOf(0).Text(), u"only one");
    control->Refresh();
    EXPECT_EQ(control->Line(0), nullptr);
    std::vector<std::u16string> logged;
    for (const auto& record : recorder->records)
        if (record.command == u"KWAddCmdLog")
            logged.push_back(record.arguments);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_TRUE(logged[0].starts_with(u"DataWin GetLine: LineInfo holds fewer lines")) << Utf16ToUtf8(logged[0]);
    EXPECT_TRUE(logged[1].starts_with(u"DataWin GetLine: the Count of LineInfo is no number"));
}

// After a stop the page is fetched again comparing: DataComp sees each changed line's index, content
// before and after, and its ranges reach the line; lines keep them while they scroll away and back, and
// lose them once their content changes without a comparison.
TEST_F(DynamicList, AComparingRefetchMarksWhatDataCompSays) {
    db.SetValue(table, u"DataComp", u"$seen = $seen . $CompIndex . \":\" . $BackUpStr . \">\" . $Content . \";\"\nreturn \"5,1;x;7,2\"");
    Make();
    control->GoToFirstLine();
    control->RefreshComparing(); // nothing changed: DataComp does not run
    EXPECT_TRUE(control->Scope().GetVar(u"$seen").IsEmpty());
    EXPECT_EQ(control->Line(4)->previous, CKWStr(u"line 4"));
    contents[3] = u"line 3 new";
    control->RunScript(CKWStr(u"$RefreshWin(\"compare\")"), u"test"); // as a window's TargetStop does
    EXPECT_EQ(control->Scope().GetVar(u"$seen").Text(), u"3:line 3>line 3 new;");
    const std::vector<KWTextRange> judged{{5, 1}, {7, 2}};
    EXPECT_EQ(control->Line(3)->changed, judged);
    EXPECT_EQ(control->Line(3)->previous, CKWStr(u"line 3"));
    EXPECT_TRUE(control->Line(2)->changed.empty());
    control->ScrollBy(40);
    EXPECT_EQ(control->Line(3), nullptr);
    control->ScrollBy(-40);
    EXPECT_EQ(control->Line(3)->changed, judged); // kept over the scroll
    control->Refresh();
    EXPECT_EQ(control->Line(3)->changed, judged); // and over a refetch that does not compare
    contents[3] = u"line 3 newer";
    control->Refresh();
    EXPECT_TRUE(control->Line(3)->changed.empty()); // changed since: the ranges no longer hold
    control->RefreshComparing();
    EXPECT_TRUE(control->Line(4)->changed.empty());
}

// Without DataComp, a true ChangeColor marks the characters that differ; a false one marks nothing.
TEST_F(DynamicList, ChangeColorMarksTheCharactersThatDiffer) {
    db.SetValue(table, u"ChangeColor", u"$colour == 1");
    Make();
    control->GoToFirstLine();
    const struct {
        const char16_t* colour;
        const char16_t* content;
        std::vector<KWTextRange> changed;
    } cases[] = {
        {u"1", u"lime 7x", {{2, 1}, {6, 1}}},
        {u"1", u"lime", {}}, // shorter: what is left is the same
        {u"1", u"LIME", {{0, 4}}},
        {u"0", u"line 7!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.content));
        control->Scope().SetVar(u"$colour", c.colour);
        contents[7] = c.content;
        control->RefreshComparing();
        EXPECT_EQ(control->Line(7)->changed, c.changed);
    }
}

// Marks of a fetched line come from its LineInfo, badly written parts left out.
TEST_F(DynamicList, MarksComeWithTheirLines) {
    db.SetValue(table, u"GetLine", u"$Command(\"KWTestMarks\")");
    recorder->OnRequest(u"KWTestMarks", [this](const char16_t*, CKWStr&) {
        const int32_t info = control->LineInfoKey();
        for (const char16_t* marks : {u"0,4;bad;6,1", u"", u"-1,2;3,0;2,99"}) {
            db.AddValue(info, u"Content", u"line");
            db.AddValue(info, u"Index", marks);
            db.AddValue(info, u"Marks", marks);
        }
        db.AddValue(info, u"Content", u"no marks");
        db.SetInt(info, u"Count", 4);
        return 0;
    });
    Make();
    control->GoToFirstLine();
    EXPECT_EQ(control->Line(0)->marks, (std::vector<KWTextRange>{{0, 4}, {6, 1}}));
    EXPECT_TRUE(control->Line(1)->marks.empty());
    EXPECT_EQ(control->Line(2)->marks, (std::vector<KWTextRange>{{2, 99}}));
    EXPECT_TRUE(control->Line(3)->marks.empty());
}

// While GetLine waits for its source the window is updating for anything else that runs: a refresh
// asked then runs once the fetch has ended, not inside it; GetLine itself sees no update under way.
TEST_F(DynamicList, ARefreshAskedDuringAFetchWaitsForIt) {
    Make();
    control->Scope().SetCallBack(
        u"$TestUpdating", [](void* object, const KWScriptCall*, CKWStr* result) {
            *result = CKWStr(static_cast<CDynamicListControl*>(object)->Updating() ? u"yes" : u"no");
            return int32_t(1);
        },
        control.get());
    control->GoToFirstLine();
    EXPECT_FALSE(control->Updating());
    std::vector<bool> seen;
    duringFetch = [&] {
        seen.push_back(control->Updating());
        if (seen.size() == 1) // a timer's script, pumped while the source works
            control->RunScript(CKWStr(u"$timer = $TestUpdating()\n$RefreshWin()"), u"test");
    };
    const int32_t before = control->Fetches();
    control->Refresh();
    EXPECT_EQ(control->Scope().GetVar(u"$timer").Text(), u"yes");
    EXPECT_EQ(seen, (std::vector<bool>{false, false})); // the refresh, then the one asked during it
    EXPECT_EQ(control->Fetches() - before, 2);
    EXPECT_FALSE(control->Updating());
    EXPECT_EQ(control->TextOf(0).Text(), u"line 0");
}

} // namespace
