// A static list window's controller: lines added and cleared, scrolling within its limits, the view
// following added lines while it shows the last one, line look-ups outside the lines, copying, the
// newest lines kept under MaxLines, and its scripts (Init with $param, a script that does not compile
// named once with its place, a typed line to InputLine).
#include "support/HostFixture.h"

#include "core/KWUnicode.h"
#include "TestWindowDefinition.h"
#include "frameworks/StaticListControl.h"
#include "services/KWScriptEngine.h"

namespace {

class StaticList : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        table = KWTestWindowDefinition(u"OutWin").Table(u"ListViewTable", {{u"Init", u"$seen = \"init:\" . $param"}});
    }
    void TearDown() override {
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    std::unique_ptr<CStaticListControl> Control() {
        return std::make_unique<CStaticListControl>(CKWStr(u"OutWin"), kwguidef::FindWindow(u"OutWin"));
    }
    int32_t table = 0;
};

TEST_F(StaticList, ScrollingStaysWithinTheLines) {
    auto list = Control();
    for (int i = 0; i < 100; ++i)
        list->AddLine({CKWStr(i)});
    list->SetVisibleLines(20);
    list->ScrollBy(1000);
    EXPECT_EQ(list->Top(), 81); // one empty row below the last line
    EXPECT_EQ(list->VisibleLine(0)->content.Text(), u"81");
    list->ScrollBy(-1000);
    EXPECT_EQ(list->Top(), 0);
    list->ScrollTo(50, 0);
    EXPECT_EQ(list->Top(), 50);
    list->GoToFirstLine();
    EXPECT_EQ(list->Top(), 0);
    EXPECT_EQ(list->Line(-1), nullptr);
    EXPECT_EQ(list->Line(100), nullptr);
    EXPECT_TRUE(list->TextOf(-1).IsEmpty());
    EXPECT_TRUE(list->TextOf(100).IsEmpty());
}

// The lines on the page, from the top, joined by spaces; "-" for the empty rows below the last line.
std::u16string Page(const CStaticListControl& list) {
    std::u16string page;
    for (int32_t row = 0; row < list.VisibleLines(); ++row) {
        const KWListLine* line = list.VisibleLine(row);
        page += (row == 0 ? u"" : u" ") + (line != nullptr ? line->content.Text() : std::u16string(u"-"));
    }
    return page;
}

void AddNumbered(CStaticListControl& list, int from, int to) {
    for (int i = from; i < to; ++i)
        list.AddLine({CKWStr(i)});
}

TEST_F(StaticList, TheViewFollowsAddedLinesWhileItShowsTheLastLine) {
    auto list = Control();
    list->SetVisibleLines(4);
    AddNumbered(*list, 0, 2);
    EXPECT_EQ(Page(*list), u"0 1 - -");
    AddNumbered(*list, 2, 10);
    EXPECT_EQ(Page(*list), u"7 8 9 -");
    list->AddText(CKWStr(u"10\r\n11"));
    EXPECT_EQ(Page(*list), u"9 10 11 -");

    // Scrolled up, the view stays on its lines; back at the end it follows again.
    list->ScrollBy(-5);
    AddNumbered(*list, 12, 14);
    EXPECT_EQ(Page(*list), u"4 5 6 7");
    list->ScrollBy(1000);
    AddNumbered(*list, 14, 15);
    EXPECT_EQ(Page(*list), u"12 13 14 -");
    // One line up the last line is still on the page: it goes on following.
    list->ScrollBy(-1);
    EXPECT_EQ(Page(*list), u"11 12 13 14");
    AddNumbered(*list, 15, 16);
    EXPECT_EQ(Page(*list), u"13 14 15 -");
    list->GoToFirstLine();
    AddNumbered(*list, 16, 17);
    EXPECT_EQ(Page(*list), u"0 1 2 3");

    // A window made smaller or larger keeps the newest lines in view; clearing follows again.
    list->ScrollToLastLine();
    list->SetVisibleLines(2);
    EXPECT_EQ(Page(*list), u"16 -");
    list->SetVisibleLines(6);
    EXPECT_EQ(Page(*list), u"12 13 14 15 16 -");
    list->ScrollTo(3, 4);
    list->Clear();
    AddNumbered(*list, 0, 8);
    EXPECT_EQ(Page(*list), u"3 4 5 6 7 -");
    // A window hidden so far gets its size when shown: its lines came with the default page.
    auto hidden = Control();
    AddNumbered(*hidden, 0, 50);
    hidden->SetVisibleLines(3);
    EXPECT_EQ(Page(*hidden), u"48 49 -");
    // Grown while scrolled up, it shows no rows below the last line's page.
    hidden->ScrollBy(-10);
    hidden->SetVisibleLines(60);
    EXPECT_EQ(hidden->Top(), 0);
    AddNumbered(*hidden, 50, 70);
    EXPECT_EQ(hidden->VisibleLine(58)->content.Text(), u"69");
}

