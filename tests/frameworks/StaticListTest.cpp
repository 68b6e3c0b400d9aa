// A static list window's controller: lines added and cleared, scrolling within its limits, line look-ups
// outside the lines, copying, the newest lines kept under MaxLines, and its scripts (Init with $param,
// a script that does not compile named once with its place, a typed line to InputLine).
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
    list.AddText(CKWStr(u"5\r\n6")); // two more: the top moves with the lines it showed
    ASSERT_EQ(list.LineCount(), 3);
    EXPECT_EQ(list.Top(), 0);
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
