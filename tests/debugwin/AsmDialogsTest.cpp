// The disassembly window's dialogs over a recorder standing in for the debugger: the code and assembly
// change (what is offered, unedited moves on, edited writes, refused stays), the search's checks, its
// remembered choices and its runs (hit, end, cancel), and the Qt dialogs with their picture.
#include "support/ProjectFixture.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"

#include "debugwin/MemDialogs.h"
#include "debugwin/MemProgress.h"
#include "debugwin/MemValueText.h"
#include "debugwin/disasm/AsmChange.h"
#include "debugwin/disasm/AsmDialogs.h"
#include "debugwin/disasm/DisasmSearch.h"
#include "debugwin/ui/AsmChangeDialog.h"
#include "debugwin/ui/DisasmSearchDialog.h"
#include "services/KWProduct.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include "core/KWTokenList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <iterator>
#include <map>
#include <optional>

namespace {

// Fixture standing in for the debugger. The recorder answers KWDISASMSTR from the code map and
// KWCALC from Calc. The other listed commands return what a test sets with recorder->Answer.
// Message boxes go to a scripted prompt whose requests stay readable in prompt->boxes.
class AsmDialogs : public ProjectFixture {
protected:
    // The commands whose arguments the tests read back through Sent or whose answers they set.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWDISASMSTR", u"E", u"A", u"KWCALC", u"KWSEARCHDISASM", u"KWGETBIOSPROGRESS"};
    }
    void SetUp() override {
        ProjectFixture::SetUp();
        auto scripted = std::make_unique<CScriptedPrompt>();
        // The script is kept before the prompt is moved into SetKWPrompt, since the unique_ptr is
        // empty after the move and the tests still read its boxes.
        prompt = scripted->script;
        SetKWPrompt(std::move(scripted));
        recorder->OnRequest(u"KWDISASMSTR", [this](const char16_t* arguments, CKWStr& result) {
            return DisasmString(arguments, result);
        });
        recorder->OnRequest(u"KWCALC", [this](const char16_t* arguments, CKWStr& result) {
            return Calc(arguments, result);
        });
    }
    void TearDown() override {
        // Resetting the runners stops a progress runner that captured one test's locals by
        // reference from outliving that test. The prompt is cleared before the base fixture tears
        // down.
        AsmDialogRunners() = {};
        MemDialogRunners() = {};
        SetKWPrompt(nullptr);
        ProjectFixture::TearDown();
    }

    // The debugger's side: the instructions it knows, "<bytes> <instruction>" by address, each
    // followed by the next one (the last has none).
    int32_t DisasmString(const char16_t* arguments, CKWStr& result) {
        // The first token is the address and the second may be /Next, as in
        // "000001A0,/Next,/CODE,/NOSYMSEARCH,/NOSYMBOL".
        const CKWTokenList tokens(arguments, u',', true, true, false);
        const auto address = kwmemtext::ParseAddress(tokens.GetToken(0));
        // An address that does not parse, or is not in the map, is answered like unreadable
        // memory, with code -10.
        const auto at = address ? code.find(*address) : code.end();
        if (at == code.end()) {
            result = u"Cannot access memory.";
            return -10;
        }
        const bool next = std::u16string_view(tokens.GetToken(1)) == u"/Next";
        const auto after = std::next(at);
        // /Next asks for the following instruction's address rather than its text. Past the last
        // entry, 0x1A8, there is none, which lets the tests see a dialog stay where it is.
        if (next && after == code.end()) {
            result = u"No instruction follows.";
            return -10;
        }
        // The answer is the address, a comma, then either the next address or the map's "<bytes>
        // <instruction>" text.
        result = kwmemtext::Address(at->first);
        result += u",";
        result += next ? kwmemtext::Address(after->first).View() : std::u16string_view(at->second);
        return 0;
    }
    // KWCALC as the debugger answers it: a few names, else hexadecimal as wide as it needs.
    int32_t Calc(const char16_t* arguments, CKWStr& result) {
        // "main" is the only name known, standing for 0x1A0. Anything else is read as hexadecimal,
        // and a negative or unreadable value gets -10.
        const std::u16string_view expression = TrimBlanks(arguments);
        if (expression == u"main") {
            result = u"000001A0";
            return 0;
        }
        const std::optional<int64_t> value = kwmemtext::ParseTyped(expression, 16);
        if (!value || *value < 0) {
            result = u"No symbol in current context.";
            return -10;
        }
        // Values up to 0xFFFFFFFF come back as 8 digits and larger ones as 16. So "0x100000000" is
        // answered, and the search's own 32-bit check must refuse it.
        result = CKWStr(kwmemtext::Hex(uint64_t(*value), *value > 0xFFFFFFFF ? 16 : 8));
        return 0;
    }