TEST_F(StaticList, UnderMaxLinesAViewScrolledUpKeepsItsLinesAsOldOnesGo) {
    KWTestWindowDefinition(u"TailWin").Table(u"ListViewTable", {{u"MaxLines", u"6"}});
    CStaticListControl list(CKWStr(u"TailWin"), kwguidef::FindWindow(u"TailWin"));
    list.SetVisibleLines(2);
    AddNumbered(list, 0, 6);
    list.ScrollBy(-3);
    EXPECT_EQ(Page(list), u"2 3");
    AddNumbered(list, 6, 8);
    EXPECT_EQ(Page(list), u"2 3");
    AddNumbered(list, 8, 12); // the lines it showed are gone: the oldest kept show
    EXPECT_EQ(Page(list), u"6 7");
    list.ScrollToLastLine();
    AddNumbered(list, 12, 100);
    EXPECT_EQ(Page(list), u"99 -");
}

TEST_F(StaticList, TextSplitsIntoLinesAndSelectedLinesCopy) {
    auto list = Control();
    list->AddText(CKWStr(u"first\r\nsecond\r\n\r\nfourth"));
    ASSERT_EQ(list->LineCount(), 4);
    EXPECT_TRUE(list->TextOf(2).IsEmpty());
    list->Select(0, true);
    list->Select(3, true);
    list->Select(7, true); // outside: nothing
    EXPECT_EQ(list->CopySelected().Text(), u"first\r\nfourth");
    list->Clear();
    EXPECT_EQ(list->LineCount(), 0);
    EXPECT_TRUE(list->CopySelected().IsEmpty());
}

TEST_F(StaticList, InitRunsWithItsParamAndABadScriptIsNamedOnce) {
    auto list = Control();
    list->RunInit(CKWStr(u"init"));
    EXPECT_EQ(list->Scope().GetVar(u"$seen").Text(), u"init:init");
    EXPECT_EQ(list->RunScript(CKWStr(u"$Command(\"KWStr /Name, Cancel\")"), u"test").Text(), u"Cancel");
    EXPECT_EQ(list->Scope().GetVar(u"$code").Text(), u"0");

    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(list->RunScript(CKWStr(u"$x = (1 +"), u"ColumnTable row 2 Click").IsEmpty());
    std::vector<std::u16string> logged;
    for (const auto& record : recorder->records)
        if (record.command == u"KWAddCmdLog")
            logged.push_back(record.arguments);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].starts_with(u"OutWin ColumnTable row 2 Click: ")) << Utf16ToUtf8(logged[0]);
}

TEST_F(StaticList, MaxLinesKeepsTheNewestLinesWhereverTheyCameFrom) {
    KWTestWindowDefinition(u"CapWin").Table(u"ListViewTable", {{u"MaxLines", u"3"}});
    CStaticListControl list(CKWStr(u"CapWin"), kwguidef::FindWindow(u"CapWin"));
    ASSERT_EQ(list.MaxLines(), 3);
    list.SetVisibleLines(2);
    for (int i = 0; i < 5; ++i)
        list.AddLine({CKWStr(i)});
    list.ScrollToLastLine();
    EXPECT_EQ(list.Top(), 2);
    list.AddText(CKWStr(u"5\r\n6")); // two more: the view at the end stays there as old lines go
    ASSERT_EQ(list.LineCount(), 3);
    EXPECT_EQ(list.Top(), 2);
    EXPECT_EQ(list.VisibleLine(0)->content.Text(), u"6");
    EXPECT_EQ(list.TextOf(0).Text(), u"4");
    EXPECT_EQ(list.TextOf(2).Text(), u"6");
    EXPECT_EQ(list.Lines().size(), 3u);
    list.Select(2, true);
    EXPECT_EQ(list.CopySelected().Text(), u"6");
    // Many more lines: still the newest three, in order.
    for (int i = 7; i < 10000; ++i)
        list.AddLine({CKWStr(i)});
    ASSERT_EQ(list.LineCount(), 3);
    EXPECT_EQ(list.TextOf(0).Text(), u"9997");
    EXPECT_EQ(list.TextOf(2).Text(), u"9999");
    list.Clear();
    list.AddLine({CKWStr(u"after")});
    EXPECT_EQ(list.LineCount(), 1);
    EXPECT_EQ(list.TextOf(0).Text(), u"after");

    // Without MaxLines nothing is dropped.
    auto unlimited = Control();
    for (int i = 0; i < 500; ++i)
        unlimited->AddLine({CKWStr(i)});
    EXPECT_EQ(unlimited->LineCount(), 500);
}

TEST_F(StaticList, ATypedLineRunsInputLineWithItsText) {
    EXPECT_FALSE(Control()->HasInputLine());
    KWTestWindowDefinition(u"InWin").Table(u"ListViewTable", {{u"InputLine", u"$typed = \"[\" . $param . \"]\""}});
    CStaticListControl list(CKWStr(u"InWin"), kwguidef::FindWindow(u"InWin"));
    ASSERT_TRUE(list.HasInputLine());
    list.LineTyped(CKWStr(u"a \"quoted\", text"));
    EXPECT_EQ(list.Scope().GetVar(u"$typed").Text(), u"[a \"quoted\", text]");
}

} // namespace
