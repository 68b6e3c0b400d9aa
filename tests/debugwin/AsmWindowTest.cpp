// The disassembly window through the recorder: the marks of its rows, the requests it sends for rows,
// scrolling, the program counter, breakpoints and events, the default kind of a click in the mark
// column, the software breakpoint's message, the enabling rules and addresses.
#include "AsmWindowFixture.h"

#include "debugwin/disasm/AsmChange.h"
#include "debugwin/disasm/AsmDialogs.h"
#include "debugwin/disasm/AsmMarks.h"
#include "frameworks/KWListWindowModel.h"
#include "services/KWProduct.h"
#include "services/KWStrDic.h"

namespace {

using AsmWindow = AsmWindowFixture;

// Each case gives the KWBPCHECK answer, whether the row is at the stopped program counter and the
// KWEVCHECK answer, and the mark name and picture AsmMark must choose.
TEST(AsmMarks, EachStateOfARowHasItsMarkAndPicture) {
    struct Case {
        const char16_t* breakpoints; // nullptr: the question failed
        bool atStoppedPc;
        const char16_t* event;
        const char16_t* name;
        const char16_t* image;
    };
    // A mixed row shows the disabled picture only when both kinds are disabled; at the program
    // counter a software breakpoint shows BP_PC whether it is enabled or not; an event's picture
    // wins over a breakpoint's; a failed breakpoint question still lets the PC mark through.
    const Case cases[] = {
        {u"NONE,0,NONE,0,NONE", false, u"NONE,0", u"NONE", u""},
        {u"ENABLED,1,NONE,0,SOFT", false, u"NONE,0", u"BP", u"BreakPoint"},
        {u"DISABLED,1,NONE,0,SOFT", false, u"NONE,0", u"BPD", u"BreakPoint_d"},
        {u"NONE,0,ENABLED,2,HARD", false, u"NONE,0", u"BH", u"BreakPoint"},
        {u"NONE,0,DISABLED,2,HARD", false, u"NONE,0", u"BHD", u"BreakPoint_d"},
        {u"ENABLED,1,ENABLED,2,MIX", false, u"NONE,0", u"BP_BH", u"BreakPoint"},
        {u"DISABLED,1,ENABLED,2,MIX", false, u"NONE,0", u"BP_BH", u"BreakPoint"},
        {u"ENABLED,1,DISABLED,2,MIX", false, u"NONE,0", u"BP_BH", u"BreakPoint"},
        {u"DISABLED,1,DISABLED,2,MIX", false, u"NONE,0", u"BP_BH", u"BreakPoint_d"},
        {u"NONE,0,NONE,0,NONE", true, u"NONE,0", u"PC", u"PCLineMark"},
        {u"ENABLED,1,NONE,0,SOFT", true, u"NONE,0", u"BP_PC", u"PCAndBreakMark"},
        {u"DISABLED,1,NONE,0,SOFT", true, u"NONE,0", u"BP_PC", u"PCAndBreakMark"},
        {u"NONE,0,NONE,0,NONE", false, u"ENABLED,3", u"EV", u"Event"},
        {u"NONE,0,NONE,0,NONE", false, u"DISABLED,3", u"EVD", u"Event_d"},
        {u"NONE,0,NONE,0,NONE", true, u"ENABLED,3", u"EPC", u"EventPC"},
        {u"ENABLED,1,NONE,0,SOFT", true, u"DISABLED,3", u"EDPC", u"Event_dPC"},
        {u"ENABLED,1,NONE,0,SOFT", false, u"ENABLED,3", u"EV", u"Event"}, // the event's picture wins
        {nullptr, false, nullptr, u"NONE", u""},                            // failed questions: no mark
        {nullptr, true, u"NONE,0", u"PC", u"PCLineMark"},
    };
    for (const Case& c : cases) {
        // A null text in the table becomes an empty optional, the form AsmMark takes for a failed
        // question.
        const auto optional = [](const char16_t* text) {
            return text != nullptr ? std::optional<std::u16string_view>(text) : std::nullopt;
        };
        const KWAsmMark mark = AsmMark(optional(c.breakpoints), c.atStoppedPc, optional(c.event));
        EXPECT_EQ(mark.name, std::u16string_view(c.name)) << CKWStr(c.breakpoints ? c.breakpoints : u"-").ToUtf8() << c.atStoppedPc;
        EXPECT_EQ(mark.image, std::u16string_view(c.image)) << CKWStr(c.name).ToUtf8();
    }
}

// The window's variables name the row; "/type" and "#sub" join the line only when given, and the
// forward flag is appended when not empty.
TEST_F(AsmWindow, GetLineAsksForTheNamedRow) {
    struct Case {
        const char16_t *line, *type, *sub, *count, *forward;
        const char16_t* request;
    };
    const Case cases[] = {
        {u"00000100", u"", u"", u"20", u"", u"00000100,20"},
        {u"00000100", u"A", u"", u"20", u"", u"00000100/A,20"},
        {u"00000108", u"S", u"0", u"21", u"", u"00000108/S#0,21"},
        {u"00000100", u"L", u"0", u"5", u"/prev", u"00000100/L#0,5,/prev"},
    };
    for (const Case& c : cases) {
        Script(u"GetLine)", {{u"$line", CKWStr(c.line)},
                             {u"$lineType", CKWStr(c.type)},
                             {u"$subIndex", CKWStr(c.sub)},
                             {u"$count", CKWStr(c.count)},
                             {u"$forward", CKWStr(c.forward)}});
        EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), c.request);
    }
    // The source display is told once, before the first fetch.
    EXPECT_EQ(Sent(u"KWSETDISASMMODE"), std::vector<std::u16string>{u"LABLESRCDISP,ON"});
}

