// The watch window's control over a recorder standing in for the target component: the tree it builds
// from the item keys, its reactions to the notifications and the list's actions, the refresh (only
// checked items while the target runs, the pump every hundred nodes, nodes removed meanwhile), the
// real-time refresh on its timer, the view options, the expand state and where expanding stops, the
// display range and its pages, moves and check boxes.
#include "WatchWindowFixture.h"

#include "support/ManualEventLoop.h"

#include "debugwin/listtree/ListTreeModel.h"
#include "host/TimerCallbacks.h"
#include "services/KWCallbacks.h"
#include "services/KWEventLoop.h"
#include "services/KWStrDic.h"

#include <functional>

namespace {

using WatchWindow = WatchWindowFixture;

TEST_F(WatchWindow, BuildsATopNodePerItemKeyWithItsCheckBoxAndTexts) {
    const int32_t ticks = AddItem(u"ticks_ms", true);
    AddItem(u"nested", false);
    AddItem(u"nosuch");
    db.SetValue(ticks, u"Comment", u"ms since reset");
    watch->Rebuild();
    ASSERT_EQ(watch->Roots().size(), 3u);
    EXPECT_EQ(Texts(Top(0)), u"ticks_ms|5|ms since reset");
    EXPECT_EQ(Top(0).check, std::optional<bool>(true));
    EXPECT_EQ(Top(1).check, std::optional<bool>(false));
    EXPECT_EQ(Texts(Top(1)), u"nested|{...}|");
    EXPECT_EQ(Top(1).childCount, 3);
    EXPECT_EQ(Texts(Top(2)), u"nosuch|???|") << "the name as typed when the component names nothing";
    EXPECT_EQ(Sent(u"KWSETWATCH").size(), 3u);
    EXPECT_EQ(FetchesOf(ticks), (std::vector<std::u16string>{u""}));
    // The refresh is one batch, asked after the target's state.
    EXPECT_EQ(Requests({u"KWRAMMON", u"KWGETBIOSSTATUS"}),
              (std::vector<std::u16string>{u"KWRAMMON /CACHEON", u"KWGETBIOSSTATUS /RUN", u"KWRAMMON /CACHEOFF"}));

    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(watch->ColumnHeader(column),
                  CKWStrDic::Instance().Translate(std::array{u"Symbol", u"Value", u"Comment"}[std::size_t(column)]));
    EXPECT_EQ(watch->ColumnHeader(0), CKWStr(u"Symbol"));
}

// Values kept from the last stop while the target runs show grey, with the reason as the value's tip.
TEST_F(WatchWindow, ValuesNotReadLiveAreGreyWithTheirTip) {
    AddItem(u"ticks_ms", true);
    AddItem(u"local", true);
    watch->Rebuild();
    EXPECT_FALSE(Top(0).grey);
    EXPECT_FALSE(Top(1).grey);
    running = true;
    watch->RefreshAll();
    EXPECT_TRUE(watch->Running());
    EXPECT_FALSE(Top(0).grey);
    EXPECT_TRUE(Top(1).grey);
    EXPECT_EQ(watch->ToolTip(Top(1), 1), CKWStrDic::Instance().Translate(u"WatchWin_Not_Live"));
    EXPECT_FALSE(watch->ToolTip(Top(1), 1).IsEmpty());
    EXPECT_TRUE(watch->ToolTip(Top(1), 0).IsEmpty());
    EXPECT_TRUE(watch->ToolTip(Top(0), 1).IsEmpty());
}

// Nothing read yet (no target) shows "???", never an empty cell; once the target runs every value not
// read live is the last stop's and greys, the unchecked ones too though no tick fetches them.
TEST_F(WatchWindow, UnreadAndStaleValuesSaySo) {
    AddItem(u"ticks_ms", true);
    AddItem(u"nested", false);
    recorder->OnRequest(u"KWGETWATCHWIN_DB", [](const char16_t*, CKWStr& result) {
        result = u"Not connected.";
        return -10;
    });
    watch->Rebuild();
    EXPECT_EQ(Texts(Top(0)), u"ticks_ms|???|");
    recorder->OnRequest(u"KWGETWATCHWIN_DB", [this](const char16_t* arguments, CKWStr& result) { return Fetch(arguments, result); });
    watch->RefreshAll();
    EXPECT_EQ(Texts(Top(1)), u"nested|{...}|");
    EXPECT_FALSE(Top(1).grey);

    running = true;
    watch->Receive(u"KWNotifyTargetRun", u"");
    EXPECT_TRUE(Top(0).grey) << "not read live yet";
    EXPECT_TRUE(Top(1).grey);
    watch->RefreshAll(); // a tick: the checked scalar is read live, the unchecked struct is not fetched
    EXPECT_FALSE(Top(0).grey);
    EXPECT_TRUE(Top(1).grey);
    EXPECT_EQ(watch->ToolTip(Top(1), 1), CKWStrDic::Instance().Translate(u"WatchWin_Not_Live"));
    running = false;
    watch->Receive(u"KWNotifyTargetStop", u"");
    EXPECT_FALSE(Top(0).grey);
    EXPECT_FALSE(Top(1).grey);
}

TEST_F(WatchWindow, ListActionsChangeTheNodesAsTheListChanged) {
    const int32_t first = AddItem(u"ticks_ms");
    const int32_t second = AddItem(u"nested");
    watch->Rebuild();
    const auto keys = [&] {
        std::vector<int32_t> all;
        for (const auto& node : watch->Roots())
            all.push_back(node->key);
        return all;
    };

    const int32_t added = AddItem(u"big", false, 1);
    watch->Receive(u"KWNotifyChangeWatchList", u"ADD,1");
    EXPECT_EQ(keys(), (std::vector<int32_t>{first, added, second}));
    EXPECT_EQ(Top(1).check, std::optional<bool>(false));
    EXPECT_EQ(Texts(Top(1)), u"big|[10000]|") << "fetched at once";

    db.SetValue(first, u"Check", u"false");
    watch->Receive(u"KWNotifyChangeWatchList", u"CHANGE,0");
    EXPECT_EQ(Top(0).check, std::optional<bool>(false));
    EXPECT_TRUE(Top(0).changed);

    db.DeleteKey(added);
    watch->Receive(u"KWNotifyChangeWatchList", u"DEL,1");
    EXPECT_EQ(keys(), (std::vector<int32_t>{first, second}));
    watch->Receive(u"KWNotifyChangeWatchList", u"DEL,7"); // out of range: nothing
    EXPECT_EQ(keys(), (std::vector<int32_t>{first, second}));

    db.ExchangeKey(first, second);
    const uint32_t before = Top(0).serial;
    watch->Receive(u"KWNotifyChangeWatchList", u"LOAD");
    EXPECT_EQ(keys(), (std::vector<int32_t>{second, first}));
    EXPECT_NE(Top(0).serial, before);

    watch->Receive(u"KWNotifyChangeWatchList", u"CLEAR");
    EXPECT_TRUE(watch->Roots().empty());
    EXPECT_EQ(showRequests, 0);
}

// An item added while the window is closed opens it; typing in the command window goes on when it had
// the focus.
TEST_F(WatchWindow, AddOpensAClosedWindowAndHandsTheFocusBack) {
    struct Case {
        bool shown;
        const char16_t* commandWindowFocus;
        int showRequests;
        std::size_t focusHandedBack;
    };
    for (const Case& c : {Case{false, u"True", 1, 1}, Case{false, u"False", 1, 0}, Case{true, u"True", 0, 0}}) {
        recorder->records.clear();
        showRequests = 0;
        watch->SetShown(c.shown);
        recorder->Answer(u"KWGetCmdWinFocus", 0, c.commandWindowFocus);
        AddItem(u"ticks_ms");
        watch->Receive(u"KWNotifyChangeWatchList", CKWStr(u"ADD,") += Text(int64_t(watch->Roots().size())));
        EXPECT_EQ(showRequests, c.showRequests);
        EXPECT_TRUE(watch->Shown());
        EXPECT_EQ(Sent(u"KWSetCmdWinFocus").size(), c.focusHandedBack);
    }
    EXPECT_EQ(watch->Roots().size(), 3u);
}

TEST_F(WatchWindow, WhileTheTargetRunsOnlyCheckedItemsAreFetched) {
    const int32_t on = AddItem(u"ticks_ms", true);
    const int32_t off = AddItem(u"nested", false);
    watch->Rebuild();
    recorder->records.clear();
    running = true;
    watch->RefreshAll();
    EXPECT_EQ(FetchesOf(on).size(), 1u);
    EXPECT_TRUE(FetchesOf(off).empty());
    running = false;
    watch->RefreshAll();
    EXPECT_EQ(FetchesOf(on).size(), 2u);
    EXPECT_EQ(FetchesOf(off).size(), 1u);
}

// The refresh pumps messages every hundred nodes; what a pump does to the list may take nodes away.
class WatchRefreshPump : public WatchWindowFixture {
protected:
    void SetUp() override {
        WatchWindowFixture::SetUp();
        db.OfferCallback<KWProcessMessagesProc>(u"KWProcessMessages", &Pump);
    }
    void TearDown() override {
        db.OfferCallback<KWProcessMessagesProc>(u"KWProcessMessages", nullptr);
        OnPump() = {};
        WatchWindowFixture::TearDown();
    }
    static std::function<void()>& OnPump() {
        static std::function<void()> onPump;
        return onPump;
    }
    static void Pump() {
        ++pumps;
        if (OnPump())
            OnPump()();
    }
    static inline int pumps = 0;
};

TEST_F(WatchRefreshPump, PumpsEveryHundredNodesAndFollowsWhatThePumpChanged) {
    struct Case {
        const char16_t* duringFirstPump; // a watch-list action, or none
        std::size_t fetches;
        int pumps;
        std::size_t nodesAfter;
    };
    const Case cases[] = {
        {nullptr, 250, 2, 250},
        {u"DEL,150", 249, 2, 249}, // a node the walk had not reached
        {u"DEL,0", 250, 2, 249},   // one it had
        {u"CLEAR", 100, 1, 0},     // the walk stops
    };
    for (const Case& c : cases) {
        watch->Receive(u"KWNotifyChangeWatchList", u"CLEAR");
        db.DeleteAllSubKey(LineInfo());
        for (int i = 0; i < 250; ++i)
            AddItem(u"ticks_ms");
        OnPump() = {};
        watch->Rebuild();
        recorder->records.clear();
        pumps = 0;
        const char16_t* action = c.duringFirstPump;
        OnPump() = [&, action] {
            if (action != nullptr && pumps == 1)
                watch->Receive(u"KWNotifyChangeWatchList", action);
        };
        watch->RefreshAll();
        EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), c.fetches) << CKWStr(c.duringFirstPump ? c.duringFirstPump : u"").ToUtf8();
        EXPECT_EQ(pumps, c.pumps);
        EXPECT_EQ(watch->Roots().size(), c.nodesAfter);
        EXPECT_FALSE(watch->Updating());
    }
}

