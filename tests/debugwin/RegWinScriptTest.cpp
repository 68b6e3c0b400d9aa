// The register window's behaviour without a display: changing a register by typing (the flag line
// opens the flag dialog instead), stepping it up and down, the flag dialog's letters, greying while the
// target runs and the comparing refetch after a stop, and the optional columns.
#include "RegWinFixture.h"

#include "frameworks/KWListWindowModel.h"

namespace {

using Answer = CScriptedPrompt::Answer;
using RegWin = RegWinFixture;

// Each case selects a line and runs ChangeData with one Escape queued. A register line must raise
// exactly one input box, captioned with its name and proposing its value as eight hex digits (r1
// holds 0x2A, so "0000002A"). The flag line must go to the flag runner instead and raise no box.
TEST_F(RegWin, ChangingALineAsksForItsValueAndTheFlagLineOpensTheFlagDialog) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    int dialogs = 0;
    // The runner only counts its calls. Returning false makes the dialog count as cancelled, so
    // the flag case writes nothing either.
    SetChangeFlagsRunner([&](CChangeFlagsModel&) { return ++dialogs, false; });
    struct Case {
        const char16_t* line;
        bool flagDialog;
        std::u16string caption, proposed;
    } cases[] = {
        {u"r1", false, u"Change Register Value @r1", u"0000002A"},
        {u"pc", false, u"Change Register Value @pc", u"000001C4"},
        {u"FLAGS", true, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CKWStr(c.line).ToUtf8());
        // Boxes and the count are cleared for each case so the checks below see only this case's.
        // The one Escape answers the input box and cancels it.
        answers->boxes.clear();
        dialogs = 0;
        answers->answers.push_back(Answer(Answer::How::Escape));
        Select(c.line);
        Script(u"$RegScript(ChangeData)");
        EXPECT_EQ(dialogs, c.flagDialog ? 1 : 0);
        if (c.flagDialog) {
            EXPECT_TRUE(answers->boxes.empty()) << "the flag line never asks for a typed value";
            // The flag line took no answer, so the queued Escape is dropped here; otherwise it
            // would answer a box of a later case.
            answers->answers.clear();
            continue;
        }
        ASSERT_EQ(answers->boxes.size(), 1u);
        EXPECT_EQ(answers->boxes[0].caption.Text(), c.caption);
        EXPECT_EQ(answers->boxes[0].message.Text(), u"Input a new value:");
        ASSERT_EQ(answers->boxes[0].fields.size(), 1u);
        EXPECT_EQ(answers->boxes[0].fields[0].text.Text(), c.proposed);
    }
    EXPECT_TRUE(Writes().empty()) << "cancelled: nothing written";

    // A double click names its line; OK writes the text as typed.
    answers->answers.push_back(Answer(Answer::How::Enter, {}, {u"0x55"}));
    // The Enter answer fills the one field with "0x55". The window sends that text unchanged after
    // the name, and only the fixture's CpuReg parses it.
    window->ColumnLineEvent(1, 0, 2, false); // the line of r2
    EXPECT_EQ(Writes(), std::vector<std::u16string>{u"r2,0x55"});
}

// failWrites = 2 makes the fixture refuse the first two writes with -10 and its reason. The
// answers alternate: an input (Enter), then the warning box (the default answer). At last Escape
// answers the third input, so five boxes are shown in all.
TEST_F(RegWin, AFailedWriteShowsWhyAndAsksAgainUntilCancelled) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    failWrites = 2;
    answers->answers = {Answer(Answer::How::Enter, {}, {u"1+"}), Answer(),
                        Answer(Answer::How::Enter, {}, {u"zz"}), Answer(), Answer(Answer::How::Escape)};
    Script(u"$RegScript(ChangeData, r0)");
    EXPECT_EQ(Sent(u"KWCPUREG"), (std::vector<std::u16string>{u"r0,1+", u"r0,zz"}));
    ASSERT_EQ(answers->boxes.size(), 5u);
    for (std::size_t i : {0u, 2u, 4u}) {
        EXPECT_EQ(answers->boxes[i].caption.Text(), u"Change Register Value @r0") << i;
        EXPECT_EQ(answers->boxes[i].fields.size(), 1u) << i;
    }
    // After a refusal the box proposes the text just typed, not the register's value.
    EXPECT_EQ(answers->boxes[2].fields[0].text.Text(), u"1+") << "the text typed is offered again";
    for (std::size_t i : {1u, 3u}) {
        EXPECT_EQ(answers->boxes[i].caption.Text(), u"Change Value") << i;
        EXPECT_EQ(answers->boxes[i].message.Text(), u"Not a value of the register") << i;
        EXPECT_EQ(answers->boxes[i].icon, KWMessageBoxRequest::Icon::Warning) << i;
    }
    EXPECT_EQ(registers[0].second, 0u);

    // A write taken ends the loop at once.
    answers->boxes.clear();
    // failWrites has run down to 0, so this first write is taken and no warning or second box
    // follows.
    answers->answers = {Answer(Answer::How::Enter, {}, {u"7"})};
    Script(u"$RegScript(ChangeData, r0)");
    EXPECT_EQ(answers->boxes.size(), 1u);
    EXPECT_EQ(registers[0].second, 7u);
}

