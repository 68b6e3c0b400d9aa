// The memory windows through the recorder: what they tell the debugger and in which order, the
// windows KWShowMemWin /New makes, scrolling over 4 GiB, marking changed cells, the cell cursor, and
// greying while the target runs and memory cannot be read.
#include "MemWindowFixture.h"

#include "support/ManualEventLoop.h"

#include "host/TimerCallbacks.h"
#include "services/KWEventLoop.h"

namespace {

using MemWindow = MemWindowFixture;

TEST_F(MemWindow, EachFetchTellsTheModeFirstAndNamesItsWindow) {
    // Showing MemWin sends the first mode and fetch without /Win=. The window made with /New names
    // itself in both.
    ASSERT_TRUE(lists->Show(u"MemWin"));
    ASSERT_EQ(Run(u"KWShowMemWin /New").text, u"MemWin2");
    Script(u"ChangeDispMode, \"2_byte_display\")", {}, u"MemWin2");
    std::vector<std::u16string> order;
    for (const std::u16string& entry : CRecorderSock::Journal())
        if (entry.find(u"MEMWIN") != std::u16string::npos)
            order.push_back(entry);
    // The journal is filtered to MEMWIN entries, and at least the three mode lines and three
    // fetches must appear.
    ASSERT_GE(order.size(), 6u);
    EXPECT_EQ(order[0], u"Recorder:KWSETMEMWINMODE");
    EXPECT_EQ(order[1], u"Recorder:KWGETMEMWIN_DB");
    // The two-byte mode sends /C8. Eight columns of two bytes keep 16 bytes per row.
    EXPECT_EQ(
        Sent(u"KWSETMEMWINMODE"),
        (std::vector<std::u16string>{u"DB,/H,/C10", u"DB,/H,/C10,/Win=MemWin2", u"DW,/H,/C8,/Win=MemWin2"}));
    EXPECT_EQ(Sent(u"KWGETMEMWIN_DB"),
              (std::vector<std::u16string>{u"00000000,20", u"00000000,20,/Win=MemWin2",
                                           u"00000000,20,/Win=MemWin2"}));
    // Each window keeps its own display.
    EXPECT_EQ(Script(u"UnitIs, \"1_byte_display\")"), u"true");
    // In MemWin2, row 0x10 now shows two-byte little-endian cells: 1110, 1312.
    EXPECT_EQ(Window(u"MemWin2").VisibleLine(1)->content.Text().substr(0, 18), u"00000010 1110 1312");
}

TEST_F(MemWindow, TheRamMonitorCachesAroundItsMode) {
    CRecorderSock::Journal().clear();
    ASSERT_TRUE(lists->Show(u"RammonWin"));
    Script(u"Rammon, Modify)", {}, u"RammonWin");
    std::vector<std::u16string> sent;
    for (const auto& record : recorder->records)
        if (record.command.find(u"RAMMON") != std::u16string::npos)
            sent.push_back(record.command + u" " + record.arguments);
    // Each mode line is sent between /CACHEON and /CACHEOFF, and is followed by a fetch. Switching
    // to Modify sends the mode again with /M.
    EXPECT_EQ(sent, (std::vector<std::u16string>{u"KWRAMMON /CACHEON", u"KWSETRAMMONWINMODE DB,/H,/C10",
                                                 u"KWRAMMON /CACHEOFF", u"KWGETRAMMONWIN_DB 00000000,20",
                                                 u"KWRAMMON /CACHEON", u"KWSETRAMMONWINMODE DB,/H,/C10,/M",
                                                 u"KWRAMMON /CACHEOFF", u"KWGETRAMMONWIN_DB 00000000,20"}));
    EXPECT_EQ(Script(u"RammonIs, Modify)", {}, u"RammonWin"), u"true");
}

TEST_F(MemWindow, NewShowsTheFirstMemoryWindowNotShownUpToEight) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // Each /New shows the next name, from MemWin2 up to MemWin8.
    for (int n = 2; n <= 8; ++n) {
        const KWRunResult shown = Run(u"KWShowMemWin /New");
        EXPECT_EQ(shown.code, 0);
        EXPECT_EQ(shown.text, u"MemWin" + std::u16string(1, char16_t(u'0' + n)));
    }
    // A ninth /New fails with -10 and a message text. The last menu entry added is MemWin8's.
    const KWRunResult full = Run(u"KWShowMemWin /New");
    EXPECT_EQ(full.code, -10);
    EXPECT_FALSE(full.text.empty());
    EXPECT_EQ(LastSent(u"KWMainMenu"), u"/addlast,ViewWinMemCre,MemWin8,MemWin8,\"KWGui /ShowView,MemWin8\"");
    // A hidden one is shown again first.
    ASSERT_TRUE(lists->Show(u"MemWin3", false));
    EXPECT_EQ(Run(u"KWShowMemWin /New").text, u"MemWin3");
}