// A refresh asked while one runs (a stop handled in a pump) runs once more after it, never inside it.
TEST_F(WatchRefreshPump, ARefreshAskedDuringTheWalkFollowsIt) {
    for (int i = 0; i < 150; ++i)
        AddItem(u"ticks_ms");
    watch->Rebuild();
    recorder->records.clear();
    int nested = 0;
    OnPump() = [&] {
        if (nested++ == 0)
            watch->Receive(u"KWNotifyTargetStop", u"");
    };
    watch->RefreshAll();
    EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), 300u);
    EXPECT_EQ(Sent(u"KWGETBIOSSTATUS").size(), 2u);
}

// The real-time refresh: a tick every Interval x 100 ms while the target runs, each a batch with one
// output record while output is on.
class WatchRealTime : public WatchWindowFixture {
protected:
    struct Actions : IWatchActions {
        void BuildPopup(std::vector<KWLTMenuItem>&) override {}
        bool PopupCommand(int32_t) override { return false; }
        KWLTItemState ItemState(int32_t) override { return {}; }
        bool EndEdit(KWLTNode&, int, const CKWStr&) override { return false; }
        void Record() override {
            calls.push_back(u"Record");
            if (oneRecord)
                KWDatabase().SetValue(settings, u"OutputType", u"None");
        }
        void OutputStarted() override { calls.push_back(u"Started"); }
        void OutputStopped() override { calls.push_back(u"Stopped"); }
        std::vector<std::u16string> calls;
        int32_t settings = 0;
        bool oneRecord = false;
    };
    void SetUp() override {
        clock = InstallManualEventLoop();
        WatchWindowFixture::SetUp();
        RegisterTimerCallbacks();
        settings = db.GetKeyId(u"\\DB_Dft\\Demo\\DebugSetting\\WatchSet", true);
        auto made = std::make_unique<Actions>();
        actions = made.get();
        actions->settings = settings;
        watch->SetActions(std::move(made));
    }
    void TearDown() override {
        WatchWindowFixture::TearDown();
        SetKWEventLoop(nullptr);
    }
    CManualEventLoop* clock = nullptr;
    Actions* actions = nullptr;
    int32_t settings = 0;
};

