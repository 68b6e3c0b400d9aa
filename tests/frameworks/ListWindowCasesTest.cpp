// One list window whose definition uses every table, driven through the bus and the controller: each
// row of the table is an event and what its script must have left behind (a variable or a command
// sent); then what the view is given for line types, icons and check boxes.
#include "support/HostFixture.h"

#include "TestWindowDefinition.h"
#include "frameworks/ListSocket.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/StaticListControl.h"
#include "services/KWScriptEngine.h"

#include <functional>

namespace {

class ListWindowCases : public HostFixture {
protected:
    // KWTestGo is what the toolbar case checks for, and any KWAddCmdLog that is recorded fails the
    // first test as the sign of a script error.
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWTestGo", u"KWAddCmdLog", u"KWFont"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        const KWTestWindowDefinition definition(u"CaseWin");
        definition.Table(u"ListViewTable", {{u"Delimiter", u"|"}, {u"MenuID", u"M1"}, {u"ToolBarID", u"T1"},
                                            {u"CheckBox", u"$checked = $index . \":\" . $CheckValue . \":\" . $row"}});
        // Three tables chain together: the line target "hdr" is set to the type id H, H is the
        // line type "Heading" with one column, and "Heading" is coloured 0x00FF00. The second test
        // checks the end of this chain.
        definition.Row(definition.Table(u"LineTypeTable"), {{u"TargetID", u"H"}, {u"LineType", u"Heading"}, {u"DefaultColumnCount", u"1"}});
        definition.Row(definition.Table(u"ListLineSetTable"), {{u"targetID", u"hdr"}, {u"SetLineTypeID", u"H"}});
        definition.Row(definition.Table(u"FontColorTable"), {{u"SetTargetID", u"Heading"}, {u"color", u"0x00FF00"}});
        const int32_t columns = definition.Table(u"ColumnTable");
        definition.Row(columns, {{u"IconID", u"bp"}, {u"IconDispCond", u"$status == \"on\""}, {u"DoubleClick", u"$dbl = $index"},
                                 {u"ChildWin", u"$child = \"opened \" . $index"}, {u"Click", u"$clicked = $row"}});
        // The second column reacts only to the left button going up, which hands it the string
        // position.
        definition.Row(columns, {{u"MouseLeftUp", u"$up = $strPos"}});
        const int32_t menu = definition.Table(u"ListGUIMenuTable");
        // Cut is Menu().Items()[0] and Paste is Items()[1]; the first test reaches them through
        // MenuCommand with the ids 40256 and 40257.
        definition.Row(menu, {{u"PopupMenuID", u"M1"}, {u"CaptionID", u"Cut"}, {u"Type", u"Cut"}, {u"OnClickScript", u"$cut = $cut + 1"}});
        definition.Row(menu, {{u"PopupMenuID", u"M1"}, {u"CaptionID", u"Paste"}, {u"Type", u"paste"}, {u"OnClickScript", u"$pasted = $param"}});
        const int32_t toolBar = definition.Table(u"toolBarTable");
        definition.Row(toolBar, {{u"ToolBarID", u"T1"}, {u"CaptionID", u"Go"}, {u"OnClickScript", u"$Command(\"KWTestGo now\")"}});
        definition.Row(toolBar, {{u"ToolBarID", u"T2"}, {u"CaptionID", u"Elsewhere"}});
        // This row has no ToolBarID and is kept alongside T1's button, becoming button index 1.
        // EnableCond alone decides whether it can be clicked.
        definition.Row(toolBar, {{u"CaptionID", u"Ready"}, {u"EnableCond", u"$ready == 1"}, {u"OnClickScript", u"$readyClicks = 1"}});
        definition.Row(definition.Table(u"MessageTable"), {{u"MessageName", u"KWCaseAsk"}, {u"Type", u"Send"}, {u"Script", u"\"got \" . $param"}});
        sock = std::make_unique<CListSocket>();
        sock->Attach();
        // Only CaseWin is defined, so exactly one window is made.
        ASSERT_EQ(sock->CreateWindows(), 1);
        // A failed cast leaves null, which the next assertion rejects.
        window = dynamic_cast<CStaticListControl*>(sock->Window(u"CaseWin"));
        ASSERT_NE(window, nullptr);
        Run(u"KWListViewAddLine CaseWin,a|b|c");
        window->AddLine({CKWStr(u"Title|spans|all"), CKWStr(u"hdr"), CKWStr(u"on"), CKWStr(u"0x20")});
    }
    void TearDown() override {
        sock.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    CKWStr Var(const char16_t* name) const { return window->Scope().GetVar(name); }

    std::unique_ptr<CListSocket> sock;
    CStaticListControl* window = nullptr;
};

// The cases run in order on one window and share its scope. The third case has no action and reads
// the $child that the double click before it left. The Ctrl+click case expects that same value,
// unchanged.
TEST_F(ListWindowCases, EventsLeaveWhatTheirScriptsDo) {
    struct Case {
        const char* event;
        std::function<void()> act;
        const char16_t* variable; // or the command expected to be sent last
        const char16_t* expected;
    };
    const Case cases[] = {
        {"column click", [&] { window->ColumnClicked(0, 1, 1, 0); }, u"$clicked", u"1"},
        {"double click", [&] { window->ColumnLineEvent(0, 0, 1, false); }, u"$dbl", u"0x20"},
        {"double click opens the child window", nullptr, u"$child", u"opened 0x20"},
        {"Ctrl+click opens none", [&] { window->ColumnLineEvent(0, 0, 0, true); }, u"$child", u"opened 0x20"},
        {"left button up", [&] { window->ColumnMouseUp(1, 4, 0); }, u"$up", u"4"},
        {"check box", [&] { window->CheckLine(1, true); }, u"$checked", u"0x20:check:1"},
        {"check box off", [&] { window->CheckLine(1, false); }, u"$checked", u"0x20:uncheck:1"},
        {"Cut without a selection", [&] { EXPECT_FALSE(window->ItemEnabled(window->Menu().Items()[0])); }, u"$cut", u""},
        {"Cut", [&] {
             // Cut becomes enabled only once a line is selected.
             window->Select(0, true);
             EXPECT_TRUE(window->ItemEnabled(window->Menu().Items()[0]));
             window->MenuCommand(40256);
         }, u"$cut", u"1"},
        {"Paste", [&] {
             // Paste's enabled state follows its second argument.
             EXPECT_FALSE(window->ItemEnabled(window->Menu().Items()[1], false));
             EXPECT_TRUE(window->ItemEnabled(window->Menu().Items()[1], true));
             window->MenuCommand(40257, CKWStr(u"from the clipboard"));
         }, u"$pasted", u"from the clipboard"},
        {"toolbar button", [&] { window->ToolButtonClicked(0); }, u"KWTestGo", u"now"},
        {"menu opening", [&] { window->MenuOpening(); }, u"$WinID", u"CaseWin"},
        {"$DBKeyLines past the largest number",
         [&] { window->RunScript(CKWStr(u"$big = $DBKeyLines(\"\\DB_GuiDef\", 2147483647, 100, \"\")"), u"test"); }, u"$big", u"1"},
        {"disabled toolbar button", [&] { EXPECT_FALSE(window->ToolButtonEnabled(1)); }, u"$readyClicks", u""},
        {"enabled toolbar button", [&] {
             window->Scope().SetVar(u"$ready", u"1");
             EXPECT_TRUE(window->ToolButtonEnabled(1));
             window->ToolButtonClicked(1);
         }, u"$readyClicks", u"1"},
    };
    ASSERT_EQ(window->ToolButtons().size(), 2u); // T2's button is another toolbar's
    EXPECT_EQ(Run(u"KWCaseAsk ping").text, u"got ping");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        if (c.act)
            c.act();
        // A name starting with "$" is read from the window's scope; any other name is compared
        // with the last recorded command and its arguments.
        if (c.variable[0] == u'$') {
            EXPECT_EQ(Var(c.variable).Text(), c.expected);
            continue;
        }
        ASSERT_FALSE(recorder->records.empty());
        EXPECT_EQ(recorder->records.back().command, c.variable);
        EXPECT_EQ(recorder->records.back().arguments, c.expected);
    }
    // A failing script shows up as a KWAddCmdLog record, so none may appear after all the cases.
    for (const auto& record : recorder->records)
        EXPECT_NE(record.command, u"KWAddCmdLog") << "a script failed: " << std::string(record.arguments.begin(), record.arguments.end());
}

