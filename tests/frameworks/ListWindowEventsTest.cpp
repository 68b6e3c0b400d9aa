// A list window's columns, mouse, pop-up menu and fonts: the variables each event sets before its
// script, the tool tip from $Hint, check items read and written through their scripts, the help entry,
// the one KWFont /AddList the window sends when it is made, and the fonts it reads back.
#include "support/HostFixture.h"

#include "TestWindowDefinition.h"
#include "frameworks/KWListWindowModel.h"
#include "frameworks/StaticListControl.h"
#include "services/KWScriptEngine.h"

namespace {

class ListWindowEvents : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWFont", u"KWHelp", u"KWAddCmdLog"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        KWTestWindowDefinition definition(u"EvWin");
        definition.Table(u"ListViewTable", {{u"Caption", u"EvWin"}, {u"MenuID", u"M1"}, {u"Help", u"mem.htm"}, {u"ShowHint", u"true"},
                                 {u"OnChangeSelLine", u"$sel = $sel + 1"}});
        definition.Row(definition.Table(u"ColumnTable"), {{u"Click", u"$clicked = $row . \":\" . $BtnType . \":\" . $strPos"},
                                        {u"DoubleClick", u"$dbl = $index . \"@\" . $row . \":\" . $strPos"}, {u"CtrlClick", u"$ctrl = $index"},
                                        {u"MouseMove", u"$Hint = \"over \" . $HitText"}, {u"MouseLeftUp", u"$up = $index . \"@\" . $row . \":\" . $strPos"}});
        definition.Row(definition.Table(u"FontColorTable"), {{u"SetTargetID", u"Address"}, {u"fontname", u"Mono"}, {u"fontsize", u"10"},
                                           {u"color", u"0xFF0000"}});
        const int32_t menu = definition.Table(u"ListGUIMenuTable");
        definition.Row(menu, {{u"PopupMenuID", u"M1"}, {u"CaptionID", u"Hex"}, {u"Type", u"Check"}, {u"ReadScript", u"$Mode == \"HEX\""},
                   {u"WriteScript", u"if ($CheckValue == \"check\") { $Mode = \"HEX\" } else { $Mode = \"ASCII\" }"}});
        definition.Row(menu, {{u"PopupMenuID", u"M2"}, {u"CaptionID", u"Elsewhere"}});
        definition.Row(menu, {{u"PopupMenuID", u"M1"}, {u"CaptionID", u"Jump"}, {u"dot", u"1"}, {u"OnClickScript", u"$clicks = $clicks + 1"},
                   {u"EnableCond", u"$index != \"\""}});
        control = std::make_unique<CStaticListControl>(CKWStr(u"EvWin"), definition.Key());
    }
    void TearDown() override {
        control.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    CKWStr Var(const char16_t* name) const { return control->Scope().GetVar(name); }

    std::unique_ptr<CStaticListControl> control;
};

// Clicks name the line by its Index and its row; a row past the lines has an empty index.
TEST_F(ListWindowEvents, ColumnAndMouseEventsSetTheirVariables) {
    control->AddLine({CKWStr(u"first"), {}, {}, CKWStr(u"0x100")});
    control->AddLine({CKWStr(u"second"), {}, {}, CKWStr(u"0x200")});
    control->ColumnClicked(0, 1, 5, 3);
    EXPECT_EQ(Var(u"$clicked").Text(), u"5:1:3");
    control->ColumnLineEvent(0, 2, 0, false);
    EXPECT_EQ(Var(u"$dbl").Text(), u"0x100@0:2");
    control->ColumnLineEvent(0, 2, 1, true);
    EXPECT_EQ(Var(u"$ctrl").Text(), u"0x200");
    control->ColumnMouseUp(0, 4, 1);
    EXPECT_EQ(Var(u"$up").Text(), u"0x200@1:4");
    control->ColumnMouseUp(0, 1, 7);
    EXPECT_EQ(Var(u"$up").Text(), u"@7:1");
    EXPECT_EQ(control->MouseMoved(0, CKWStr(u"main")).Text(), u"over main");
    EXPECT_TRUE(control->MouseMoved(7, CKWStr(u"x")).IsEmpty()); // no such column: no script, no hint
    control->SelectionChanged();
    control->SelectionChanged();
    EXPECT_EQ(Var(u"$sel").Text(), u"2");
}