TEST_F(WatchRealTime, TicksWhileRunningAndRecordsEachTick) {
    ASSERT_EQ(db.ProjectTop(u"GetCurrentDBDftTop", 0), db.GetKeyId(u"\\DB_Dft\\Demo"));
    db.SetValue(settings, u"OutputType", u"Disp");
    db.SetValue(db.GetKeyId(u"\\DB_ProjGrpSet\\WatchWin\\Menu", true), u"Interval", u"3");
    watch->Create();
    const int32_t ticking = AddItem(u"ticks_ms", true);
    AddItem(u"nested", false);
    watch->Rebuild();
    recorder->records.clear();

    running = true;
    watch->Receive(u"KWNotifyTargetRun", u"");
    EXPECT_EQ(watch->OutputMode(), CKWStr(u"Disp"));
    clock->Advance(299);
    EXPECT_TRUE(Sent(u"KWGETWATCHWIN_DB").empty());
    ticks = 6;
    clock->Advance(1);
    EXPECT_EQ(Requests({u"KWRAMMON", u"KWGETBIOSSTATUS", u"KWGETWATCHWIN_DB"}),
              (std::vector<std::u16string>{u"KWRAMMON /CACHEON", u"KWGETBIOSSTATUS /RUN",
                                           u"KWGETWATCHWIN_DB /KEYID" + Text(ticking), u"KWRAMMON /CACHEOFF"}));
    EXPECT_EQ(Texts(Top(0)), u"ticks_ms|6|");
    clock->Advance(600);
    EXPECT_EQ(FetchesOf(ticking).size(), 3u);
    EXPECT_EQ(actions->calls, (std::vector<std::u16string>{u"Started", u"Record", u"Record", u"Record"}));

    running = false;
    watch->Receive(u"KWNotifyTargetStop", u"");
    EXPECT_EQ(actions->calls.back(), u"Stopped");
    EXPECT_EQ(watch->OutputMode(), CKWStr(u"None"));
    EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), 5u) << "the stop brings every item up to date";
    clock->Advance(3000);
    EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), 5u);
}