    std::vector<std::u16string> Sent(const char16_t* command) const { return recorder->ArgumentsOf(command); }
    // Flattens the i-th message box into "title|message|icon" so a test can compare it with one
    // string. Gives "(none)" when fewer boxes were shown.
    std::u16string Box(std::size_t i = 0) const {
        if (i >= prompt->boxes.size())
            return u"(none)";
        const KWMessageBoxRequest& box = prompt->boxes[i];
        const char16_t* icon = box.icon == KWMessageBoxRequest::Icon::Error     ? u"error"
                               : box.icon == KWMessageBoxRequest::Icon::Warning ? u"warning"
                                                                                : u"information";
        return box.Title().Text() + u"|" + box.message.Text() + u"|" + icon;
    }
    static std::u16string Translated(const char16_t* name) {
        return CKWStrDic::Instance().Translate(name).Text();
    }

    // Kept ordered by address so std::next finds the following instruction. Entries are 2 or 4
    // bytes long, so addresses step 0x1A0, 0x1A2, 0x1A4, 0x1A8.
    std::map<uint32_t, std::u16string> code = {
        {0x1A0, u"80B5 push    {r7, lr}"},
        {0x1A2, u"2A20 movs\tr0, #42"},
        {0x1A4, u"00F008F8 bl      0x000001B8"},
        {0x1A8, u"7047 bx      lr"},
    };
    std::shared_ptr<CScriptedPrompt::Script> prompt;
};

TEST_F(AsmDialogs, ChangeOffersTheInstructionAsTheDebuggerReadsIt) {
    // "mov" with its tab expanded to 8 columns plus 140 operand letters exceeds the 128 code units
    // an offered text may hold, so 8 + 120 remain.
    const std::u16string longOperands(140, u'r');
    code[0x1A8] = u"7047 mov\t" + longOperands;
    struct Case {
        CAsmChange::Kind kind;
        uint32_t address;
        std::optional<std::u16string> offered; // none: nothing can be offered
    };
    const Case cases[] = {
        {CAsmChange::Kind::Code, 0x1A2, u"2A,20"},
        {CAsmChange::Kind::Code, 0x1A4, u"00,F0,08,F8"}, // memory order, as read
        {CAsmChange::Kind::Assembly, 0x1A2, u"movs    r0, #42"}, // the tab expanded
        {CAsmChange::Kind::Assembly, 0x1A4, u"bl      0x000001B8"},
        {CAsmChange::Kind::Assembly, 0x1A8, u"mov     " + longOperands.substr(0, 120)}, // 128 at most
        {CAsmChange::Kind::Code, 0x1B0, std::nullopt}, // the debugger cannot read it
    };
    for (const Case& c : cases) {
        CAsmChange model(c.kind, c.address);
        EXPECT_EQ(model.Read(), c.offered.has_value()) << c.address;
        EXPECT_EQ(model.Offered().Text(), c.offered.value_or(u"")) << c.address;
    }
    // The first Read, at 0x1A2, asked with /CODE and without symbols. The address goes as 8 hex
    // digits with no prefix.
    EXPECT_EQ(Sent(u"KWDISASMSTR").front(), u"000001A2,/CODE,/NOSYMSEARCH,/NOSYMBOL");
    const CAsmChange codeChange(CAsmChange::Kind::Code, 0x1A2);
    const CAsmChange assemblyChange(CAsmChange::Kind::Assembly, 0x1A2);
    EXPECT_EQ(codeChange.Caption().Text(), u"Code Change");
    EXPECT_EQ(assemblyChange.Caption().Text(), u"Assembly Change");
    EXPECT_EQ(codeChange.Label().Text(), u"Address:0x000001A2");
}