// $scrollPos counts rows when $offset is "true" and is a scroll-bar position when it is "false";
// the table's notes name the $scrollAction values for dragging and the Ctrl+Home and Ctrl+End
// keys.
TEST_F(AsmWindow, ScrollingFindsRowsThroughTheScratchKey) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // The first page starts at 0x100's instruction row, not at its function or source row.
    EXPECT_EQ(TopRow(), u"00000100/A#"); // the first page: DefaulLineID's instruction row
    const auto scroll = [this](const char16_t* by, const char16_t* offset, const char16_t* action = u"") {
        Script(u"Scroll)", {{u"$scrollPos", CKWStr(by)},
                            {u"$offset", CKWStr(offset)},
                            {u"$scrollAction", CKWStr(action)},
                            {u"$visibleLines", CKWStr(u"20")}});
    };
    struct Case {
        const char16_t *by, *offset, *action;
        const char16_t* top;
        const char16_t* scratch; // the last request into \DB_View\TempAsm; empty: none
    };
    // Five rows every eight bytes (a source row and four instructions); a function row at 0x164.
    const Case cases[] = {
        {u"1", u"true", u"", u"00000102/A#", u"00000000,1,/KEYID"},             // within the page (the code's start asked once)
        {u"20", u"true", u"", u"00000122/A#", u"00000120/A,2,/KEYID"},          // a page on, from its last row
        {u"45", u"true", u"", u"00000168/A#", u"00000140/A,27,/KEYID"},         // beyond the page
        {u"-3", u"true", u"", u"00000164/A#", u"00000168/A,4,/prev,/KEYID"},    // back, counted from the top
        {u"-20", u"true", u"", u"00000146/A#", u"00000164/A,21,/prev,/KEYID"},  // a page back
        {u"1000", u"true", u"", u"00000270/S#0", u"0000028E/A,20,/prev,/KEYID"}, // past the end: the last page
        {u"50", u"false", u"5", u"00000164/L#0", u""},                           // dragged: two bytes a row
        {u"0", u"false", u"6", u"00000100/L#0", u""},                            // Ctrl+Home
        {u"-5", u"true", u"", u"00000100/L#0", u"00000100/L#0,6,/prev,/KEYID"},  // the start stays
        {u"180", u"false", u"7", u"00000270/S#0", u"0000028E,20,/prev,/KEYID"},  // Ctrl+End
        {u"-5", u"true", u"", u"00000268/S#0", u"00000270/S#0,6,/prev,/KEYID"},
        {u"20", u"true", u"", u"00000270/S#0", u"0000028E/A,20,/prev,/KEYID"}, // a page on at the end: the last page whole
    };
    for (const Case& c : cases) {
        // Only the requests sent during this scroll count, and the last one into the scratch key
        // is kept; drags and Ctrl+Home send none.
        const std::size_t before = Sent(u"KWGetDisasm_DB").size();
        scroll(c.by, c.offset, c.action);
        EXPECT_EQ(TopRow(), c.top) << CKWStr(c.by).ToUtf8();
        const auto sent = Sent(u"KWGetDisasm_DB");
        std::u16string scratch;
        for (std::size_t i = before; i < sent.size(); ++i)
            if (sent[i].ends_with(u"/KEYID"))
                scratch = sent[i];
        EXPECT_EQ(scratch, c.scratch) << CKWStr(c.by).ToUtf8();
    }
    // A row's place on the scroll bar: two bytes a row from the code's start.
    scroll(u"50", u"false", u"5");
    // Top is the scroll-bar position, and LineCount equals the Total answered, not the 254 rows of
    // the program.
    EXPECT_EQ(Window().Top(), 50);
    EXPECT_EQ(Window().LineCount(), kInstructions);
}