// readAnswer replaces what the fixture reads for r1, so each case chooses the text the step starts
// from. Writes are lower-case hex with 0x and no leading zeros. 00000000 Dec wraps to 0xffffffff
// and FFFFFFFF Inc wraps to 0x0. "0000002A (42)" is read up to the blank, so 0x2A - 1 = 0x29. A
// non-hex digit, a sign or a blank writes nothing.
TEST_F(RegWin, IncAndDecWriteTheNextValueOnlyOfAWholeHexadecimalValue) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    struct Case {
        const char16_t* value; // what the debugger reads
        const char16_t* step;
        std::vector<std::u16string> written;
    } cases[] = {
        {u"00000000", u"Dec", {u"r1,0xffffffff"}},
        {u"FFFFFFFF", u"Inc", {u"r1,0x0"}},
        {u"0000002a", u"Inc", {u"r1,0x2b"}},
        {u"0000002A (42)", u"Dec", {u"r1,0x29"}}, // up to a blank
        {u"00G0002A", u"Inc", {}},
        {u"-1", u"Inc", {}},
        {u" ", u"Dec", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CKWStr(c.value).ToUtf8());
        recorder->records.clear();
        readAnswer = c.value;
        Select(u"r1");
        Script((u"$RegScript(" + std::u16string(c.step) + u")").c_str());
        EXPECT_EQ(Writes(), c.written);
    }

    // Not on the flag line, the last one: the menu has them off there.
    readAnswer.clear();
    // With readAnswer cleared, reads come from the registers again. On the flag line Inc is off
    // while ChangeData stays on, since ChangeData opens the flag dialog there.
    Select(u"FLAGS");
    EXPECT_EQ(Script(u"$RegScript(MenuEnable, Inc)").Text(), u"false");
    EXPECT_EQ(Script(u"$RegScript(MenuEnable, ChangeData)").Text(), u"true");
    recorder->records.clear();
    Script(u"$RegScript(Inc)");
    EXPECT_TRUE(Sent(u"KWCPUREG").empty());
    // xpsr, the register just above the flag line, keeps the steps enabled.
    Select(u"xpsr");
    EXPECT_EQ(Script(u"$RegScript(MenuEnable, Dec)").Text(), u"true");
}

// Take pairs the target's supported letters with its set string, one character each, with '-' for
// a clear flag. Items follow the supported order but leave some letters out (Q of NZCVQ, X of
// BIXVCNZ). Letters gives the ticked items plus the set letters not shown: for NZCVQ with N-C-Q, N
// and C are ticked and Q is set but unshown, so "NCQ".
TEST_F(RegWin, TheFlagDialogShowsTheKnownFlagsInTheTargetsOrder) {
    struct Case {
        const char16_t* supported;
        const char16_t* set;
        std::u16string items;   // letters, a ticked one in upper case after "+"
        std::u16string letters; // what OK writes unchanged
    } cases[] = {
        {u"IZ", u"-Z", u"I +Z", u"Z"},
        {u"NZCVQ", u"N-C-Q", u"+N Z +C V", u"NCQ"},
        {u"BIXVCNZ", u"B------", u"+B I V C N Z", u"B"},
        {u"NZCVQ", u"-----", u"N Z C V", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CKWStr(c.supported).ToUtf8());
        CChangeFlagsModel model;
        model.Take(c.supported, c.set);
        std::u16string items;
        for (const auto& item : model.Items())
            items += (items.empty() ? u"" : u" ") + std::u16string(item.ticked ? u"+" : u"") + item.letter;
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(model.Letters().Text(), c.letters);
    }
    CChangeFlagsModel model;
    model.Take(u"IZ", u"--");
    EXPECT_EQ(model.Items().at(0).caption.Text(), u"I (Interrupt enable flag)");
}