TEST_F(AsmDialogs, CodeChangeMovesOnUneditedWritesEditedAndStaysWhenRefused) {
    CAsmChange model(CAsmChange::Kind::Code, 0x1A0);
    ASSERT_TRUE(model.Read());
    EXPECT_TRUE(model.Confirm(CKWStr(u" 80,b5 "))); // not edited: blanks and case do not count
    // Unedited text writes nothing (no E sent, Writes stays 0). The model instead asks /Next and
    // moves on to 0x1A2.
    EXPECT_TRUE(Sent(u"E").empty());
    EXPECT_EQ(model.Writes(), 0);
    EXPECT_EQ(Sent(u"KWDISASMSTR")[1], u"000001A0,/Next,/CODE,/NOSYMSEARCH,/NOSYMBOL");
    EXPECT_EQ(model.Address(), 0x1A2u);
    EXPECT_EQ(model.Offered().Text(), u"2A,20");

    // When the debugger refuses the write, the user sees a generic error box titled with the
    // product name, not the debugger's own message.
    recorder->Answer(u"E", -10, u"Value out of range.");
    EXPECT_FALSE(model.Confirm(CKWStr(u"2A,200")));
    EXPECT_EQ(model.Address(), 0x1A2u); // kept for another try
    EXPECT_EQ(model.Writes(), 0);
    EXPECT_EQ(Box(), std::u16string(kKWProductName) + u"|The data is not valid.|error"); // "KWX5"
    EXPECT_EQ(prompt->boxes[0].buttons, std::vector<CKWStr>{CKWStr(u"OK")});

    recorder->Answer(u"E", 0);
    EXPECT_TRUE(model.Confirm(CKWStr(u"2a, 21 ")));
    EXPECT_EQ(model.Writes(), 1);
    // The refused attempt is sent too. Confirmed text goes trimmed at its ends after a 0x-prefixed
    // address, with inner spacing and case kept as typed.
    EXPECT_EQ(Sent(u"E"), (std::vector<std::u16string>{u"0x000001A2,2A,200", u"0x000001A2,2a, 21"}));
    EXPECT_EQ(model.Address(), 0x1A4u);

    // The last instruction: written, with nothing after it the dialog stays there.
    EXPECT_TRUE(model.Confirm(CKWStr(u"00,F0,08,F8")));
    code[0x1A8] = u"0047 bx      r0"; // what the write left there
    EXPECT_FALSE(model.Confirm(CKWStr(u"00,47")));
    EXPECT_EQ(model.Writes(), 2);
    EXPECT_EQ(model.Address(), 0x1A8u);
    EXPECT_EQ(model.Offered().Text(), u"00,47");
    // Only the earlier refusal raised a box. Reaching the last instruction raises none.
    EXPECT_EQ(prompt->boxes.size(), 1u);
}

TEST_F(AsmDialogs, AssemblyChangeAssemblesEditedTextAndStaysWhenRefused) {
    CAsmChange model(CAsmChange::Kind::Assembly, 0x1A2);
    ASSERT_TRUE(model.Read());
    // An assembler refusal gets the same generic box as a refused code write, and the address
    // stays.
    recorder->Answer(u"A", -10, u"Error: missing operand");
    EXPECT_FALSE(model.Confirm(CKWStr(u"movs r0")));
    EXPECT_EQ(Box(), std::u16string(kKWProductName) + u"|The data is not valid.|error");
    EXPECT_EQ(model.Address(), 0x1A2u);
    recorder->Answer(u"A", 0);
    EXPECT_TRUE(model.Confirm(CKWStr(u"  movs r0, #1 ")));
    // Assembly text is trimmed at its ends the same way before being sent with A.
    EXPECT_EQ(Sent(u"A"), (std::vector<std::u16string>{u"0x000001A2,movs r0", u"0x000001A2,movs r0, #1"}));
    EXPECT_TRUE(model.Confirm(CKWStr(u"BL      0x000001B8"))); // case counts in an instruction
    EXPECT_EQ(Sent(u"A").back(), u"0x000001A4,BL      0x000001B8");
    EXPECT_FALSE(model.Confirm(CKWStr(u"bx      lr "))); // unedited, and nothing follows: it stays
    EXPECT_EQ(Sent(u"A").size(), 3u);
    EXPECT_EQ(model.Writes(), 2);
}