TEST_F(AsmWindow, TheProgramCounterIsShownAtALoadAndAfterAStop) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // After a load the window fetches from the program counter's address with no type, so the
    // first row of 0x180, its source row, tops the page.
    recorder->Answer(u"KWGetPC", 0, u"0x00000180");
    Script(u"LoadObject)");
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000180,20");
    EXPECT_EQ(TopRow(), u"00000180/S#0");

    // A step within the page: the page is read again where it is, and the program counter asked once.
    recorder->Answer(u"KWGetPC", 0, u"0x00000184");
    // Records are cleared so that only the stop's requests are counted.
    recorder->records.clear();
    Script(u"TargetStop)");
    // 0x184 is on the page, so the page is fetched again from its top row, named by type and sub.
    EXPECT_EQ(Sent(u"KWGetDisasm_DB"), std::vector<std::u16string>{u"00000180/S#0,20"});
    CKWListWindowModel model(Window(), Window().Definition()); // the marks of the page
    // Building the model reads the page's marks, yet KWGetPC was sent only once, so the marks
    // reuse the program counter asked at the stop.
    EXPECT_EQ(Sent(u"KWGetPC").size(), 1u);
    EXPECT_EQ(model.data(model.index(RowOf(0x184), 0), CKWListWindowModel::IconRole).toString(), QStringLiteral("PCLineMark"));

    // Running: greyed, the rows kept, no program counter's mark.
    recorder->records.clear();
    // Running greys the window without a fetch, and the rows lose the PC mark without the program
    // counter being asked.
    Script(u"TargetRun)");
    EXPECT_TRUE(Window().Greyed());
    EXPECT_TRUE(Sent(u"KWGetDisasm_DB").empty());
    model.Reload();
    EXPECT_FALSE(model.data(model.index(RowOf(0x184), 0), CKWListWindowModel::IconRole).isValid());
    EXPECT_TRUE(Sent(u"KWGetPC").empty());

    // Scrolled while running to rows the debugger does not hold: it refuses, and the rows stay.
    recorder->OnRequest(u"KWGetDisasm_DB", [](const char16_t*, CKWStr& result) {
        result = u"The target is running.";
        return -10;
    });
    const std::u16string shown = TopRow();
    const int64_t top = Window().Top();
    Window().ScrollBy(500);
    EXPECT_EQ(TopRow(), shown);
    EXPECT_EQ(Window().Top(), top);
    ASSERT_NE(Window().VisibleLine(0), nullptr);
    // The normal handler is put back before the next stop.
    recorder->OnRequest(u"KWGetDisasm_DB", [this](const char16_t* arguments, CKWStr&) { return Rows(arguments); });

    // A stop elsewhere: the window goes there.
    recorder->Answer(u"KWGetPC", 0, u"0x00000240");
    Script(u"TargetStop)");
    EXPECT_FALSE(Window().Greyed());
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000240,20");
}