// The runner checks that the unshown Q is named as kept, unticks N, ticks Z and returns true for
// OK. The write carries the ticked letters and the kept Q, "ZCQ". The fixture rebuilds its flags
// over NZCVQ from that, giving "-ZC-Q".
TEST_F(RegWin, TheFlagDialogsOkKeepsTheFlagsItDoesNotShowAndCancelWritesNothing) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    SetChangeFlagsRunner([](CChangeFlagsModel& model) {
        EXPECT_EQ(model.KeptText().Text(), u"Q (Sticky saturation flag)");
        model.SetTicked(0, false); // N off
        model.SetTicked(1, true);  // Z on
        return true;
    });
    Script(u"$RegScript(ChangeData, FLAGS)");
    EXPECT_EQ(Sent(u"KWCPUREG").back(), u"PSWFLAGS,ZCQ");
    EXPECT_EQ(flags, u"-ZC-Q");

    recorder->records.clear();
    // A runner that ticks N but returns false leaves only the two reads: the supported letters and
    // the set ones.
    SetChangeFlagsRunner([](CChangeFlagsModel& model) {
        model.SetTicked(0, true);
        return false;
    });
    Script(u"$RegScript(ChangeData, FLAGS)");
    EXPECT_EQ(Sent(u"KWCPUREG"), (std::vector<std::u16string>{u"/SUPPORTFLAGS", u"PSWFLAGS"}));

    // No dialog can be shown (the console): nothing is written.
    SetChangeFlagsRunner(nullptr);
    recorder->records.clear();
    Script(u"$RegScript(ChangeData, FLAGS)");
    EXPECT_EQ(Sent(u"KWCPUREG").size(), 2u);
}

// onFetch records what ChangeColor answers while each KWGETREGWIN_DB runs, so the test sees
// whether the window compares during that very fetch. shown is the count after the read made by
// Show.
TEST_F(RegWin, RunningGreysAndReadsNothingAndAStopReadsAgainComparing) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    std::vector<std::u16string> colouring; // ChangeColor as the framework sees it during each fetch
    onFetch = [&] { colouring.push_back(Script(u"$RegScript(ChangeColor)").Text()); };
    ASSERT_NE(window->Line(1), nullptr);
    const std::size_t shown = Fetches();

    // running is set before the notification because the fixture answers KWGETBIOSSTATUS from it
    // and refuses KWGETREGWIN_DB with -10 while it is true.
    running = true;
    Notify(u"KWNotifyTargetRun");
    EXPECT_TRUE(window->Greyed());
    window->Refresh();
    EXPECT_EQ(Fetches(), shown) << "running: no read";
    ASSERT_NE(window->Line(1), nullptr) << "the lines of the last stop stay";
    EXPECT_EQ(window->Line(1)->content.Text(), u"r1|0000002A|42||");
    // While greyed, ChangeData is disabled in the menu and, when run anyway, raises no box.
    EXPECT_EQ(Script(u"$RegScript(MenuEnable, ChangeData)").Text(), u"false");
    Script(u"$RegScript(ChangeData, r1)");
    EXPECT_TRUE(answers->boxes.empty());

    running = false;
    registers[1].second = 0x2B;
    colouring.clear();
    Notify(u"KWNotifyTargetStop");
    EXPECT_FALSE(window->Greyed());
    EXPECT_EQ(Fetches(), shown + 1);
    // The stop fetched once, and ChangeColor was true during that fetch only.
    EXPECT_EQ(colouring, std::vector<std::u16string>{u"true"});
    EXPECT_EQ(window->Line(1)->content.Text(), u"r1|0000002B|43||");
    EXPECT_EQ(Script(u"$RegScript(ChangeColor)").Text(), u"false") << "only during the refetch";

    // A written register and a reset read again comparing; a plain refresh takes the lines kept.
    colouring.clear();
    // Each of these two notifications fetches once with ChangeColor true. The Refresh after them
    // fetches nothing, since the count stays at read.
    Notify(u"KWNotifyChangeReg");
    Notify(u"KWNotifyTargetReset");
    const std::size_t read = Fetches();
    window->Refresh();
    EXPECT_EQ(colouring, (std::vector<std::u16string>{u"true", u"true"}));
    EXPECT_EQ(Fetches(), read);

    // Hidden, a stop costs no read.
    sock->Show(u"RegWin", false);
    // Once the window is hidden, neither a stop nor a register change fetches.
    const std::size_t hidden = Fetches();
    Notify(u"KWNotifyTargetStop");
    Notify(u"KWNotifyChangeReg");
    EXPECT_EQ(Fetches(), hidden);
}