TEST_F(ListWindowCases, LineTypesIconsAndCheckBoxesReachTheView) {
    window->CheckLine(0, true);
    window->ColumnLineEvent(0, 0, 0, false); // the user's last double click, on a line without an index
    // The model reads the controller's lines and the definition directly, with no view shown.
    CKWListWindowModel model(*window, window->Definition());
    // Two lines and two column rows. The heading's single column still counts as two model
    // columns, with the second left empty.
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 2);
    // A plain line: both columns, the last taking the rest; no icon, its box checked.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("b|c"));
    EXPECT_FALSE(model.data(model.index(0, 0), CKWListWindowModel::IconRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    // "hdr" is set to the type "Heading": one column holding everything, its colour, the icon whose
    // condition reads the line's status.
    EXPECT_EQ(model.data(model.index(1, 0), CKWListWindowModel::LineColumnsRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("Title|spans|all"));
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(model.data(model.index(1, 0), CKWListWindowModel::TextColourRole).toUInt(), 0x00FF00u);
    EXPECT_EQ(model.data(model.index(1, 0), CKWListWindowModel::IconRole).toString(), QStringLiteral("bp"));
    EXPECT_FALSE(model.data(model.index(1, 1), CKWListWindowModel::IconRole).isValid());
    EXPECT_EQ(Var(u"$index").Text(), u""); // the icon conditions saw each line's, and left the click's
    // Unchecking through the view reaches the controller's line and script.
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(window->Line(0)->checked);
    EXPECT_EQ(Var(u"$checked").Text(), u":uncheck:0");
}

// Each window reads its own entry of the user's toolbar choices: found by its "name", else by the
// entry's key name; a window the user never chose for shows its toolbar.
TEST_F(ListWindowCases, EachWindowReadsItsOwnToolbarChoice) {
    // The per-window entries live as child keys of this folder.
    const int32_t windows = db.GetKeyId(u"\\DB_Customize\\WindowToolBar", true);
    // Passing null for the name leaves the entry with only its key name to be found by.
    const auto entry = [&](const char16_t* key, const char16_t* name, const char16_t* shown) {
        const int32_t child = db.AddKey(windows, key);
        if (name != nullptr)
            db.SetValue(child, u"name", name);
        db.SetValue(child, u"showtoolbar", shown);
    };
    entry(u"CommandWin", u"CommandWin", u"false");
    entry(u"Entry2", u"BuildWin", u"FALSE");
    entry(u"ErrorWin", u"ErrorWin", u"true");
    entry(u"TraceWin", nullptr, u"false");
    db.SetValue(windows, u"showtoolbar", u"true"); // a stray value of the folder itself is no window's
    // The cases show the lookup rules. Matching by name ignores case ("commandwin"), and "FALSE"
    // hides the toolbar as "false" does. TraceWin has no name and is found by its key. Entry2
    // shows its toolbar because that entry is named BuildWin, and a window with no entry defaults
    // to shown.
    const struct {
        const char16_t* window;
        bool shown;
    } cases[] = {{u"CommandWin", false}, {u"commandwin", false}, {u"BuildWin", false}, {u"ErrorWin", true},
                 {u"TraceWin", false}, {u"Entry2", true}, {u"NoEntryWin", true}};
    for (const auto& c : cases)
        EXPECT_EQ(CListViewControl::ToolBarShown(CKWStr(c.window)), c.shown) << std::string(c.window, c.window + std::char_traits<char16_t>::length(c.window));
}

} // namespace
