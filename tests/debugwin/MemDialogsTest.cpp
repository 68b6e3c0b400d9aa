// The memory window's dialogs, scripted: data change (write, move on, stay on a failure, back),
// columns (refused counts asked again), search (data in the display radix, mask, range, search next),
// copy (refused over 100,000 rows), and the RAM monitor's interval and access colouring.
#include "MemWindowFixture.h"

#include "debugwin/MemChangeData.h"
#include "debugwin/MemProgress.h"

namespace {

using MemDialogs = MemWindowFixture;

TEST_F(MemDialogs, DataChangeWritesMovesOnAndStaysWhenTheWriteFails) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    Script(u"ChangeDispMode, \"2_byte_display\")");
    Script(u"ChangeCardinal, Signed_decimal)");
    // With signed decimal two-byte cells are six characters wide: the cursor later lands at 23 = 9
    // + 2 × 7 for the third cell. Cell 1 therefore spans 16–21, so position 17 in row 0x10 picks
    // address 0x12.
    Script(u"LeftUp)", {{u"$strPos", CKWStr(u"17")}, {u"$index", CKWStr(u"00000010")}}); // the second cell
    // The first read of 0x12 answers FFFE, which in signed two-byte decimal shows as -2.
    recorder->Answer(u"KWMemRead", 0, u"FFFE");
    std::vector<std::u16string> shown;
    MemDialogRunners().changeData = [&](CMemChangeData& model) {
        shown.push_back(model.AddressText().Text() + u"=" + model.Value().Text());
        EXPECT_TRUE(model.RadixChoice());
        // -1 goes out as the two-byte 0xFFFF at 0x12, and the dialog moves to the next cell, 0x14.
        EXPECT_TRUE(model.Confirm(CKWStr(u"-1"), true)); // written, on to the next cell
        shown.push_back(model.AddressText().Text());
        EXPECT_EQ(Window().CellCursor()->start, 23) << "the cell cursor goes along: 0x14, the third cell";
        // With the edited flag false nothing is written, yet the dialog still moves on, to 0x16.
        EXPECT_TRUE(model.Confirm(CKWStr(u"-2"), false)); // not edited: no write
        // Only the next EW fails. The write of 7 at 0x16 is still sent (the second entry in Sent),
        // but the address stays and an error box shows the debugger's message.
        recorder->Answer(u"EW", -10, u"The target is running.");
        EXPECT_FALSE(model.Confirm(CKWStr(u"7"), true)); // failed: stays
        shown.push_back(model.AddressText().Text());
        // Back steps one cell, from 0x16 to 0x14.
        EXPECT_TRUE(model.Back());
        shown.push_back(model.AddressText().Text());
    };
    EXPECT_EQ(Script(u"ChangeData)"), u"true");
    EXPECT_EQ(shown, (std::vector<std::u16string>{u"00000012=-2", u"00000014", u"00000016", u"00000014"}));
    EXPECT_EQ(Sent(u"EW"), (std::vector<std::u16string>{u"00000012,0xFFFF", u"00000016,0x7"}));
    EXPECT_EQ(Sent(u"KWMemRead").front(), u"00000012,2");
    ASSERT_EQ(prompt->boxes.size(), 1u);
    EXPECT_EQ(prompt->boxes[0].caption.Text(), u"Data Not Changed"); // "Exchange_Data"
    EXPECT_EQ(prompt->boxes[0].message.Text(), u"The target is running.");
    EXPECT_EQ(prompt->boxes[0].icon, KWMessageBoxRequest::Icon::Error);
    // Position 0 lies in the row's address, not in any cell, so LeftUp answers false and the cell
    // cursor keeps its place.
    EXPECT_EQ(Script(u"LeftUp)", {{u"$strPos", CKWStr(u"0")}, {u"$index", CKWStr(u"00000000")}}), u"false");
    EXPECT_EQ(Window().CellCursor()->start, 23); // the cursor follows the dialog: 0x14, third cell of its row
}