// A changed register is drawn red in every column that changed, each column whole: "0000002A" to
// "0000002B" marks all eight digits, not the last one.
TEST_F(RegWin, AChangedRegisterIsMarkedInEveryColumnThatChangedWhole) {
    // DataComp answers "start,length" pairs joined by ";", as offsets into the new content. For
    // r1, "r1|" is 3 characters, so the hex cell is 3,8; the bar at 11 puts the decimal at 12,
    // length 2. For pc, "456" is 12,3 and the symbol after two bars starts at 17, length 6. The r3
    // case takes the new decimal's length.
    struct Case {
        const char16_t* before;
        const char16_t* now;
        const char16_t* ranges;
    };
    const Case cases[] = {
        {u"r1|0000002A|42||", u"r1|0000002B|43||", u"3,8;12,2"},
        {u"r2|20000010|536870928|0000002A|", u"r2|20000010|536870928|0000002B|", u"22,8"},
        {u"pc|000001C4|452||main+4", u"pc|000001C8|456||main+8", u"3,8;12,3;17,6"},
        {u"r3|00000009|9||", u"r3|0000000A|10||", u"3,8;12,2"}, // the decimal grows a digit
        {u"FLAGS|N-C--|||", u"FLAGS|-ZC--|||", u"6,5"},
        {u"r0|00000000|0||", u"r0|00000000|0||", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window->RunScript(CKWStr(u"$RegScript(DataComp)"), u"test",
                                    {{u"$CompIndex", CKWStr(u"r")}, {u"$BackUpStr", CKWStr(c.before)},
                                     {u"$Content", CKWStr(c.now)}})
                      .Text(),
                  c.ranges)
            << CKWStr(c.now).ToUtf8();

    // A stop after a step: the window asks the script and draws the ranges it answers.
    ASSERT_TRUE(sock->Show(u"RegWin"));
    // After the stop the window stores the script's ranges on r1's line. r0 did not change, so its
    // line has none.
    registers[1].second = 0x2B;
    Notify(u"KWNotifyTargetStop");
    ASSERT_NE(window->Line(1), nullptr);
    EXPECT_EQ(window->Line(1)->changed, (std::vector<KWTextRange>{{3, 8}, {12, 2}}));
    EXPECT_TRUE(window->Line(0)->changed.empty());
}

// The read on Show is refused while running, so the window starts greyed; the stop clears the grey
// and fills the lines.
TEST_F(RegWin, AWindowShownWhileTheTargetRunsStartsGrey) {
    running = true;
    ASSERT_TRUE(sock->Show(u"RegWin"));
    EXPECT_TRUE(window->Greyed());
    running = false;
    Notify(u"KWNotifyTargetStop");
    EXPECT_FALSE(window->Greyed());
    EXPECT_NE(window->Line(0), nullptr);
}

// Show sends each optional column's mode, off at first, in the order decimal, memory, symbol. It
// then reads once and selects the first line. The seven lines are the six registers and FLAGS
// last.
TEST_F(RegWin, ShowingSendsTheColumnModesAndPutsTheCursorOnTheFirstLine) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    EXPECT_EQ(Sent(u"KWSETREGWINMODE"),
              (std::vector<std::u16string>{u"DECDISP,OFF", u"MEMDISP,OFF", u"SYMDISP,OFF"}));
    ASSERT_NE(window->Line(0), nullptr);
    EXPECT_EQ(window->Line(0)->index.Text(), u"r0");
    EXPECT_TRUE(window->Line(0)->selected);
    EXPECT_EQ(window->LineCount(), 7);
    EXPECT_EQ(window->Line(6)->index.Text(), u"FLAGS");
    EXPECT_EQ(Sent(u"KWGETREGWIN_DB").size(), 1u) << "showing the window reads the registers once";
    window->Refresh(); // a page again (a resize) takes the lines kept
    EXPECT_EQ(Sent(u"KWGETREGWIN_DB").size(), 1u);
}

