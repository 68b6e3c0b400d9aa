// The local window's control: at a stop it has the component list the innermost frame anew and shows
// it, keeping open what still stands there; it reacts only while shown, except to a reset and to the
// project's close, which empty it; it has no check boxes.
#include "WatchWindowFixture.h"

#include "debugwin/listtree/ListTreeModel.h"

namespace {

class LocalWindow : public WatchWindowFixture {
protected:
    void SetUp() override {
        WatchWindowFixture::SetUp();
        local = std::make_unique<CLocalWinCtrl>();
        local->SetShown(true);
    }
    void TearDown() override {
        local.reset();
        WatchWindowFixture::TearDown();
    }
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const auto& node : local->Roots())
            names.push_back(node->texts[0].Text());
        return names;
    }
    std::unique_ptr<CLocalWinCtrl> local;
};

TEST_F(LocalWindow, AStopShowsTheInnermostFrameAnew) {
    local->Receive(u"KWNotifyTargetReset", u""); // shown at a stop, it listed the frame
    recorder->records.clear();
    local->Create();
    EXPECT_EQ(Sent(u"KWSETLOCALWINMODE").size(), 5u);
    local->Receive(u"KWNotifyTargetStop", u"");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"n", u"local"}));
    EXPECT_EQ(Texts(*local->Roots()[0]), u"n|5|");
    EXPECT_FALSE(local->Roots()[0]->check);
    EXPECT_TRUE(Sent(u"KWSETWATCH").empty());
    // Listed first, then each top item fetched in one batch.
    EXPECT_EQ(Requests({u"KWGETLOCALWIN_DB", u"KWRAMMON"}).front(), u"KWGETLOCALWIN_DB");
    EXPECT_EQ(Requests({u"KWGETLOCALWIN_DB", u"KWRAMMON"}).size(), 5u);

    // Another frame: its locals; a structure open before stays open where the same name stands.
    locals = {u"nested", u"n"};
    local->Receive(u"KWNotifyTargetStop", u"");
    local->Expand(*local->Roots()[0]);
    ticks = 11;
    local->Receive(u"KWNotifyTargetStop", u"");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"nested", u"n"}));
    EXPECT_TRUE(local->Roots()[0]->expanded);
    EXPECT_EQ(local->Roots()[0]->children.size(), 3u);
    EXPECT_EQ(Texts(*local->Roots()[1]), u"n|11|");
}

TEST_F(LocalWindow, ReactsWhileShownAndEmptiesAtAResetOrCloseAlways) {
    struct Case {
        const char16_t* notification;
        bool shown;
        std::size_t requests; // to the component
        std::size_t nodesAfter;
        const char16_t* argument = u"ADD,0";
    };
    const Case cases[] = {
        {u"KWNotifyTargetStop", false, 0, 2},        {u"KWNotifyChangeMem", false, 0, 2},
        {u"KWNotifyChangeMem", true, 5, 2},          {u"KWNotifyTargetReset", false, 0, 0},
        {u"KWNotifySaveDebugSetting", false, 0, 0},  {u"KWNotifyTargetRun", true, 0, 2},
        {u"KWNotifyChangeWatchList", true, 0, 2},    {u"KWNotifyLoadDebugSetting", true, 0, 2},
        {u"KWNotifyChangeMode", true, 0, 2, u"debug"},
        {u"KWNotifyChangeMode", false, 0, 0, u"design"}, // a disconnect: the frame is gone
    };
    for (const Case& c : cases) {
        local->SetShown(true);
        local->Receive(u"KWNotifyTargetStop", u"");
        recorder->records.clear();
        local->SetShown(c.shown);
        local->Receive(c.notification, c.argument);
        EXPECT_EQ(Requests({u"KWGETLOCALWIN_DB", u"KWRAMMON", u"KWGETBIOSSTATUS", u"KWSETWATCH"}).size(), c.requests)
            << CKWStr(c.notification).ToUtf8();
        EXPECT_EQ(local->Roots().size(), c.nodesAfter) << CKWStr(c.notification).ToUtf8();
    }
    EXPECT_EQ(showRequests, 0);
}

// The local window keeps no comments: its Comment cells take no typing.
TEST_F(LocalWindow, OnlyTheValueColumnTakesTyping) {
    local->Receive(u"KWNotifyTargetStop", u"");
    CListTreeModel& model = local->Model();
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("a note"), Qt::EditRole));
    EXPECT_TRUE(Sent(u"KWSETWATCH").empty());
}

// Stops pass while the window is hidden: coming into sight it lists the frame the target stands in,
// but not while the target runs.
TEST_F(LocalWindow, ComingIntoSightAtAStopListsTheFrame) {
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"n", u"local"}));
    local->SetShown(false);
    locals = {u"nested", u"n"}; // the target stopped in another function meanwhile
    local->Receive(u"KWNotifyTargetStop", u"");
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"n", u"local"}));
    local->SetShown(true);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"nested", u"n"}));

    local->SetShown(false);
    running = true;
    recorder->records.clear();
    local->SetShown(true);
    EXPECT_TRUE(Requests({u"KWGETLOCALWIN_DB"}).empty());
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"nested", u"n"}));
}

} // namespace