// Output that is not continued writes one record, and the output ends there.
TEST_F(WatchRealTime, OutputEndedByItsSettingStopsAfterOneRecord) {
    db.SetValue(settings, u"OutputType", u"All");
    actions->oneRecord = true;
    AddItem(u"ticks_ms");
    watch->Rebuild();
    running = true;
    watch->Receive(u"KWNotifyTargetRun", u"");
    clock->Advance(1500); // Interval 5 when none is set: three ticks
    EXPECT_EQ(actions->calls, (std::vector<std::u16string>{u"Started", u"Record", u"Stopped"}));
    EXPECT_EQ(watch->OutputMode(), CKWStr(u"None"));
    EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), 4u) << "the refresh goes on";
    watch->Receive(u"KWNotifyTargetReset", u"");
    EXPECT_EQ(actions->calls.size(), 3u);
}

TEST_F(WatchWindow, ViewOptionsAreStoredToldAndFollowedByARefresh) {
    const int32_t menu = db.GetKeyId(u"\\DB_ProjGrpSet\\WatchWin\\Menu", true);
    db.SetValue(menu, u"Radix", u"HEX");
    db.SetValue(menu, u"ViewAddress", u"true");
    watch->Create();
    EXPECT_EQ(Sent(u"KWSETWATCHWINMODE"),
              (std::vector<std::u16string>{u"/CHAROFF", u"/ADRON", u"/TYPEOFF", u"/RADIXHEX", u"/HEXINDEXOFF"}));
    EXPECT_EQ(watch->ViewOption(u"ViewType"), CKWStr(u"false"));

    const int32_t item = AddItem(u"ticks_ms");
    watch->Rebuild();
    struct Case {
        const char16_t* name;
        const char16_t* value;
        const char16_t* word;
    };
    const Case cases[] = {
        {u"ViewChar", u"true", u"/CHARON"},    {u"ViewAddress", u"false", u"/ADROFF"},
        {u"ViewType", u"true", u"/TYPEON"},    {u"Radix", u"DEC", u"/RADIXDEC"},
        {u"Radix", u"MIX", u"/RADIXMIX"},      {u"idx16", u"true", u"/HEXINDEXON"},
    };
    for (const Case& c : cases) {
        const std::size_t fetches = FetchesOf(item).size();
        watch->SetViewOption(c.name, c.value);
        EXPECT_EQ(Sent(u"KWSETWATCHWINMODE").back(), c.word);
        EXPECT_EQ(db.GetStr(menu, c.name), CKWStr(c.value));
        EXPECT_EQ(watch->ViewOption(c.name), CKWStr(c.value));
        EXPECT_EQ(FetchesOf(item).size(), fetches + 1) << CKWStr(c.word).ToUtf8();
    }
    watch->SetInterval(8);
    EXPECT_EQ(watch->Interval(), 8);
    EXPECT_EQ(db.GetStr(menu, u"Interval"), CKWStr(u"8"));
}