// 1 byte a row: 2^32 rows. Moving to the last position shows the last page, fetched from its address.
TEST_F(MemWindow, ScrollingFindsAnyRowOf4GiBByItsAddress) {
    Script(u"ChangeDispMode, \"1_byte_display\")");
    // The column dialog answers 1, so each row holds a single byte and 4 GiB is 2^32 rows.
    MemDialogRunners().columns = [](const CKWStr&, const CKWStr&, int32_t) { return CKWStr(u"1"); };
    ASSERT_TRUE(lists->Show(u"MemWin"));
    ASSERT_EQ(Script(u"ChangeColumn)"), u"true");
    struct Case {
        const char16_t* position;
        const char16_t* offset;
        std::u16string fetch;
    };
    // The last page of 20 rows starts at 2^32 - 20 = 4294967276, which is 0xFFFFFFEC. 3000000000
    // is 0xB2D05E00, and 5 rows back from it is 0xB2D05DFB. An offset past the start clamps to 0.
    const Case cases[] = {
        {u"4294967295", u"false", u"FFFFFFEC,20"}, // the last page
        {u"3000000000", u"false", u"B2D05E00,20"},
        {u"-5", u"true", u"B2D05DFB,20"},
        {u"-4000000000", u"true", u"00000000,20"},
    };
    for (const Case& c : cases) {
        Script(u"Scroll)", {{u"$scrollPos", CKWStr(c.position)},
                            {u"$offset", CKWStr(c.offset)},
                            {u"$visibleLines", CKWStr(u"20")}});
        EXPECT_EQ(LastSent(u"KWGETMEMWIN_DB"), c.fetch) << CKWStr(c.position).ToUtf8();
    }
    Script(u"Scroll)", {{u"$scrollPos", CKWStr(u"4294967295")},
                        {u"$offset", CKWStr(u"false")},
                        {u"$visibleLines", CKWStr(u"20")}});
    // The top line number, 4294967276, does not fit in 32 bits. The 20th visible line is the last
    // address, FFFFFFFF.
    EXPECT_EQ(int64_t(Window().Top()),
              int64_t(4294967276)); // needs the 64-bit line numbers of the list framework
    EXPECT_EQ(Window().VisibleLine(19)->index.Text(), u"FFFFFFFF");
}