TEST_F(AsmWindow, TogglesSetOrClearTheirOwnKind) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // 0x104 is an instruction row with no source row before it.
    SelectRow(RowOf(0x104));
    struct Case {
        const char16_t* message;
        const char16_t* command; // "<command> <arguments>"
    };
    // Numbers come from the fixture's one counter: BP gets 1, BH 2 and EV 3. Each clear sends the
    // number of its own kind, so HardBp on the mixed row sends BHC 2 and leaves the software
    // breakpoint.
    const Case cases[] = {
        {u"SoftBp)", u"BP 0x00000104"}, {u"HardBp)", u"BH 0x00000104"}, // a software and a hardware one
        {u"HardBp)", u"BHC 2"},                                          // the hardware one of the mixed row
        {u"SoftBp)", u"BC 1"},          {u"event)", u"EV 0x00000104"},
        {u"event)", u"EC 3"}, // a second event toggle clears it
    };
    const char16_t* commands[] = {u"BP", u"BC", u"BH", u"BHC", u"EV", u"EC"};
    for (const Case& c : cases) {
        recorder->records.clear();
        EXPECT_EQ(Script(c.message), u"true");
        std::u16string sent;
        // Keeps the last breakpoint or event command of the toggle as "<command> <arguments>".
        for (const auto& record : recorder->records)
            for (const char16_t* command : commands)
                if (record.command == command)
                    sent = record.command + u" " + record.arguments;
        EXPECT_EQ(sent, c.command);
    }
    // After the six toggles both breakpoint kinds at 0x104 are back to "NONE".
    EXPECT_EQ(breakpoints[0x104].software, u"NONE");
    EXPECT_EQ(breakpoints[0x104].hardware, u"NONE");
    // Not an instruction row: nothing to toggle.
    SelectRow(RowOf(0x108, u"S"));
    recorder->records.clear();
    EXPECT_EQ(Script(u"SoftBp)"), u"false");
    EXPECT_TRUE(Sent(u"BP").empty());
}

TEST_F(AsmWindow, AClickInTheMarkColumnSetsAndClearsABreakpointOfTheDefaultKind) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    struct Case {
        const char16_t *targetType, *breakFirstSet, *mode;
        const char16_t* set;
    };
    // A simulator target, whatever the case of its name, gets a software breakpoint; on a board,
    // BreakFirstSet "Default" follows the debugger's break-set mode, while "Hard" or "Soft"
    // overrides it.
    const Case cases[] = {
        {u"SIM", u"Hard", u"Hard", u"BP"}, {u"Sim", u"Default", u"Hard", u"BP"},
        {u"Board", u"Default", u"Soft", u"BP"}, {u"Board", u"Default", u"Hard", u"BH"},
        {u"Board", u"Hard", u"Soft", u"BH"}, {u"Board", u"Soft", u"Hard", u"BP"},
    };
    const int32_t row = RowOf(0x108);
    ASSERT_GE(row, 0);
    // $row is a line of the whole list, so the page row is offset by the top.
    const CKWStr line = CKWStr(Number(Window().Top() + row));
    for (const Case& c : cases) {
        db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\Target", true), u"TargetType", c.targetType);
        db.SetValue(db.GetKeyId(u"\\DB_Proj\\Demo\\DebugOption\\General", true), u"BreakFirstSet", c.breakFirstSet);
        recorder->Answer(u"KWGETBREAKSETMODE", 0, c.mode);
        recorder->records.clear();
        EXPECT_EQ(Script(u"LeftUp)", {{u"$row", line}, {u"$index", CKWStr(u"00000108")}}), u"true");
        EXPECT_EQ(Sent(c.set), std::vector<std::u16string>{u"0x00000108"}) << CKWStr(c.targetType).ToUtf8();
        CKWListWindowModel model(Window(), Window().Definition());
        EXPECT_EQ(model.data(model.index(row, 0), CKWListWindowModel::IconRole).toString(), QStringLiteral("BreakPoint"));
        // The second click clears it.
        EXPECT_EQ(Script(u"LeftUp)", {{u"$row", line}, {u"$index", CKWStr(u"00000108")}}), u"true");
        // The second click clears with the command for the kind the first click set: BC after BP,
        // BHC after BH.
        EXPECT_EQ(Sent(std::u16string(c.set) == u"BP" ? u"BC" : u"BHC").size(), 1u);
        model.Reload();
        EXPECT_FALSE(model.data(model.index(row, 0), CKWListWindowModel::IconRole).isValid());
    }
}