TEST_F(MemDialogs, DataChangeIsNotOfferedWhereItCannotWork) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    int opened = 0;
    MemDialogRunners().changeData = [&](CMemChangeData&) { ++opened; };
    // The read before the dialog fails. ChangeData answers false with a box and never runs the
    // dialog, so opened stays 0.
    recorder->Answer(u"KWMemRead", -10, u"Cannot read 0xf0000000.");
    EXPECT_EQ(Script(u"ChangeData)"), u"false");
    ASSERT_EQ(BoxCaptions(), std::vector<std::u16string>{u"Change Data"}); // "Data_change"
    EXPECT_EQ(prompt->boxes[0].message.Text(), u"Cannot read 0xf0000000.");

    recorder->Answer(u"KWMemRead", 0, u"00");
    // In binary, data change, the binary toggle, column change and a double click into a cell each
    // answer false without opening anything.
    Script(u"ChangeCardinal, Binary)");
    EXPECT_EQ(Script(u"DMWhenBinary)"), u"false");
    EXPECT_EQ(Script(u"ChangeCol)"), u"false");
    EXPECT_EQ(Script(u"DoubleClick)", {{u"$strPos", CKWStr(u"9")}, {u"$index", CKWStr(u"00000000")}}),
              u"false");
    EXPECT_EQ(opened, 0);
    // Binary forces a single column: /C1, although one-byte display shows 16 otherwise.
    EXPECT_EQ(LastSent(u"KWSETMEMWINMODE"), u"DB,/B,/C1");
}

TEST_F(MemDialogs, ColumnCountsOutOfRangeAreAskedAgain) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    Script(u"ChangeDispMode, \"4_byte_display\")");
    // 0 is below 1, 16 above 15, and an empty answer is no number. Each gives one "out of range"
    // box and is asked again, until 8 is taken on the fourth ask.
    std::vector<CKWStr> answers = {CKWStr(u"0"), CKWStr(u"16"), CKWStr(u""), CKWStr(u"8")};
    std::vector<std::u16string> asked;
    MemDialogRunners().columns = [&](const CKWStr& caption, const CKWStr& label,
                                     int32_t proposed) -> std::optional<CKWStr> {
        asked.push_back(caption.Text() + u"|" + label.Text() + u"|" + CKWStr(proposed).Text());
        CKWStr answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    EXPECT_EQ(Script(u"ChangeColumn)"), u"true");
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], u"Columns|Number of columns (1 ～ 15)|4");
    EXPECT_EQ(BoxCaptions(), (std::vector<std::u16string>(3, u"Columns")));
    EXPECT_EQ(prompt->boxes[0].message.Text(), u"The value is out of range.");
    EXPECT_EQ(LastSent(u"KWSETMEMWINMODE"), u"DD,/H,/C8");
    // One byte and back: the four-byte columns are kept.
    Script(u"ChangeDispMode, \"1_byte_display\")");
    // The count is written in hexadecimal: one-byte display's own 16 columns become /C10, while
    // the four-byte 8 stays /C8.
    EXPECT_EQ(LastSent(u"KWSETMEMWINMODE"), u"DB,/H,/C10");
    Script(u"ChangeDispMode, \"4_byte_display\")");
    EXPECT_EQ(LastSent(u"KWSETMEMWINMODE"), u"DD,/H,/C8");
    // An empty optional stands for a cancelled dialog: ChangeColumn answers false.
    MemDialogRunners().columns = [](const CKWStr&, const CKWStr&, int32_t) {
        return std::optional<CKWStr>();
    };
    EXPECT_EQ(Script(u"ChangeColumn)"), u"false"); // cancelled
}