TEST_F(ListWindowEvents, MenuItemsReadWriteAndRunTheirScripts) {
    const auto& items = control->Menu().Items();
    ASSERT_EQ(items.size(), 2u); // the other menu's row is not the window's
    EXPECT_EQ(items[0].id, 40256);
    EXPECT_EQ(items[1].id, 40257);
    EXPECT_EQ(items[1].caption.Text(), u"Jump...");

    EXPECT_FALSE(control->ItemChecked(items[0]));
    ASSERT_TRUE(control->MenuCommand(40256));
    EXPECT_EQ(Var(u"$Mode").Text(), u"HEX");
    EXPECT_TRUE(control->ItemChecked(items[0]));
    ASSERT_TRUE(control->MenuCommand(40256));
    EXPECT_EQ(Var(u"$Mode").Text(), u"ASCII");

    EXPECT_FALSE(control->ItemEnabled(items[1]));
    control->AddLine({CKWStr(u"line"), {}, {}, CKWStr(u"0x10")});
    control->ColumnLineEvent(0, 0, 0, false);
    EXPECT_TRUE(control->ItemEnabled(items[1]));
    ASSERT_TRUE(control->MenuCommand(40257));
    EXPECT_EQ(Var(u"$clicks").Text(), u"1");

    EXPECT_TRUE(control->MenuCommand(40296));
    EXPECT_FALSE(control->MenuCommand(40299));
    std::vector<std::u16string> help;
    for (const auto& record : recorder->records)
        if (record.command == u"KWHelp")
            help.push_back(record.arguments);
    EXPECT_EQ(help, std::vector<std::u16string>{u"/Topic=KWV5Help.chm::/mem.htm"});
}

// Sub-menus by PopupID and ParentID. A sub-menu opened already on the way (inside itself, or a second
// row with the same PopupID) is left out rather than opened without end: walking the menu ends.
TEST_F(ListWindowEvents, SubMenusNestAndRepeatsAreLeftOut) {
    const KWTestWindowDefinition definition(u"MenuWin");
    const int32_t menu = definition.Table(u"ListGUIMenuTable");
    definition.Row(menu, {{u"CaptionID", u"View"}, {u"PopupID", u"1"}, {u"ParentID", u"0"}});
    definition.Row(menu, {{u"CaptionID", u"Hex"}, {u"ParentID", u"1"}, {u"OnClickScript", u"$x = 1"}});
    for (const auto& [popup, parent] : {std::pair{u"6", u"0"}, {u"5", u"0"}, {u"5", u"6"}, {u"6", u"5"}, {u"3", u"4"}, {u"4", u"3"}})
        definition.Row(menu, {{u"CaptionID", u"Loop"}, {u"PopupID", popup}, {u"ParentID", parent}});
    const CKWListWindowMenu built(menu, CKWStr(), 0, 0);
    ASSERT_EQ(built.ChildrenOf(1).size(), 1u);
    EXPECT_EQ(built.ChildrenOf(1)[0]->id, 40256);
    // Every sub-menu reached from the top opens once.
    std::vector<int32_t> waiting{0};
    int opened = 0;
    while (!waiting.empty() && opened < 100) {
        const int32_t popup = waiting.back();
        waiting.pop_back();
        for (const KWListMenuItem* item : built.ChildrenOf(popup))
            if (item->id == 0) {
                waiting.push_back(item->popupId);
                ++opened;
            }
    }
    EXPECT_EQ(opened, 3); // View, 6 and 5 at the top; their loops back are gone
}

TEST_F(ListWindowEvents, FontsAreRegisteredOnceWhenTheWindowIsMade) {
    std::vector<std::u16string> fonts;
    for (const auto& record : recorder->records)
        if (record.command == u"KWFont")
            fonts.push_back(record.arguments);
    EXPECT_EQ(fonts, std::vector<std::u16string>{u"/AddList,EvWin,EvWin,Address,Address,Mono,10,,0xFF0000,,,"});
}

// The window's text areas take the font table's values (KWFont /Get) and read them again when told,
// the definition's where the table has none.
TEST_F(ListWindowEvents, FontsComeFromTheFontTable) {
    control->AddLine({CKWStr(u"0000 12"), CKWStr(u"Address")});
    recorder->Answer(u"KWFont", 0, u"Liberation Mono,14,Bold,0x0000FF,0xFFFFFF,1,");
    CKWListWindowModel model(*control, control->Definition());
    const auto font = [&] {
        const QModelIndex row = model.index(0, 0);
        return std::pair(row.data(CKWListWindowModel::FontFamilyRole).toString().toStdString(),
                         row.data(CKWListWindowModel::TextColourRole).toUInt());
    };
    EXPECT_EQ(font(), std::pair(std::string("Liberation Mono"), 0xFF0000u));
    recorder->Answer(u"KWFont", 0, u"");
    model.ReadFonts();
    EXPECT_EQ(font(), std::pair(std::string("Mono"), 0x0000FFu));
}

} // namespace