TEST_F(AsmWindow, ASoftwareBreakpointThatCannotBeWrittenIsExplainedUntilTheUserTicksTheBox) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    const auto refuse = [this](const char16_t* command, int32_t code, const char16_t* reason) {
        recorder->OnRequest(command, [code, reason](const char16_t*, CKWStr& result) {
            result = CKWStr(reason);
            return code;
        });
    };
    // The refusal of BP carries code -2263 and the message the window must pass on.
    refuse(u"BP", -2263, u"Memory at 0xF0000000 cannot be written.");
    SelectRow(RowOf(0x104));
    // The first time: the status bar and the box; its Help button opens the page.
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"Help", {u"OFF"}});
    EXPECT_EQ(Script(u"SoftBp)"), u"false");
    // The refusal's message goes to the status bar with the /Error prefix.
    EXPECT_EQ(LastSent(u"KWStatusBar"), u"/Error,Memory at 0xF0000000 cannot be written.");
    ASSERT_EQ(prompt->boxes.size(), 1u);
    const KWMessageBoxRequest& box = prompt->boxes.front();
    EXPECT_EQ(box.message.Text(), CKWStrDic::Instance().Translate(u"ERR_SBP_SETTING_FAILED").Text());
    EXPECT_EQ(box.Title().Text(), std::u16string(kKWProductName));
    EXPECT_EQ(box.icon, KWMessageBoxRequest::Icon::Error);
    ASSERT_EQ(box.buttons.size(), 2u);
    EXPECT_EQ(box.buttons[1].Text(), CKWStrDic::Instance().Translate(u"HELP").Text());
    ASSERT_EQ(box.fields.size(), 1u);
    EXPECT_FALSE(box.fields[0].editBox);
    EXPECT_EQ(box.fields[0].text.Text(), CKWStrDic::Instance().Translate(u"MSG_NOT_DISP_NEXTTIME").Text());
    // Help opens the software breakpoint page of the help file.
    EXPECT_EQ(LastSent(u"KWHelp"), u"/Topic=KWV5Help.chm::/SoftwareBreakError.htm");
    // Again, the box ticked this time; afterwards only the status bar.
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"OK", {u"ON"}});
    Script(u"SoftBp)");
    EXPECT_EQ(prompt->boxes.size(), 2u);
    Script(u"SoftBp)");
    EXPECT_EQ(prompt->boxes.size(), 2u);
    EXPECT_EQ(Sent(u"KWStatusBar").size(), 3u);
    // Other refusals reach the status bar only.
    refuse(u"BH", -10, u"All hardware breakpoints are in use.");
    Script(u"HardBp)");
    EXPECT_EQ(LastSent(u"KWStatusBar"), u"/Error,All hardware breakpoints are in use.");
    EXPECT_EQ(prompt->boxes.size(), 2u);
}

TEST_F(AsmWindow, RowItemsNeedAnInstructionRowAndAStoppedTarget) {
    // The program counter is answered before the window is shown, so the target counts as stopped.
    recorder->Answer(u"KWGetPC", 0, u"0x00000100");
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // Items that act on the selected instruction row.
    const char16_t* rowItems[] = {u"SBreak", u"HBreak", u"EBreak", u"Code", u"Asm", u"Come", u"PCCursor"};
    const auto enabled = [this](const char16_t* item) {
        CKWStr call(u"MenuEnable, ");
        call += item;
        call += u")";
        return Script(call.c_str());
    };
    for (const char16_t* item : rowItems)
        EXPECT_EQ(enabled(item), u"false") << CKWStr(item).ToUtf8(); // nothing selected
    SelectRow(RowOf(0x108, u"S"));
    for (const char16_t* item : rowItems)
        EXPECT_EQ(enabled(item), u"false") << CKWStr(item).ToUtf8(); // a source row
    // The editor item also works from a source row.
    EXPECT_EQ(enabled(u"Editor"), u"true");
    SelectRow(RowOf(0x102));
    for (const char16_t* item : rowItems)
        EXPECT_EQ(enabled(item), u"true") << CKWStr(item).ToUtf8();
    EXPECT_EQ(enabled(u"PCEditor"), u"true");
    // Forward needs an earlier search.
    EXPECT_EQ(enabled(u"Forward"), u"false"); // nothing searched yet
    Script(u"TargetRun)");
    for (const char16_t* item : rowItems)
        EXPECT_EQ(enabled(item), u"false") << CKWStr(item).ToUtf8();
    EXPECT_EQ(enabled(u"PCEditor"), u"false");
    // While running, Editor is off as well, but StdEsc stays on.
    EXPECT_EQ(enabled(u"Editor"), u"false"); // the source line is asked of the stopped target
    EXPECT_EQ(enabled(u"StdEsc"), u"true");
    // Docking in the editor follows the editor's answer.
    recorder->Answer(u"KWIsDiasmDockingInEditor", 0, u"true");
    EXPECT_EQ(enabled(u"DisplayInEditor"), u"false");
    EXPECT_EQ(enabled(u"CancelDisplayInEditor"), u"true");
    recorder->Answer(u"KWIsDiasmDockingInEditor", 0, u"false");
    EXPECT_EQ(enabled(u"DisplayInEditor"), u"true");
    Script(u"DisplayInEditor)");
    EXPECT_EQ(LastSent(u"KWEditor"), u"/ShowDisasmWin,show");
    // The docking choice is stored as "check" under the window's menu key.
    EXPECT_EQ(db.GetStr(db.GetKeyId(CAsmScript::kMenuKey), u"DisplayInEditor").Text(), u"check");
    Script(u"CancelDisplayInEditor)");
    EXPECT_EQ(LastSent(u"KWEditor"), u"/ShowDisasmWin,hide");
}