TEST_F(MemDialogs, SearchReadsTheDisplayRadixMasksAllBitsAndGoesOnOneByte) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // Position 9 is cell 0, so the cursor sits at 0x100.
    Script(u"LeftUp)", {{u"$strPos", CKWStr(u"9")}, {u"$index", CKWStr(u"00000100")}});
    KWMemSearchRequest request;
    MemDialogRunners().search = [&](CMemSearchWin& search, const CMemDisplayMode& mode) {
        return search.Accept(request, mode);
    };
    int polls = 0;
    // Polls once and then runs the search. One call per search makes polls 4 after the four cases.
    MemDialogRunners().progress = [&](CMemProgress& progress, const std::function<void()>& work) {
        EXPECT_EQ(progress.Title().Text(), u"Searching");
        progress.Poll();
        ++polls;
        work();
    };
    recorder->Answer(u"KWGETBIOSPROGRESS", 0, u"40,4,10");
    recorder->Answer(u"KWSEARCHMEMORY", 0, u"0x20000010");
    struct Case {
        const char16_t* radix;
        KWMemSearchRequest request;
        std::u16string sent;
    };
    // The fields run data, size, mask, start, end, backward. An empty mask sends all bits of the
    // size (2 → 0xFFFF, 4 → 0xFFFFFFFF), and an empty start sends the cursor's address.
    const Case cases[] = {
        {u"Hexadecimal",
         {CKWStr(u"1234"), 2, {}, {}, CKWStr(u"20000100"), false},
         u"0x00000100,0xFFFF,0x1234,2,/FORWARD,/Limit=0x20000100"},
        {u"Hexadecimal",
         {CKWStr(u"AB"), 1, CKWStr(u"0F"), CKWStr(u"2000"), {}, true},
         u"0x00002000,0x0F,0xAB,1,/BACKWARD"},
        {u"Signed_decimal",
         {CKWStr(u"-2"), 4, {}, {}, {}, false},
         u"0x20000010,0xFFFFFFFF,0xFFFFFFFE,4,/FORWARD"}, // from the cursor, on the hit
        {u"Signed_decimal", {CKWStr(u"AB"), 1, {}, {}, {}, false}, u"0x20000010,0xFF,\"AB\",1,/FORWARD"},
    };
    // Each search puts the cursor on the answered hit 0x20000010, which is why the third and
    // fourth cases start there.
    for (const Case& c : cases) {
        // In signed decimal -2 of size 4 becomes 0xFFFFFFFE, while AB, not a decimal number, is
        // sent as the quoted text "AB".
        Script((std::u16string(u"ChangeCardinal, ") + c.radix + u")").c_str());
        request = c.request;
        EXPECT_EQ(Script(u"FindDlg)"), u"true");
        EXPECT_EQ(LastSent(u"KWSEARCHMEMORY"), c.sent);
    }
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(LastSent(u"KWGETMEMWIN_DB"), u"20000010,20"); // the hit is the top
    // The hit becomes the first row shown, and the cursor sits on cell 0 at position 9.
    EXPECT_EQ(Window().CellCursor()->start, 9);
    EXPECT_EQ(Script(u"Forward)"), u"true");
    // Search next reuses the last data and mask and starts one byte past the hit: 0x20000010 + 1.
    // Backward starts one byte before it, 0x2000000F.
    EXPECT_EQ(LastSent(u"KWSEARCHMEMORY"), u"0x20000011,0xFF,\"AB\",1,/FORWARD");
    EXPECT_EQ(Script(u"Backward)"), u"true");
    EXPECT_EQ(LastSent(u"KWSEARCHMEMORY"), u"0x2000000F,0xFF,\"AB\",1,/BACKWARD");

    // A failed search still answers true, but shows the not-found box with the debugger's message.
    recorder->Answer(u"KWSEARCHMEMORY", -10, u"Not found.");
    EXPECT_EQ(Script(u"Forward)"), u"true");
    EXPECT_EQ(BoxCaptions(), std::vector<std::u16string>{u"The data was not found."}); // "ERR_SEARCHSTRING"
    EXPECT_EQ(prompt->boxes[0].message.Text(), u"Not found.");

    // Cancelled: the debugger is told, and the search that stops says nothing more.
    MemDialogRunners().progress = [](CMemProgress& progress, const std::function<void()>& work) {
        // Cancelling before the work sends /CANCEL as the progress request.
        progress.Cancel();
        work();
    };
    EXPECT_EQ(Script(u"Backward)"), u"true");
    EXPECT_EQ(LastSent(u"KWGETBIOSPROGRESS"), u"/CANCEL");
    // Still the single box from the not-found search: a cancelled search adds none.
    EXPECT_EQ(prompt->boxes.size(), 1u);
}

TEST_F(MemDialogs, SearchRefusesNoDataAndAWrongRange) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    // Refused are blank data, a start 3000 past the end 2000, a start 0x100000000 beyond 32 bits,
    // and an end zz that is no hex. Each case gets one warning box.
    const std::pair<KWMemSearchRequest, std::u16string> cases[] = {
        {{CKWStr(u"  "), 1, {}, {}, {}, false}, u"Enter the data to search for."},
        {{CKWStr(u"12"), 1, {}, CKWStr(u"3000"), CKWStr(u"2000"), false},
         u"The search range is not correct."},
        {{CKWStr(u"12"), 1, {}, CKWStr(u"100000000"), {}, false}, u"The search range is not correct."},
        {{CKWStr(u"12"), 1, {}, {}, CKWStr(u"zz"), false}, u"The search range is not correct."},
    };
    for (const auto& [request, message] : cases) {
        prompt->boxes.clear();
        MemDialogRunners().search = [&](CMemSearchWin& search, const CMemDisplayMode& mode) {
            return search.Accept(request, mode);
        };
        EXPECT_EQ(Script(u"FindDlg)"), u"false");
        ASSERT_EQ(BoxCaptions(), std::vector<std::u16string>{u"Find in Memory"});
        EXPECT_EQ(prompt->boxes[0].message.Text(), message);
        EXPECT_EQ(prompt->boxes[0].icon, KWMessageBoxRequest::Icon::Warning);
    }
    EXPECT_TRUE(Sent(u"KWSEARCHMEMORY").empty());
    // No search was ever accepted, so there is nothing to go on from.
    EXPECT_EQ(Script(u"Forward)"), u"false"); // nothing to go on from
}

