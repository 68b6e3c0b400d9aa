// The sample window DBKeyWin of the installation: a key's sub-keys, set by its command (which answers
// their number), shown a page at a time; over a million sub-keys, showing, dragging to the middle and
// paging ten times read only the pages shown.
#include "support/HostFixture.h"

#include "frameworks/DynamicListControl.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ListSocket.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"

namespace {

class SampleWindow : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        CKWStr why;
        ASSERT_TRUE(kwguidef::LoadFile(InstallFolder() += u"conf/ListWindows.xml", why)) << why.ToUtf8();
        sock = std::make_unique<CListSocket>();
        sock->Attach();
        ASSERT_EQ(sock->CreateWindows(), 1);
        window = dynamic_cast<CDynamicListControl*>(sock->Window(u"DBKeyWin"));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        sock.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    std::unique_ptr<CListSocket> sock;
    CDynamicListControl* window = nullptr;
};

TEST_F(SampleWindow, AMillionSubKeysCostThePagesShown) {
    const int32_t big = db.GetKeyId(u"\\DB_CurWS\\Big", true);
    for (int i = 0; i < 1000000; ++i)
        db.SetValue(db.AddKey(big, u"K"), u"N", CKWStr(i).c_str());
    EXPECT_EQ(Run(u"KWDBKeyWinSetKey \\DB_CurWS\\Big").text, u"1000000");
    window->SetVisibleLines(20);
    ASSERT_TRUE(sock->Show(u"DBKeyWin"));
    const int32_t shown = window->Fetches();
    window->ScrollTo(500000, 5);
    for (int page = 0; page < 10; ++page)
        window->ScrollBy(20);
    EXPECT_EQ(window->Top(), 500200);
    EXPECT_EQ(window->VisibleLine(0)->content.Text(), u"K\t500200");
    EXPECT_EQ(window->LineCount(), 1000000);
    EXPECT_EQ(window->Fetches() - shown, 11);
}

} // namespace
