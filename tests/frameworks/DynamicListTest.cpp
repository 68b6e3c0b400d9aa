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

namespace {

class DynamicList : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog", u"KWTestSource", u"KWTestBroken", u"KWStatusBar"}; }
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
            for (int64_t i = first; i <= last; ++i, ++delivered) {
                const std::u16string number = Utf8ToUtf16(std::to_string(i));
                db.AddValue(info, u"Type", u"Data");
                db.AddValue(info, u"status", u"");
                db.AddValue(info, u"Content", (u"line " + number).c_str());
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

} // namespace