// The model starts with two columns while every optional one is off. Each menu item flips its
// check, sends its mode, reads once and adds or drops a column: 3, 4, 5, then 4 with memory off
// again.
TEST_F(RegWin, SetColumnSendsTheModeAndShowsTheColumn) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    CKWListWindowModel model(*window, window->Definition());
    EXPECT_EQ(model.columnCount(), 2);
    // Finds a menu item by caption; with none it fails the test and returns an empty item.
    const auto item = [&](const char16_t* caption) {
        for (const KWListMenuItem& i : window->Menu().Items())
            if (i.caption.View() == caption)
                return i;
        ADD_FAILURE() << "no item";
        return KWListMenuItem{};
    };
    recorder->records.clear();
    struct Case {
        const char16_t* caption;
        bool check;
        const char16_t* mode;
        int columns;
    } cases[] = {
        {u"Memory Display", true, u"MEMDISP,ON", 3},
        {u"Decimal Display", true, u"DECDISP,ON", 4},
        {u"Symbol Display", true, u"SYMDISP,ON", 5},
        {u"Memory Display", false, u"MEMDISP,OFF", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CKWStr(c.mode).ToUtf8());
        const std::size_t fetches = Fetches();
        const KWListMenuItem chosen = item(c.caption);
        EXPECT_EQ(window->ItemChecked(chosen), !c.check);
        ASSERT_TRUE(window->MenuCommand(chosen.id));
        EXPECT_EQ(Sent(u"KWSETREGWINMODE").back(), c.mode);
        EXPECT_EQ(window->ItemChecked(chosen), c.check);
        EXPECT_EQ(Fetches(), fetches + 1) << "the column's values are read";
        model.Reload();
        EXPECT_EQ(model.columnCount(), c.columns);
    }
    // Kept for the next show, which tells the debugger again.
    recorder->records.clear();
    // Hiding and showing again sends all three modes in the fixed order, with the states the cases
    // left: decimal on, memory off, symbol on.
    sock->Show(u"RegWin", false);
    sock->Show(u"RegWin");
    EXPECT_EQ(Sent(u"KWSETREGWINMODE"),
              (std::vector<std::u16string>{u"DECDISP,ON", u"MEMDISP,OFF", u"SYMDISP,ON"}));
}

TEST_F(RegWin, CustomizeOpensTheFontDialogAtTheWindowsEntries) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    recorder->records.clear();
    Script(u"$RegScript(Customize)");
    EXPECT_EQ(Sent(u"KWFont"), std::vector<std::u16string>{u"/ShowDialog,RegWin"});
}

TEST_F(RegWin, ALoadedProgramDropsTheLinesKept) {
    ASSERT_TRUE(sock->Show(u"RegWin"));
    const std::size_t shown = Fetches();
    // Loading a program reads the registers again even though the window is already shown.
    Notify(u"KWNotifyLoadObject");
    EXPECT_EQ(Fetches(), shown + 1);
}

// A window shorter than the registers pages through them: each page from the line it names, no line
// twice, the flag line last.
TEST_F(RegWin, AShortWindowPagesThroughTheRegistersOnce) {
    // Three visible lines are set before Show, so the first page holds three. ScrollBy clamps at
    // both ends: 10 down from r2 stops where FLAGS is the last visible line, 10 up stops at r0,
    // and the line count stays seven.
    window->SetVisibleLines(3);
    ASSERT_TRUE(sock->Show(u"RegWin"));
    const auto page = [&] {
        std::u16string names;
        for (int32_t i = 0; i < window->VisibleLines(); ++i)
            if (const KWListLine* line = window->VisibleLine(i))
                names += (names.empty() ? u"" : u" ") + line->index.Text();
        return names;
    };
    EXPECT_EQ(page(), u"r0 r1 r2");
    window->ScrollBy(2);
    EXPECT_EQ(page(), u"r2 sp pc");
    window->ScrollBy(10);
    EXPECT_EQ(page(), u"pc xpsr FLAGS");
    EXPECT_EQ(window->LineCount(), 7);
    window->ScrollBy(-1);
    EXPECT_EQ(page(), u"sp pc xpsr");
    window->ScrollBy(-10);
    EXPECT_EQ(page(), u"r0 r1 r2");
}

} // namespace