TEST_F(AsmDialogs, SearchRefusesWhatCannotBeSearched) {
    const std::u16string caption = Translated(u"Disassembler_Find");
    struct Case {
        const char16_t* text;
        const char16_t* range;
        const char16_t* message; // null: accepted
    };
    // Blank text gets NoSearchData, and text with a quote or line break is refused. A range must
    // be exactly two parts that KWCALC resolves, in order, each within 32 bits. An empty range
    // means no bounds.
    const Case cases[] = {
        {u"  ", u"", u"NoSearchData"},
        {u"say \"hi\"", u"", u"ERR_SEARCHSTRING"}, // the debugger takes the text in quotes
        {u"movs\nbx", u"", u"ERR_SEARCHSTRING"},
        {u"movs", u"200,100", u"Search_region_is_incorrect"},
        {u"movs", u"nosuch,200", u"Search_region_is_incorrect"},
        {u"movs", u"100", u"Search_region_is_incorrect"},
        {u"movs", u"100,200,300", u"Search_region_is_incorrect"},
        {u"movs", u"100,0x100000000", u"Search_region_is_incorrect"}, // past 32 bits
        {u"movs", u"main, 1A0", nullptr},
        {u"movs", u"", nullptr},
    };
    for (const Case& c : cases) {
        prompt->boxes.clear();
        CDisasmSearchWin search;
        // The request fields are the text, the range, match case and search up. Accept only checks
        // and stores; it runs no search.
        EXPECT_EQ(search.Accept({CKWStr(c.text), CKWStr(c.range), false, false}), c.message == nullptr) << CKWStr(c.range).ToUtf8();
        EXPECT_EQ(search.HasRequest(), c.message == nullptr);
        EXPECT_EQ(Box(), c.message != nullptr ? caption + u"|" + Translated(c.message) + u"|warning" : u"(none)")
            << CKWStr(c.range).ToUtf8();
    }
    // The range parts that were evaluated, in order. No row reaches KWSEARCHDISASM, because
    // accepting never searches.
    EXPECT_EQ(Sent(u"KWCALC"), (std::vector<std::u16string>{u"200", u"100", u"nosuch", u"100", u"0x100000000",
                                                             u"main", u"1A0"}));
    EXPECT_TRUE(Sent(u"KWSEARCHDISASM").empty());
}

TEST_F(AsmDialogs, SearchRemembersItsChoicesAndTexts) {
    {
        CDisasmSearchWin search;
        EXPECT_TRUE(search.History().empty());
        ASSERT_TRUE(search.Accept({CKWStr(u"movs"), CKWStr(u""), false, false}));
        ASSERT_TRUE(search.Accept({CKWStr(u"bl"), CKWStr(u""), false, false}));
        ASSERT_TRUE(search.Accept({CKWStr(u"movs"), CKWStr(u"100,200"), true, true}));
        EXPECT_FALSE(search.Accept({CKWStr(u"push"), CKWStr(u"200,100"), false, false})); // refused: not kept
    }
    // Each of 25 new dialogs accepts one more search, texts t0 to t18 in hex. The last, i = 24, is
    // t18, and the history is capped at 20.
    for (int i = 0; i < 25; ++i) {
        CDisasmSearchWin more;
        ASSERT_TRUE(more.Accept({CKWStr(u"t" + kwmemtext::Hex(uint64_t(i))), CKWStr(u"100,200"), true, true}));
        if (i == 0) {
            // After t0 the history is t0, movs, bl: newest first, the repeated movs kept once, and
            // the refused push not at all.
            EXPECT_EQ(more.History().size(), 3u);
            EXPECT_EQ(more.History()[1].Text(), u"movs");
        }
    }
    CDisasmSearchWin again;
    EXPECT_EQ(again.Last().text.Text(), u"t18"); // the latest
    EXPECT_EQ(again.Last().range.Text(), u"100,200");
    EXPECT_TRUE(again.Last().matchCase);
    EXPECT_TRUE(again.Last().up);
    EXPECT_EQ(again.History().size(), 20u);
    EXPECT_FALSE(again.HasRequest()); // a search is asked for anew in each dialog
    // This dialog has accepted nothing, so Run returns nullopt without asking the debugger.
    EXPECT_EQ(again.Run(0x100), std::nullopt);
    // The choices persist in the project database under \DB_Find\Disasm, with booleans stored as
    // "1".
    const int32_t key = db.GetKeyId(u"\\DB_Find\\Disasm");
    EXPECT_EQ(db.GetStr(key, u"FindRange").Text(), u"100,200");
    EXPECT_EQ(db.GetStr(key, u"SearchUp").Text(), u"1");
    EXPECT_EQ(db.GetStr(key, u"MatchCase").Text(), u"1");
}