// A comparing refetch asks which cells changed: their places in the row's text.
TEST_F(MemWindow, ChangedCellsAreTheirRangesInTheRow) {
    const std::u16string before =
        u"00000010 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F  ................";
    std::u16string after = before;
    // Column 12 is the second cell, since 9 + 1 × 3 = 12. Column 54 is the sixteenth cell, since 9
    // + 15 × 3 = 54.
    after.replace(12, 2, u"AA");
    after.replace(54, 2, u"00");
    EXPECT_EQ(Script(u"DataComp)", {{u"$BackUpStr", CKWStr(before)},
                                    {u"$Content", CKWStr(after)},
                                    {u"$CompIndex", CKWStr(u"00000010")}}),
              u"12,2;54,2");
    // Identical rows give an empty answer.
    EXPECT_EQ(Script(u"DataComp)", {{u"$BackUpStr", CKWStr(before)}, {u"$Content", CKWStr(before)}}), u"");
    Script(u"ChangeDispMode, \"4_byte_display\")");
    const std::u16string words = u"00000010  13121110  17161514  1B1A1918  1F1E1D1C  ................";
    std::u16string changed = words;
    // 29 = 9 + 2 × (9 + 1) is the third four-byte cell, with width 9. These are the same positions
    // the fixture uses for Marks.
    changed.replace(30, 9, u" 1B1A0000");
    EXPECT_EQ(Script(u"DataComp)", {{u"$BackUpStr", CKWStr(words)}, {u"$Content", CKWStr(changed)}}),
              u"29,9");
}

TEST_F(MemWindow, ReleasingTheButtonPutsTheCellCursorOnTheCell) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // Position 16 falls in the cell field that spans 15 and 16, the third cell of row 1. The
    // cursor covers that two-character field.
    EXPECT_EQ(
        Script(u"LeftUp)",
               {{u"$strPos", CKWStr(u"16")}, {u"$index", CKWStr(u"00000010")}, {u"$row", CKWStr(u"1")}}),
        u"true");
    ASSERT_TRUE(Window().CellCursor().has_value());
    EXPECT_EQ(Window().CellCursor()->line, 1);
    EXPECT_EQ(Window().CellCursor()->start, 15);
    EXPECT_EQ(Window().CellCursor()->length, 2);
    // On the address there is no cell: the cursor stays.
    EXPECT_EQ(Script(u"LeftUp)", {{u"$strPos", CKWStr(u"3")}, {u"$index", CKWStr(u"00000020")}}), u"false");
    EXPECT_EQ(Window().CellCursor()->start, 15);
}

// Not a simulator and OtfMode not "true": greyed while running, read again at the stop.
TEST_F(MemWindow, MemoryThatCannotBeReadWhileRunningIsGreyedUntilTheStop) {
    struct Case {
        const char16_t* targetType;
        const char16_t* otfMode;
        bool greyed;
    };
    const Case cases[] = {
        {u"", u"", true}, {u"Board", u"false", true}, {u"Sim", u"", false}, {u"", u"TRUE", false}};
    ASSERT_TRUE(lists->Show(u"MemWin"));
    for (const Case& c : cases) {
        db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\Target", true), u"TargetType", c.targetType);
        db.SetValue(db.GetKeyId(u"\\DB_Customize\\Debug\\General", true), u"OtfMode", c.otfMode);
        Script(u"TargetRun)");
        EXPECT_EQ(Window().Greyed(), c.greyed) << c.greyed;
        EXPECT_EQ(Script(u"MenuEnable)"), c.greyed ? u"false" : u"true");
        EXPECT_EQ(Script(u"DMWhenBinary)"), c.greyed ? u"false" : u"true");
        // Each stop must clear the greying and fetch the page exactly once more.
        const auto fetches = Sent(u"KWGETMEMWIN_DB").size();
        Script(u"TargetStop)");
        EXPECT_FALSE(Window().Greyed());
        EXPECT_EQ(Sent(u"KWGETMEMWIN_DB").size(), fetches + 1);
    }
}

