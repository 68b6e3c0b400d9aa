// A static list window's controller: lines added and cleared, scrolling within its limits, line look-ups
// outside the lines, copying, and its scripts (Init with $param, a script that does not compile named
// once with its place).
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

} // namespace