TEST_F(AsmWindow, AddressesComeFromExpressionsTheJumpDialogAndTheProgramCounter) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // SetAddr evaluates the expression with KWCALC and fetches from the hex answer.
    recorder->Answer(u"KWCALC", 0, u"00000200");
    EXPECT_EQ(Script(u"SetAddr, \"main+0x100\")"), u"true");
    EXPECT_EQ(LastSent(u"KWCALC"), u"main+0x100");
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000200,20");
    // The command other windows send, through the bus.
    recorder->Answer(u"KWCALC", 0, u"00000140");
    // KWSetDisasmAddress, the command other windows send over the bus, moves the window too.
    EXPECT_EQ(Run(u"KWSetDisasmAddress 140").code, 0);
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000140,20");
    // Garbage: the message, and the window stays.
    recorder->Answer(u"KWCALC", -10, u"Unknown name.");
    EXPECT_EQ(Script(u"SetAddr, \"no such thing\")"), u"false");
    ASSERT_EQ(prompt->boxes.size(), 1u);
    EXPECT_EQ(prompt->boxes[0].message.Text(), CKWStrDic::Instance().Translate(u"ERROR_ADDRESS").Text());
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000140,20");
    // An address whose code cannot be read says so too, and the window stays.
    recorder->Answer(u"KWCALC", 0, u"F0000000");
    EXPECT_EQ(Script(u"SetAddr, \"F0000000\")"), u"false");
    ASSERT_EQ(prompt->boxes.size(), 2u);
    EXPECT_EQ(prompt->boxes[1].message.Text(), CKWStrDic::Instance().Translate(u"ERROR_ADDRESS").Text());
    EXPECT_EQ(TopRow(), u"00000140/S#0");
    recorder->Answer(u"KWGetPC", 0, u"0x00000104");
    // "/PC" takes the address from KWGetPC.
    Script(u"SetAddr, \"/PC\")");
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000104,20");
    recorder->Answer(u"KWSymAddrSelect_Show", 0, u"0x00000110");
    // Jump opens the symbol and address dialog and fetches from the address it returns.
    EXPECT_EQ(Script(u"Jump)"), u"true");
    EXPECT_EQ(LastSent(u"KWSymAddrSelect_Show"), u"Address_specification,/Addr");
    EXPECT_EQ(LastSent(u"KWGetDisasm_DB"), u"00000110,20");
}

TEST_F(AsmWindow, RowActionsSendTheirCommands) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    SelectRow(RowOf(0x106));
    EXPECT_EQ(Script(u"Come)"), u"true");
    // Come sends G with the row's address and no 0x prefix.
    EXPECT_EQ(LastSent(u"G"), u"00000106");
    EXPECT_EQ(Script(u"PCCursor)"), u"true");
    // PCCursor sets the PC register to the row's address.
    EXPECT_EQ(LastSent(u"KWCPUREG"), u"PC,0x00000106");
    // The path holds a comma, so only the last comma separates it from the line number; the editor
    // gets the path quoted.
    recorder->Answer(u"KWGetLin", 0, u"/home/user/demo, one/main.c,42");
    EXPECT_EQ(Script(u"Editor)"), u"true");
    EXPECT_EQ(LastSent(u"KWGetLin"), u"0x00000106");
    EXPECT_EQ(LastSent(u"KWEditor"), u"/OpenFile,\"/home/user/demo, one/main.c\",42");
    recorder->Answer(u"KWGetPC", 0, u"0x00000110");
    // PCEditor asks for the source line of the program counter, not of the selection.
    Script(u"PCEditor)");
    EXPECT_EQ(LastSent(u"KWGetLin"), u"0x00000110");
    Script(u"SetFocus)");
    EXPECT_EQ(LastSent(u"KWSTEPMODE"), u"ASM");
    // The source display, kept for the group.
    EXPECT_EQ(Script(u"SourceIs)"), u"true");
    // Unticking the source item turns the debugger's source display off, and SourceIs then answers
    // false.
    Script(u"Source)", {{u"$CheckValue", CKWStr(u"uncheck")}});
    EXPECT_EQ(LastSent(u"KWSETDISASMMODE"), u"LABLESRCDISP,OFF");
    EXPECT_EQ(Script(u"SourceIs)"), u"false");
    // A forced refresh clears the debugger's disassembly cache.
    Script(u"Refresh, \"true\")");
    EXPECT_EQ(LastSent(u"KWCACHECLEAR"), u"/DISASM");
}