TEST_F(MemWindow, AddressesFromTheToolbarTheJumpDialogAndTheLoadedProgram) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // The address 20000014 is fetched from its row start, 20000010. The cursor goes to 9 + 4 × 3 =
    // 21, the cell at 0x14.
    recorder->Answer(u"KWCalc", 0, u"20000014");
    EXPECT_EQ(Script(u"ToolBarJumpAddr, \"&ticks_ms\")"), u"true");
    EXPECT_EQ(LastSent(u"KWCalc"), u"&ticks_ms");
    EXPECT_EQ(LastSent(u"KWGETMEMWIN_DB"), u"20000010,20");
    EXPECT_EQ(Window().CellCursor()->start, 21);

    // 0x00001234 is fetched from its row, 00001230. A -10 answer from the dialog makes Jump answer
    // false.
    recorder->Answer(u"KWSymAddrSelect_Show", 0, u"0x00001234");
    EXPECT_EQ(Script(u"Jump)"), u"true");
    EXPECT_EQ(LastSent(u"KWSymAddrSelect_Show"), u"Address_specification,/Addr");
    EXPECT_EQ(LastSent(u"KWGETMEMWIN_DB"), u"00001230,20");
    recorder->Answer(u"KWSymAddrSelect_Show", -10, u"");
    EXPECT_EQ(Script(u"Jump)"), u"false");

    // The debugger writes the lowest loaded address as the rows do: "%08X", hexadecimal without "0x".
    db.SetValue(db.GetKeyId(u"\\DB_Dft\\Demo\\DebugSetting\\LoadInfo", true), u"start", u"08000400");
    Script(u"MsgLoadObj)");
    EXPECT_EQ(LastSent(u"KWGETMEMWIN_DB"), u"08000400,20");

    // A hidden window reads nothing at a load; shown, its first page is the loaded program's.
    ASSERT_TRUE(lists->Show(u"MemWin", false));
    db.SetValue(db.GetKeyId(u"\\DB_Dft\\Demo\\DebugSetting\\LoadInfo", true), u"start", u"00000200");
    const std::size_t fetches = Sent(u"KWGETMEMWIN_DB").size();
    Script(u"MsgLoadObj)");
    EXPECT_EQ(Sent(u"KWGETMEMWIN_DB").size(), fetches);
    ASSERT_TRUE(lists->Show(u"MemWin"));
    ASSERT_GT(Sent(u"KWGETMEMWIN_DB").size(), fetches);
    EXPECT_EQ(Sent(u"KWGETMEMWIN_DB")[fetches].substr(0, 9), u"00000200,");
}

TEST_F(MemWindow, RangeOperationsSendTheDebuggersDialogs) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // When the first byte cannot be read, the fill value is FF. The range is the 20 rows on
    // screen, 20 × 16 bytes, so 0x00 to 0x13F.
    recorder->Answer(u"KWMemRead", -10, u"not readable");
    Script(u"MemoryFill)");
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowF"), u"FF,00000000,0000013f,1"); // the rows on screen
    recorder->Answer(u"KWMemRead", 0, u"5A");
    // Rows 2 and 4, the second extending the selection, give 0x20 to 0x4F. The first byte read,
    // 5A, becomes the fill value.
    Window().Select(2, true);
    Window().Select(4, true);
    Script(u"MemoryFill)");
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowF"), u"5A,00000020,0000004f,1");
    Window().ClearSelection();
    Script(u"MemoryFill)"); // the range used last
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowF"), u"5A,00000020,0000004f,1");
    // In octal, the save dialog gets /O. Save, move and load use the range on screen, and load
    // gets only its start.
    Script(u"ChangeCardinal, Octal)");
    Script(u"SaveToFile)");
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowW"), u"00000000,0000013f,DB,/O");
    Script(u"MemoryMove)");
    Script(u"LoadFromFile)");
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowM"), u"00000000,0000013f");
    EXPECT_EQ(LastSent(u"KWMemoryCtrl_ShowR"), u"00000000");
}