TEST_F(AsmDialogs, SearchRunsAfterTheRowUnderProgressAndTellsTheEnd) {
    std::vector<std::u16string> titles;
    bool cancel = false;
    // Replaces the progress dialog with a direct call: it records the title, polls once, cancels
    // when the row asks, and then runs the work at once.
    MemDialogRunners().progress = [&](CMemProgress& progress, const std::function<void()>& work) {
        titles.push_back(progress.Title().Text());
        progress.Poll();
        if (cancel)
            progress.Cancel();
        work();
    };
    // Progress polls get a fixed answer whose content these checks do not read.
    recorder->Answer(u"KWGETBIOSPROGRESS", 0, u"50,1,2");
    const std::u16string caption = Translated(u"Disassembler_Find");
    const std::u16string finished = caption + u"|" + Translated(u"Search_Finished") + u"|information";
    struct Case {
        const char16_t* range;
        bool matchCase;
        uint32_t from;
        bool up;
        int32_t code;
        const char16_t* answer;
        bool cancel;
        const char16_t* sent; // null: nothing asked
        std::optional<uint32_t> hit;
        std::u16string box;
    };
    // Searching down from 0x1A2 with no range starts one past it, at 0x1A3, and ends at
    // 0xFFFFFFFF. Up within 1A0,1B0 from 0x1A8 covers 0x1A0 to 0x1A7. A start outside the range
    // searches the whole range. At an end, nothing is asked and the finished box shows.
    const Case cases[] = {
        {u"", false, 0x1A2, false, 0, u"000001A8", false, u"0x000001A3,0xFFFFFFFF,\"r0\"", 0x1A8, u"(none)"},
        {u"1A0,1B0", true, 0x1A8, true, 0, u"000001A2", false, u"0x000001A0,0x000001A7,\"r0\",/MatchCase,/Up",
         0x1A2, u"(none)"},
        {u"1A0,1B0", false, 0x100, false, 0, u"000001A2", false, u"0x000001A0,0x000001B0,\"r0\"", 0x1A2,
         u"(none)"}, // from before the range: its start
        {u"1A0,1B0", false, 0x1C0, true, 0, u"000001A2", false, u"0x000001A0,0x000001B0,\"r0\",/Up", 0x1A2,
         u"(none)"},
        {u"", false, 0x1A2, false, -10, u"Search_Finished", false, u"0x000001A3,0xFFFFFFFF,\"r0\"",
         std::nullopt, finished},
        {u"", false, 0x1A2, false, -10, u"cancelled", true, u"0x000001A3,0xFFFFFFFF,\"r0\"", std::nullopt,
         u"(none)"}, // the user who cancelled knows
        {u"", false, 0x1A2, false, -10, u"The target is running.", false, u"0x000001A3,0xFFFFFFFF,\"r0\"",
         std::nullopt, caption + u"|The target is running.|warning"},
        {u"1A0,1B0", false, 0x1B0, false, 0, u"", false, nullptr, std::nullopt, finished}, // at the end
        {u"1A0,1B0", false, 0x1A0, true, 0, u"", false, nullptr, std::nullopt, finished},
        {u"", false, 0xFFFFFFFF, false, 0, u"", false, nullptr, std::nullopt, finished},
        {u"", false, 0, true, 0, u"", false, nullptr, std::nullopt, finished},
    };
    for (const Case& c : cases) {
        prompt->boxes.clear();
        recorder->records.clear();
        titles.clear();
        cancel = c.cancel;
        // For the Search_Finished row the debugger's answer is the translated text, and it must
        // give the same finished box as reaching an end.
        const std::u16string answer = c.code < 0 && c.answer == std::u16string_view(u"Search_Finished")
                                          ? Translated(u"Search_Finished")
                                          : std::u16string(c.answer);
        recorder->Answer(u"KWSEARCHDISASM", c.code, answer.c_str());
        CDisasmSearchWin search;
        ASSERT_TRUE(search.Accept({CKWStr(u"r0"), CKWStr(c.range), c.matchCase, c.up}));
        EXPECT_EQ(search.Run(c.from, c.up), c.hit) << c.from;
        EXPECT_EQ(Sent(u"KWSEARCHDISASM"),
                  c.sent != nullptr ? std::vector<std::u16string>{c.sent} : std::vector<std::u16string>{})
            << c.from;
        // The progress runner is used only when a request is actually sent, under the title
        // "Searching".
        EXPECT_EQ(titles, c.sent != nullptr ? std::vector<std::u16string>{u"Searching"} : std::vector<std::u16string>{});
        EXPECT_EQ(Box(), c.box) << c.from;
        if (c.cancel) {
            // A cancel reaches the debugger as /CANCEL through KWGETBIOSPROGRESS.
            EXPECT_EQ(Sent(u"KWGETBIOSPROGRESS").back(), u"/CANCEL");
        }
    }
    // Run(from) goes the way the dialog chose.
    recorder->Answer(u"KWSEARCHDISASM", 0, u"000001A0");
    CDisasmSearchWin search;
    ASSERT_TRUE(search.Accept({CKWStr(u"push"), CKWStr(u""), false, true}));
    // Up was chosen in Accept, so Run(0x1A4) searches from 0 to 0x1A3.
    EXPECT_EQ(search.Run(0x1A4), 0x1A0u);
    EXPECT_EQ(Sent(u"KWSEARCHDISASM").back(), u"0x00000000,0x000001A3,\"push\",/Up");
}