TEST_F(AsmWindow, TheToolTipOfARegisterNameIsItsValue) {
    // The first answer is the register list; "adds" is not in it, so its tip is empty.
    recorder->Answer(u"KWCPUREG", 0, u"R0,R1,SP,LR,PC,XPSR");
    EXPECT_EQ(Script(u"ShowHint, \"adds\")"), u"");
    // "r1" matches R1 in the list regardless of case, so its value is asked for and shown as
    // "<name> = <value>".
    recorder->Answer(u"KWCPUREG", 0, u"0000002A");
    EXPECT_EQ(Script(u"ShowHint, \"r1\")"), u"r1 = 0000002A");
    // The list is asked once, with /REGLIST, and kept for later tips.
    EXPECT_EQ(Sent(u"KWCPUREG"), (std::vector<std::u16string>{u"/REGLIST", u"r1"})); // the list once
}

} // namespace

TEST_F(AsmWindow, TheSelectionGoesAlongWithTheChangeDialog) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    // With /Next the answer is the address plus the address two bytes on; otherwise it is the
    // address plus the instruction's text.
    recorder->OnRequest(u"KWDISASMSTR", [](const char16_t* arguments, CKWStr& result) {
        const std::u16string_view text(arguments);
        const uint32_t at = kwmemtext::ParseAddress(text.substr(0, text.find(u','))).value_or(0);
        result = kwmemtext::Address(at);
        result += text.find(u"/Next") != std::u16string_view::npos ? (CKWStr(u",") += kwmemtext::Address(at + 2).View()).View()
                                                                   : std::u16string_view(u",0130 adds    r1, #1");
        return 0;
    });
    SelectRow(RowOf(0x104));
    // Once on without an edit, once with one: the second writes at the next instruction.
    AsmDialogRunners().change = [](CAsmChange& model) {
        model.Confirm(model.Offered());
        model.Confirm(CKWStr(u"00,BF"));
    };
    recorder->records.clear();
    EXPECT_EQ(Script(u"ChangeCode)"), u"true");
    EXPECT_EQ(Sent(u"E"), std::vector<std::u16string>{u"0x00000106,00,BF"});
    // Only the write makes the window fetch the page again.
    EXPECT_EQ(Sent(u"KWGetDisasm_DB").size(), 1u); // the page again after the write only
    ASSERT_GE(RowOf(0x108), 0);
    // The selection follows the dialog to the instruction after the one written, 0x108, and leaves
    // 0x104.
    EXPECT_TRUE(Window().VisibleLine(RowOf(0x108))->selected);
    EXPECT_FALSE(Window().VisibleLine(RowOf(0x104))->selected);
}

TEST_F(AsmWindow, CopyPutsTheSelectedRowsOnTheClipboard) {
    ASSERT_TRUE(lists->Show(CAsmScript::kWindowName));
    std::u16string copied;
    // The clipboard runner captures the copied text for the check below.
    MemDialogRunners().clipboard = [&](const CKWStr& text) { copied = text.Text(); };
    Window().ClearSelection();
    Window().Select(Window().Top() + RowOf(0x104), true);
    Window().Select(Window().Top() + RowOf(0x106), true);
    EXPECT_EQ(Script(u"Copy)"), u"true");
    // Each row's fields are separated by two spaces and rows by CRLF; 0x104 is instruction 2, so
    // its operand is #2.
    EXPECT_EQ(copied, u"00000104  0130  adds    r1, #2\r\n00000106  0130  adds    r1, #3");
    // The runner is cleared here as well as in TearDown.
    MemDialogRunners().clipboard = nullptr;
}