TEST_F(WatchWindow, ChangingModeKeepsWidthsOrReadsTheDebugSettings) {
    const int32_t menu = db.GetKeyId(u"\\DB_ProjGrpSet\\WatchWin\\Menu", true);
    watch->SetColumnWidths({120, 240, 80});
    watch->Receive(u"KWNotifyChangeMode", u"design");
    const int32_t columns = db.GetKeyId(u"\\DB_ProjGrpSet\\WatchWin\\Column");
    EXPECT_EQ(db.GetStr(columns, u"Symbol") + u"," + db.GetStr(columns, u"Value").View() + u"," +
                  db.GetStr(columns, u"Comment").View(),
              CKWStr(u"120,240,80"));
    CWatchCtrl again(u"KWSETWATCHWINMODE", u"KWGETWATCHWIN_DB", u"WatchWin");
    again.Create();
    EXPECT_EQ(again.ColumnWidths(), (std::array<int32_t, 3>{120, 240, 80}));

    // Older settings said only whether output went on: they become an output type.
    struct Case {
        const char16_t* outputType;
        const char16_t* continueOutput;
        const char16_t* typeAfter;
        bool continueKept;
    };
    const int32_t settings = db.GetKeyId(u"\\DB_Dft\\Demo\\DebugSetting\\WatchSet", true);
    for (const Case& c : {Case{u"", u"true", u"Disp", false}, Case{u"", u"false", u"None", false},
                          Case{u"All", u"true", u"All", true}}) {
        db.SetValue(settings, u"OutputType", c.outputType);
        db.SetValue(settings, u"ContinueOutput", c.continueOutput);
        db.SetValue(menu, u"Interval", u"9");
        watch->Receive(u"KWNotifyChangeMode", u"debug");
        EXPECT_EQ(db.GetStr(settings, u"OutputType"), CKWStr(c.typeAfter));
        EXPECT_EQ(db.HasValue(settings, u"ContinueOutput"), c.continueKept);
        EXPECT_EQ(watch->Interval(), 9);
    }
}