// The Qt dialogs on the offscreen platform hand what was typed to their models.
class AsmDialogViews : public AsmDialogs {
protected:
    // A QApplication is made per test after the base setup. argc and argv are members so they stay
    // valid as long as the application, as Qt needs.
    void SetUp() override {
        AsmDialogs::SetUp();
        application = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        // Pending events are handled before the application is destroyed and the base fixture
        // clears its runners and prompt.
        QApplication::processEvents();
        application.reset();
        AsmDialogs::TearDown();
    }
    // Takes the dialog's first QDialogButtonBox child and returns its accept-role button, or null
    // when the box has none.
    static QPushButton* AcceptButton(QDialog& dialog) {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                return static_cast<QPushButton*>(button);
        return nullptr;
    }

private:
    int argc = 1;
    char name[16] = "debugwin_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TEST_F(AsmDialogViews, DialogsHandWhatWasTypedToTheirModelsAndShowWhereTheyAre) {
    CAsmChange codeModel(CAsmChange::Kind::Code, 0x1A2);
    ASSERT_TRUE(codeModel.Read());
    CAsmChangeDialog codeDialog(codeModel, nullptr);
    auto* value = codeDialog.findChild<QLineEdit*>();
    auto* label = codeDialog.findChild<QLabel*>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(codeDialog.windowTitle(), QStringLiteral("Code Change"));
    EXPECT_EQ(label->text(), QStringLiteral("Address:0x000001A2"));
    EXPECT_EQ(value->text(), QStringLiteral("2A,20"));
    codeDialog.findChild<QPushButton*>(QStringLiteral("ok"))->click(); // unedited: on
    EXPECT_TRUE(Sent(u"E").empty());
    EXPECT_EQ(label->text(), QStringLiteral("Address:0x000001A4"));
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("00,BF,00,BF"));
    recorder->Answer(u"E", -10, u"refused");
    codeDialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(value->text(), QStringLiteral("00,BF,00,BF")) << "a refused value stays to be mended";
    EXPECT_EQ(label->text(), QStringLiteral("Address:0x000001A4"));
    recorder->Answer(u"E", 0);
    codeDialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    EXPECT_EQ(Sent(u"E").back(), u"0x000001A4,00,BF,00,BF");
    EXPECT_EQ(label->text(), QStringLiteral("Address:0x000001A8"));
    EXPECT_NE(codeDialog.result(), int(QDialog::Accepted)); // OK never closes it

    CAsmChange asmModel(CAsmChange::Kind::Assembly, 0x1A2);
    ASSERT_TRUE(asmModel.Read());
    CAsmChangeDialog asmDialog(asmModel, nullptr);
    EXPECT_EQ(asmDialog.windowTitle(), QStringLiteral("Assembly Change"));
    EXPECT_EQ(asmDialog.findChild<QLineEdit*>()->text(), QStringLiteral("movs    r0, #42"));

    CDisasmSearchWin search;
    ASSERT_TRUE(search.Accept({CKWStr(u"bl"), CKWStr(u""), false, false}));
    CDisasmSearchDialog find(search, nullptr);
    auto* text = find.findChild<QComboBox*>();
    EXPECT_EQ(text->currentText(), QStringLiteral("bl"));
    text->setCurrentText(QStringLiteral("movs"));
    const auto fields = find.findChildren<QLineEdit*>();
    // The range field is the one line edit that is not the combo box's own editor.
    QLineEdit* range = nullptr;
    for (QLineEdit* field : fields)
        if (field != text->lineEdit())
            range = field;
    ASSERT_NE(range, nullptr);
    range->setText(QStringLiteral("main,1B0"));
    const auto boxes = find.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("Match case"));
    boxes[0]->setChecked(true);
    boxes[1]->setChecked(true);
    ASSERT_NE(AcceptButton(find), nullptr);
    EXPECT_EQ(AcceptButton(find)->text(), QStringLiteral("Find Next"));

    // Both change dialogs and the search dialog, side by side, before the search closes its dialog.
    const QList<QWidget*> shown = {&codeDialog, &asmDialog, &find};
    // The code model is rebuilt and reread at 0x1A2, and the fields are set from it, so the
    // picture shows the dialog at its start rather than where the clicks left it.
    codeModel = CAsmChange(CAsmChange::Kind::Code, 0x1A2);
    codeModel.Read();
    value->setText(ToQString(codeModel.Offered()));
    label->setText(ToQString(codeModel.Label()));
    constexpr int kTitle = 24; // each dialog under a strip with its caption
    int width = 0;
    int height = 0;
    for (QWidget* dialog : shown) {
        dialog->adjustSize();
        dialog->show();
        // Widths add up with a 12-pixel gap after each dialog. The height is the tallest dialog
        // plus its caption strip.
        width += dialog->width() + 12;
        height = std::max(height, dialog->height() + kTitle);
    }
    QApplication::processEvents();
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    int x = 0;
    for (QWidget* dialog : shown) {
        const QRect title(x, 0, dialog->width(), kTitle);
        painter.fillRect(title, QColor(0x3C, 0x5A, 0x8C));
        painter.setPen(Qt::white);
        painter.drawText(title.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
        // Each dialog's own rendering is drawn under its caption strip, at the same x the strip
        // used.
        painter.drawPixmap(x, kTitle, dialog->grab());
        x += dialog->width() + 12;
    }
    painter.end();
    EXPECT_TRUE(picture.save(ScreenshotPath(QStringLiteral("disasm-change-dialogs.png"))));

    // Accepting resolves both range parts through KWCALC and stores the search. The newly typed
    // movs comes first in the history.
    AcceptButton(find)->click();
    EXPECT_EQ(find.result(), int(QDialog::Accepted));
    EXPECT_EQ(Sent(u"KWCALC"), (std::vector<std::u16string>{u"main", u"1B0"}));
    ASSERT_EQ(search.History().size(), 2u);
    EXPECT_EQ(search.History()[0].Text(), u"movs");
    EXPECT_TRUE(search.Last().matchCase);
    EXPECT_TRUE(search.Last().up);
    recorder->Answer(u"KWSEARCHDISASM", 0, u"000001A2");
    // main is 0x1A0 and 1B0 ends the range. Searching up from 0x1A8 asks for 0x1A0 to 0x1A7 with
    // both options set.
    EXPECT_EQ(search.Run(0x1A8), 0x1A2u);
    EXPECT_EQ(Sent(u"KWSEARCHDISASM").back(), u"0x000001A0,0x000001A7,\"movs\",/MatchCase,/Up");
}

} // namespace