TEST_F(MemDialogs, CopyTakesTheSelectedRowsUpTo100000) {
    ASSERT_TRUE(lists->Show(u"MemWin"));
    std::vector<std::u16string> copied;
    MemDialogRunners().clipboard = [&](const CKWStr& text) { copied.push_back(text.Text()); };
    std::vector<std::u16string> titles;
    MemDialogRunners().progress = [&](CMemProgress& progress, const std::function<void()>& work) {
        titles.push_back(progress.Title().Text());
        work();
    };
    // Rows are 16 bytes apart, so rows 1 and 3 begin at 0x10 and 0x30. The copy spans from the
    // first to the last selected row, lines joined by CR LF.
    Window().Select(1, true);
    Window().Select(3, true);
    EXPECT_EQ(Script(u"Copy)"), u"true");
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].substr(0, 9), u"00000010 ");
    EXPECT_NE(copied[0].find(u"\r\n00000020 "), std::u16string::npos); // the row between is copied too
    EXPECT_EQ(copied[0].substr(copied[0].rfind(u"\r\n") + 2, 9), u"00000030 ");
    EXPECT_EQ(titles, std::vector<std::u16string>{u"Copy"});

    // 100,001 rows: refused with a message.
    Window().ClearSelection();
    Window().Select(0, true);
    // Rows 0 to 100000 make 100,001 rows, one over the limit. The copy is refused with a box and
    // the clipboard runner is not called again.
    Window().ScrollTo(100000, 5); // the selection outlives the page
    Window().Select(100000, true);
    EXPECT_EQ(Script(u"Copy)"), u"false");
    EXPECT_EQ(copied.size(), 1u);
    EXPECT_EQ(BoxCaptions(), std::vector<std::u16string>{u"Copy"});
}

TEST_F(MemDialogs, TheRamMonitorsIntervalAndAccessColouring) {
    ASSERT_TRUE(lists->Show(u"RammonWin"));
    // The runner is offered the current interval 3. The 12 it returns is stored in the project
    // database under the RAM window's menu key.
    MemDialogRunners().interval = [](int32_t interval) {
        EXPECT_EQ(interval, 3);
        return std::optional<int32_t>(12);
    };
    EXPECT_EQ(Script(u"SetInterval)", {}, u"RammonWin"), u"true");
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_ProjGrpSet\\RamWin\\Menu"), u"Interval").Text(), u"12");

    // A failed mode change answers false, and RammonIs then reports that read mode is not set.
    recorder->Answer(u"KWRAMMON", -10, u"not available on this target");
    EXPECT_EQ(Script(u"Rammon, read)", {}, u"RammonWin"), u"false");
    EXPECT_EQ(LastSent(u"KWRAMMON"), u"/READ");
    ASSERT_EQ(prompt->boxes.size(), 1u);
    EXPECT_EQ(prompt->boxes[0].message.Text(), u"not available on this target");
    EXPECT_EQ(Script(u"RammonIs, read)", {}, u"RammonWin"), u"false");
    EXPECT_EQ(Script(u"Rammon, read_write)", {}, u"RammonWin"), u"false");
    EXPECT_EQ(LastSent(u"KWRAMMON"), u"/READWRITE"); // the debugger's keyword
    recorder->Answer(u"KWRAMMON", 0, u"");
    Script(u"ClearChange)", {}, u"RammonWin");
    const std::vector<std::u16string> sent = Sent(u"KWRAMMON");
    ASSERT_GE(sent.size(), 3u);
    // /CLRFLG is followed by two more KWRAMMON sends and a read of the window from address
    // 00000000.
    EXPECT_EQ(sent[sent.size() - 3], u"/CLRFLG"); // cleared, then read again
    EXPECT_EQ(LastSent(u"KWGETRAMMONWIN_DB"), u"00000000,20");
}

} // namespace