// Stop, reset, memory changes, the settings' load and save: one table of what each does to the nodes.
TEST_F(WatchWindow, EachNotificationRowOfTheWatchWindow) {
    struct Case {
        const char16_t* notification;
        std::size_t fetches; // of the two items
        std::size_t nodesAfter;
        bool sameNodes;
    };
    const Case cases[] = {
        {u"KWNotifyTargetStop", 2, 2, true},        {u"KWNotifyTargetReset", 2, 2, true},
        {u"KWNotifyChangeMem", 2, 2, true},         {u"KWNotifyLoadDebugSetting", 2, 2, false},
        {u"KWNotifySaveDebugSetting", 0, 0, false}, {u"KWNotifyShortcutAdjusted", 0, 2, true},
        {u"KWNotifyTargetRun", 0, 2, true},
    };
    AddItems({u"ticks_ms", u"nested"});
    for (const Case& c : cases) {
        watch->Rebuild();
        const uint32_t serial = Top(0).serial;
        recorder->records.clear();
        watch->Receive(c.notification, u"");
        EXPECT_EQ(Sent(u"KWGETWATCHWIN_DB").size(), c.fetches) << CKWStr(c.notification).ToUtf8();
        EXPECT_EQ(watch->Roots().size(), c.nodesAfter) << CKWStr(c.notification).ToUtf8();
        if (c.nodesAfter > 0) {
            EXPECT_EQ(Top(0).serial == serial, c.sameNodes) << CKWStr(c.notification).ToUtf8();
        }
        watch->Receive(u"KWNotifyTargetStop", u""); // ends what a run started
    }
}

TEST_F(WatchWindow, ComingIntoSightReadsTheValuesAgain) {
    AddItems({u"ticks_ms"});
    watch->Rebuild();
    watch->SetShown(false);
    ticks = 11;
    watch->SetShown(true);
    EXPECT_EQ(Texts(Top(0)), u"ticks_ms|11|");
    recorder->records.clear();
    watch->SetShown(true); // already shown: nothing to catch up on
    EXPECT_TRUE(Sent(u"KWGETWATCHWIN_DB").empty());
}

TEST_F(WatchWindow, PagingToTheEndOfALargeArrayCostsItsPagesAlone) {
    const int32_t big = AddItem(u"big");
    watch->Rebuild();
    watch->Expand(Top(0));
    ASSERT_EQ(Top(0).children.size(), 100u);
    EXPECT_EQ(Texts(*Top(0).children[99]), u"[99]|0|");
    watch->SetRange(Top(0).serial, 9900, 10000);
    ASSERT_EQ(Top(0).children.size(), 100u);
    EXPECT_EQ(Texts(*Top(0).children[0]), u"[9900]|0|");
    EXPECT_EQ(Texts(*Top(0).children[99]), u"[9999]|42|");
    EXPECT_EQ(FetchesOf(big), (std::vector<std::u16string>{u"", u",0,100", u",9900,10000"}));
    EXPECT_EQ(db.GetKeyCount(big), 200);

    // A refresh fetches the pages shown, and a range of two pages both.
    recorder->records.clear();
    watch->RefreshAll();
    EXPECT_EQ(FetchesOf(big), (std::vector<std::u16string>{u",9900,10000"}));
    watch->SetRange(Top(0).serial, 50, 250);
    EXPECT_EQ(Top(0).children.size(), 200u);
    EXPECT_EQ(Texts(*Top(0).children[0]), u"[50]|0|");
    EXPECT_EQ(FetchesOf(big), (std::vector<std::u16string>{u",9900,10000", u",50,150", u",150,250"}));
}

TEST_F(WatchWindow, MovingATopNodeTellsTheComponentWhichKeysSwapped) {
    const int32_t a = AddItem(u"ticks_ms");
    const int32_t b = AddItem(u"nested");
    watch->Rebuild();
    EXPECT_FALSE(watch->MoveTop(0, -1));
    EXPECT_FALSE(watch->MoveTop(1, +1));
    EXPECT_TRUE(Sent(u"KWMOVEWATCHLIST").empty());
    EXPECT_TRUE(watch->MoveTop(0, +1));
    EXPECT_EQ(Top(0).key, b);
    EXPECT_EQ(Top(1).key, a);
    EXPECT_EQ(Sent(u"KWMOVEWATCHLIST"), (std::vector<std::u16string>{Text(a) + u"," + Text(b)}));

    watch->Select(&Top(1));
    EXPECT_EQ(watch->SelectedTop(), std::optional<int>(1));
    watch->CheckClicked(Top(1), false);
    EXPECT_EQ(Sent(u"KWSETWATCH").back(), u"/CHECKOFF," + Text(a));
    EXPECT_EQ(db.GetStr(a, u"Check"), CKWStr(u"false"));
}