// Every script of both definitions compiles, and every menu item and toolbar button runs.
TEST_F(MemWindow, EveryScriptOfTheDefinitionsRuns) {
    for (const char16_t* name : {u"MemWin", u"RammonWin"}) {
        ASSERT_TRUE(lists->Show(name));
        CDynamicListControl& window = Window(name);
        for (const KWListMenuItem& item : window.Menu().Items()) {
            window.ItemShows(item);
            window.ItemEnabled(item);
            window.ItemChecked(item);
            // Items with id 0 are checked but not run as commands.
            if (item.id != 0)
                window.MenuCommand(item.id);
        }
        for (std::size_t button = 0; button < window.ToolButtons().size(); ++button) {
            window.ToolButtonEnabled(button);
            window.ToolButtonClicked(button);
        }
        window.ColumnMouseUp(0, 12, 0);
        window.ColumnLineEvent(0, 12, 0, false);
        window.ScrollBy(5);
        for (const char16_t* notification :
             {u"KWNotifyTargetRun", u"KWNotifyTargetStop", u"KWNotifyTargetReset", u"KWNotifyLoadObject",
              u"KWNotifyChangeMem"})
            Run(notification);
        // The failure message reads the first entry, and it is streamed only when the list is not
        // empty.
        EXPECT_TRUE(Sent(u"KWAddCmdLog").empty()) << CKWStr(Sent(u"KWAddCmdLog").front()).ToUtf8();
    }
}

// Without dialogs (the console) the dialog messages change nothing and answer false.
TEST_F(MemWindow, WithoutDialogsNothingIsShown) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // No dialog runners are set here, so each dialog message answers false, shows no box and reads
    // no memory.
    for (const char16_t* message : {u"ChangeData)", u"ChangeColumn)", u"FindDlg)", u"Copy)", u"SetInterval)"})
        EXPECT_EQ(Script(message), u"false");
    EXPECT_TRUE(prompt->boxes.empty());
    EXPECT_TRUE(Sent(u"KWMemRead").empty());
}

// The RAM monitor reads its area on its timer while the target runs, every Interval x 100 ms.
class RamMonitorTimer : public MemWindowFixture {
protected:
    // The manual loop is installed before the windows are made, and the timer callbacks are
    // registered after. TearDown removes the loop only once the windows are gone.
    void SetUp() override {
        clock = InstallManualEventLoop();
        MemWindowFixture::SetUp();
        RegisterTimerCallbacks();
    }
    void TearDown() override {
        MemWindowFixture::TearDown();
        SetKWEventLoop(nullptr);
    }
    std::size_t Fetches() const { return Sent(u"KWGETRAMMONWIN_DB").size(); }
    CManualEventLoop* clock = nullptr;
};

TEST_F(RamMonitorTimer, ReadsWhileTheTargetRunsAndStopsWithIt) {
    // A simulator target is not greyed while running, so its timer stays free to read.
    db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\Target", true), u"TargetType", u"Sim");
    ASSERT_TRUE(lists->Show(u"RammonWin"));
    const CListViewControl& window = Window(u"RammonWin");
    EXPECT_FALSE(window.Timers().Running(1));
    Run(u"KWNotifyTargetRun");
    EXPECT_TRUE(window.Timers().Running(1));
    std::size_t before = Fetches();
    // With no interval set, the timer uses 3, so 300 ms gives one fetch.
    clock->Advance(300); // Interval 3 when none is set
    EXPECT_EQ(Fetches(), before + 1);
    // With interval 5, 300 ms gives nothing and the next 200 ms gives one fetch.
    MemDialogRunners().interval = [](int32_t) { return std::optional<int32_t>(5); };
    ASSERT_EQ(Script(u"SetInterval)", {}, u"RammonWin"), u"true");
    before = Fetches();
    clock->Advance(300);
    EXPECT_EQ(Fetches(), before);
    clock->Advance(200);
    EXPECT_EQ(Fetches(), before + 1);

    // The stop ends timer 1, so a later second brings no fetch.
    Run(u"KWNotifyTargetStop");
    EXPECT_FALSE(window.Timers().Running(1));
    before = Fetches();
    clock->Advance(1000);
    EXPECT_EQ(Fetches(), before);
    Run(u"KWNotifyTargetRun");
    // Entering design mode after a run stops the timer too.
    Run(u"KWNotifyChangeMode design");
    EXPECT_FALSE(window.Timers().Running(1));
}

} // namespace