// Expanding everything ends: at a pointer whose target was opened on the way down, 16 deep, and
// within what a large array shows.
TEST_F(WatchWindow, ExpandingEverythingStopsWhereItWouldNeverEnd) {
    AddItems({u"cyclic", u"nested", u"chain", u"arr"});
    watch->Rebuild();
    watch->ExpandAll(false); // the nodes present: the top ones
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Top(i).expanded);
        EXPECT_EQ(DeepestOpen(Top(i)), 0);
    }
    watch->ExpandAll(true);
    const KWLTNode& cyclicNext = *Top(0).children.at(2);
    EXPECT_EQ(cyclicNext.texts[0], CKWStr(u"next"));
    EXPECT_FALSE(cyclicNext.expanded);
    EXPECT_TRUE(Top(0).children[0]->expanded);               // in
    EXPECT_TRUE(Top(0).children[0]->children.at(1)->expanded); // in.name
    EXPECT_FALSE(Top(1).children.at(2)->expanded) << "nested.next points at nested itself";
    EXPECT_EQ(DeepestOpen(Top(2)), CWatchCtrl::kMaxExpandDepth - 1);
    EXPECT_EQ(Top(3).children.size(), 100u);
    EXPECT_TRUE(Top(3).children[99]->expanded);
}

// A pointer into memory that cannot be read has nothing readable below it: expanding everything opens
// no "???" levels down to the depth limit.
TEST_F(WatchWindow, ExpandingEverythingStopsAtWhatCannotBeRead) {
    AddItems({u"badp"});
    watch->Rebuild();
    watch->ExpandAll(true);
    ASSERT_FALSE(Top(0).children.empty());
    EXPECT_EQ(Texts(*Top(0).children[0]), u"*badp|???|");
    EXPECT_FALSE(Top(0).children[0]->expanded);
    EXPECT_EQ(DeepestOpen(Top(0)), 0);
}

class WatchExpandState : public WatchWindowFixture {
protected:
    void Keep(const char16_t* expandWatch, const char16_t* recoverAll) {
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Debug\\Display", true), u"ExpandWatch", expandWatch);
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Debug\\General", true), u"RecoverAll", recoverAll);
    }
    // nested and nested.in open, big showing its last page.
    void OpenSome() {
        watch->Rebuild();
        watch->Expand(Top(0));
        watch->Expand(*Top(0).children.at(0));
        watch->SetRange(Top(1).serial, 9900, 10000);
        watch->Expand(Top(1));
    }
    std::vector<std::u16string> Saved(const char16_t* path, const char16_t* name) const {
        std::vector<std::u16string> values;
        for (const int32_t key : db.GetKeyIdList(db.GetKeyId(path)))
            values.push_back(db.GetStr(key, name).Text());
        return values;
    }
};

TEST_F(WatchExpandState, SavedAtTheProjectsCloseAndRestoredAfterTheLoad) {
    Keep(u"true", u"");
    AddItems({u"nested", u"big", u"ticks_ms"});
    OpenSome();
    watch->Receive(u"KWNotifySaveDebugSetting", u"Demo");
    EXPECT_TRUE(watch->Roots().empty());
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\ExpandNodes\\WatchWin", u"NodeIndex"),
              (std::vector<std::u16string>{u"0", u"0.0", u"1"}));
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\ExpandNodes\\WatchWin", u"NodeName"),
              (std::vector<std::u16string>{u"nested", u"in", u"big"}));
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\DispRange\\WatchWin", u"DispRangesEnd"), (std::vector<std::u16string>{u"10000"}));

    // The project opened and closed again without a program load: the state never shown is kept.
    watch->Receive(u"KWNotifyLoadDebugSetting", u"Demo");
    watch->Receive(u"KWNotifySaveDebugSetting", u"Demo");
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\ExpandNodes\\WatchWin", u"NodeIndex"),
              (std::vector<std::u16string>{u"0", u"0.0", u"1"}));
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\DispRange\\WatchWin", u"DispRangesEnd"), (std::vector<std::u16string>{u"10000"}));

    watch->Receive(u"KWNotifyLoadDebugSetting", u"Demo");
    ASSERT_EQ(watch->Roots().size(), 3u);
    EXPECT_FALSE(Top(0).expanded);
    recorder->records.clear();
    watch->Receive(u"KWNotifyLoadObject", u"");
    EXPECT_TRUE(Top(0).expanded);
    EXPECT_TRUE(Top(0).children.at(0)->expanded);
    EXPECT_TRUE(Top(1).expanded);
    EXPECT_EQ(Top(1).range, (std::optional<std::pair<int64_t, int64_t>>{{9900, 10000}}));
    EXPECT_EQ(Texts(*Top(1).children.at(99)), u"[9999]|42|");
    const auto order = Requests({u"KWRAMMON", u"KWGETWATCHWIN_DB"});
    EXPECT_EQ(order.front(), u"KWRAMMON /CACHEON");
    EXPECT_EQ(order.back(), u"KWRAMMON /CACHEOFF");
    EXPECT_EQ(order.size(), 5u);

    // Saving again replaces what was kept.
    watch->Collapse(Top(0));
    watch->Receive(u"KWNotifySaveDebugSetting", u"Demo");
    EXPECT_EQ(Saved(u"\\DB_Dft\\Demo\\ExpandNodes\\WatchWin", u"NodeIndex"), (std::vector<std::u16string>{u"1"}));
}

TEST_F(WatchExpandState, NothingIsKeptUnlessTheSettingsSaySo) {
    AddItems({u"nested", u"big"});
    for (const auto& [expandWatch, recoverAll] :
         {std::pair{u"", u""}, std::pair{u"false", u""}, std::pair{u"true", u"false"}}) {
        db.DeleteKey(db.GetKeyId(u"\\DB_Dft\\Demo\\ExpandNodes"));
        db.DeleteKey(db.GetKeyId(u"\\DB_Dft\\Demo\\DispRange"));
        Keep(expandWatch, recoverAll);
        OpenSome();
        watch->Receive(u"KWNotifySaveDebugSetting", u"Demo");
        EXPECT_EQ(db.GetKeyId(u"\\DB_Dft\\Demo\\ExpandNodes\\WatchWin"), 0);
        // Nor is a state kept earlier put back.
        Keep(u"true", u"");
        OpenSome();
        watch->Receive(u"KWNotifySaveDebugSetting", u"Demo");
        Keep(expandWatch, recoverAll);
        watch->Rebuild();
        watch->Receive(u"KWNotifyLoadObject", u"");
        EXPECT_FALSE(Top(0).expanded);
        EXPECT_FALSE(Top(1).range);
    }
}

// A rebuild of the list (another set loaded, a move echoed) keeps open what stands where it stood.
TEST_F(WatchWindow, RebuildingKeepsOpenNodesThatStillStandThere) {
    AddItems({u"nested", u"cyclic"});
    watch->Rebuild();
    watch->Expand(Top(0));
    watch->Expand(Top(1));
    // As the component loads another list: the keys made anew.
    db.DeleteAllSubKey(LineInfo());
    AddItems({u"nested", u"big"});
    watch->Receive(u"KWNotifyChangeWatchList", u"LOAD");
    EXPECT_TRUE(Top(0).expanded);
    EXPECT_EQ(Top(0).children.size(), 3u);
    EXPECT_FALSE(Top(1).expanded) << "another item now stands there";
}

// What the view shows through the item model: the translated titles, a large array opened on its
// first page, the grey value's tip, and a check box that reaches the component.
TEST_F(WatchWindow, TheItemModelShowsWhatTheControlKnows) {
    const int32_t ticking = AddItem(u"ticks_ms");
    AddItem(u"big");
    AddItem(u"local");
    watch->Rebuild();
    running = true;
    watch->RefreshAll();
    running = false;
    CListTreeModel& model = watch->Model();
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value"));
    const QModelIndex big = model.index(1, 0);
    ASSERT_TRUE(model.hasChildren(big));
    model.Open(big);
    EXPECT_EQ(model.rowCount(big), 100);
    EXPECT_EQ(model.index(99, 1, big).data().toString(), QStringLiteral("0"));
    EXPECT_FALSE(model.index(2, 1).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(Sent(u"KWSETWATCH").back(), u"/CHECKOFF," + Text(ticking));
}

} // namespace
