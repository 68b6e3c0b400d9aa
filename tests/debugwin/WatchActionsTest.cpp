// What the user does in the watch and local windows, on the real controls over item keys written here
// as the target component writes them: the popup's items and states, in-place edits of values and
// comments, the watch files, delete all, the display range, the output file and WInfo.
#include "WatchActionsFixture.h"

#include "debugwin/watch/LocalWinCtrl.h"
#include "debugwin/watch/WInfoCommand.h"
#include "debugwin/watch/WatchActions.h"
#include "debugwin/watch/WatchOutputFile.h"
#include "debugwin/watch/WatchPopupTable.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using Values = std::map<std::u16string, std::u16string>;

std::u16string Number(int32_t value) { return CKWStr(value).Text(); }

// SetUp takes the watch window from CWatchCtrl::WatchWin, makes a local window and offers the
// watch actions to both. TearDown drops both before the fixture clears the dialog runners and the
// prompt.
class WatchActions : public WatchActionsFixture {
protected:
    void SetUp() override {
        WatchActionsFixture::SetUp();
        watch = CWatchCtrl::WatchWin();
        OfferWatchActions(*watch);
        local = std::make_unique<CLocalWinCtrl>();
        OfferWatchActions(*local);
    }
    void TearDown() override {
        local.reset();
        watch.reset();
        WatchActionsFixture::TearDown();
    }

    // An item key under the window's list (or under a parent item key), holding values.
    int32_t Key(const Values& values, int32_t parent = 0, const char16_t* window = u"WatchWin") {
        // With no parent given, the key goes under the window's LineInfo key in the current
        // project's view branch, each looked up by name with the create flag set.
        if (parent == 0) {
            const int32_t view = db.ProjectTop(u"GetCurrentDBViewTop", 0);
            parent = db.GetKeyIdByName(db.GetKeyIdByName(view, window, true), u"LineInfo", true);
        }
        // Keys are named Item<n>, with n the parent's count of keys so far, so siblings get Item0,
        // Item1 and so on in order.
        const int32_t key = db.AddKey(parent, (u"Item" + Number(db.GetKeyCount(parent))).c_str());
        for (const auto& [name, value] : values)
            db.SetValue(key, name.c_str(), value.c_str());
        return key;
    }
    // A node for the key with the texts the window would show.
    static KWLTNode& Texts(KWLTNode& node, const char16_t* symbol, const char16_t* value,
                           int64_t children = 0) {
        // Only the first two texts and childCount are set. childCount need not match the children
        // built: big claims 10000 with none.
        node.texts[0] = symbol;
        node.texts[1] = value;
        node.childCount = children;
        return node;
    }

    // The tree: ticks_ms; nested { in { a, name }, s } opened down to in; big[10000] closed; a DWORD memory
    // item; an ASCII memory item.
    void FillWatch() {
        const int32_t ticks =
            Key({{u"NodeName", u"ticks_ms"}, {u"Type", u"SYMBOL"}, {u"ValType", u"volatile unsigned int"}});
        const int32_t nested = Key({{u"NodeName", u"nested"},
                                    {u"Type", u"SYMBOL"},
                                    {u"ValType", u"struct outer"},
                                    {u"Data", u"Struct"}});
        const int32_t in =
            Key({{u"NodeName", u"in"}, {u"ValType", u"struct inner"}, {u"Data", u"Struct"}}, nested);
        const int32_t a = Key({{u"NodeName", u"a"}, {u"ValType", u"int"}, {u"Data", u"7"}}, in);
        const int32_t s = Key({{u"NodeName", u"s"}, {u"ValType", u"short"}, {u"Data", u"-3"}}, nested);
        const int32_t big = Key({{u"NodeName", u"big"},
                                 {u"Type", u"SYMBOL"},
                                 {u"ViewDataValue", u"[10000]"},
                                 {u"Data", u"Struct"}});
        memory = Key({{u"NodeName", u"0x20000010"},
                      {u"Type", u"DWORD"},
                      {u"Radix", u"OCT"},
                      {u"Address", u"0x20000010"}});
        text = Key({{u"NodeName", u"0x20000020"}, {u"Type", u"ASCII"}, {u"Address", u"0x20000020"}});
        Texts(watch->AddTop(ticks, 0), u"ticks_ms", u"5");
        KWLTNode& top = Texts(watch->AddTop(nested, 1), u"nested", u"{...}", 2);
        KWLTNode& inner = Texts(watch->AddChild(top, in), u"in", u"{...}", 2);
        Texts(watch->AddChild(inner, a), u"a", u"7");
        Texts(watch->AddChild(top, s), u"s", u"-3");
        // Marking nested and in built and expanded makes a visible; big stays closed and unbuilt.
        top.built = top.expanded = inner.built = inner.expanded = true;
        Texts(watch->AddTop(big, 2), u"big", u"[10000]", 10000);
        Texts(watch->AddTop(memory, 3), u"0x20000010", u"21");
        Texts(watch->AddTop(text, 4), u"0x20000020", u"abc");
        aKey = a;
    }
    KWLTNode& Node(int32_t key) { return *watch->FindByKey(key); }
    // The command's code is handed out only when a pointer is given; the tests check 0, -1 and
    // -10.
    CKWStr WInfo(const char16_t* arguments, int32_t* code = nullptr) {
        CKWStr result;
        const int32_t answer = WInfoCommand(*watch, CKWStr(arguments), result);
        if (code != nullptr)
            *code = answer;
        return result;
    }
    // Reads the whole file as raw bytes.
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    std::unique_ptr<CWatchCtrl> watch;
    std::unique_ptr<CLocalWinCtrl> local;
    int32_t memory = 0, text = 0, aKey = 0;
};

// Flattens the menu depth-first, each item before its children. An id of 0 is left out, but its
// children are still taken.
std::vector<int32_t> Ids(const std::vector<KWLTMenuItem>& menu) {
    std::vector<int32_t> ids;
    for (const KWLTMenuItem& item : menu) {
        if (item.id != 0)
            ids.push_back(item.id);
        for (const int32_t id : Ids(item.children))
            ids.push_back(id);
    }
    return ids;
}

bool Has(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The watch popup holds the list, file and output items, with AddWatch first on Ctrl+W and the
// seventh item a separator with its own id. The local popup leaves out list, file and comment
// items but keeps editing, SetWatch, view and copy items.
TEST_F(WatchActions, PopupHoldsEachWindowsItemsWithTheUsersShortcuts) {
    std::vector<KWLTMenuItem> menu;
    watch->BuildPopup(menu);
    const std::vector<int32_t> ids = Ids(menu);
    EXPECT_TRUE(Has(ids, POP_AddWatch) && Has(ids, POP_LOADSET3) && Has(ids, POP_Output_All) &&
                Has(ids, POP_Customize));
    EXPECT_FALSE(Has(ids, POP_SetWatch)) << "only the local window registers in the watch list";
    EXPECT_EQ(menu.front().id, POP_AddWatch);
    EXPECT_EQ(menu.front().shortcut.Text(), u"Ctrl+W");
    EXPECT_TRUE(menu[6].separator);
    EXPECT_EQ(menu[6].id, POP_Separator1);

    // The user's own shortcut shows in the menu.
    ASSERT_EQ(Run(u"KWShortcut /ChangeWin,WatchWin,Copy_all,Ctrl+K").code, 0);
    // The KWShortcut change to Copy_all appears on CopyAllVisibleNode in the next popup built.
    watch->BuildPopup(menu);
    for (const KWLTMenuItem& item : menu)
        if (item.id == POP_CopyAllVisibleNode)
            EXPECT_EQ(item.shortcut.Text(), u"Ctrl+K");

    std::vector<KWLTMenuItem> localMenu;
    local->BuildPopup(localMenu);
    const std::vector<int32_t> localIds = Ids(localMenu);
    for (const int32_t id : {POP_AddWatch, POP_DeleteWatch, POP_MoveUp, POP_SAVESET1, POP_LOADSET1,
                             POP_ShowCommentWin, POP_WriteToFile, POP_FileName})
        EXPECT_FALSE(Has(localIds, id)) << id;
    for (const int32_t id :
         {POP_ChangeData, POP_SetWatch, POP_ViewChar, POP_RadixHex, POP_PageCopy, POP_Refresh})
        EXPECT_TRUE(Has(localIds, id)) << id;
    EXPECT_FALSE(localMenu.front().separator);
    // Asked by KWShortcut /Get, the local window's Register_to_Watch answers Shift+Ctrl+W.
    EXPECT_EQ(Run(u"KWShortcut /Get,LocalWin,Register_to_Watch").text, u"Shift+Ctrl+W");
}

// Each button is identified by a popup item's id, in the order shown. The tips are the dictionary
// names as given.
TEST_F(WatchActions, EachWindowsToolbarRunsItemsOfItsPopup) {
    const auto buttons = [](CWatchCtrl& window) {
        std::vector<KWLTToolButton> made;
        window.BuildToolbar(made);
        std::vector<std::pair<int32_t, std::u16string>> shown;
        for (const KWLTToolButton& button : made)
            shown.emplace_back(button.id, button.tip.Text());
        return shown;
    };
    using Buttons = std::vector<std::pair<int32_t, std::u16string>>;
    EXPECT_EQ(buttons(*watch), (Buttons{{POP_AddWatch, u"Add_watch_setting"},
                                        {POP_DeleteWatch, u"Delete_watch_setting"},
                                        {POP_Refresh, u"Stack_Pop_Refresh"},
                                        {POP_ChangeData, u"Change_value"}}));
    EXPECT_EQ(buttons(*local), (Buttons{{POP_Refresh, u"Stack_Pop_Refresh"}, {POP_SetWatch, u"Register_to_Watch"}}));
}

// Customize in either window sends KWFont naming that window and never opens the settings dialog.
TEST_F(WatchActions, WindowOptionsOpenTheFontDialogAtTheWindow) {
    EXPECT_TRUE(watch->PopupCommand(POP_Customize));
    EXPECT_TRUE(local->PopupCommand(POP_Customize));
    EXPECT_EQ(Sent(u"KWFont"), (std::vector<std::u16string>{u"/ShowDialog,WatchWin", u"/ShowDialog,LocalWin"}));
    EXPECT_TRUE(Sent(u"KWSettingDlg_Show").empty());
}

// KWGETDEBUGSETTING answers True only for "Watch,2", and of the three load items only the second
// is enabled.
TEST_F(WatchActions, ItemsThatNeedAStoppedTargetAndMissingSetsAreDisabled) {
    FillWatch();
    watch->Select(&Node(aKey));
    recorder->OnRequest(u"KWGETDEBUGSETTING", [](const char16_t* arguments, CKWStr& result) {
        result = std::u16string_view(arguments) == u"Watch,2" ? u"True" : u"False";
        return 0;
    });
    std::vector<KWLTMenuItem> menu;
    watch->BuildPopup(menu);
    EXPECT_FALSE(watch->PopupItemState(POP_LOADSET1).enabled);
    EXPECT_TRUE(watch->PopupItemState(POP_LOADSET2).enabled);
    EXPECT_FALSE(watch->PopupItemState(POP_LOADSET3).enabled);
    EXPECT_TRUE(watch->PopupItemState(POP_ChangeData).enabled);
    EXPECT_FALSE(watch->PopupItemState(POP_DispRange).enabled) << "a is no array";

    // With the target running, ChangeData, AddWatch, Refresh and the loads are off, while saving,
    // copying and view items stay on. The status is asked once per BuildPopup, two times in all.
    recorder->Answer(u"KWGETBIOSSTATUS", 0, u"RUN");
    watch->BuildPopup(menu);
    for (const int32_t id : {POP_ChangeData, POP_AddWatch, POP_Refresh, POP_LOADSET2, POP_ReadFromFile})
        EXPECT_FALSE(watch->PopupItemState(id).enabled) << id;
    for (const int32_t id : {POP_SAVESET1, POP_PageCopy, POP_ViewChar, POP_Output_Disp})
        EXPECT_TRUE(watch->PopupItemState(id).enabled) << id;
    EXPECT_EQ(Sent(u"KWGETBIOSSTATUS").size(), 2u) << "asked once per popup";
    EXPECT_TRUE(watch->PopupCommand(POP_ChangeData)); // by its shortcut: nothing happens
    EXPECT_TRUE(prompt->boxes.empty());

    // The output type is checked as the settings say.
    EXPECT_TRUE(watch->PopupItemState(POP_Output_None).checked);
    // The output type starts at None; choosing All moves the check from None to All.
    EXPECT_TRUE(watch->PopupCommand(POP_Output_All));
    EXPECT_TRUE(watch->PopupItemState(POP_Output_All).checked);
    EXPECT_FALSE(watch->PopupItemState(POP_Output_None).checked);
}

// RadixMix is checked by default. Each view command sends its mode once, in order, and ViewType
// toggles, so its second run sends /TYPEOFF. Turning the type on leaves ViewChar unchecked.
TEST_F(WatchActions, ViewOptionsAndIntervalFollowThePopup) {
    EXPECT_TRUE(watch->PopupItemState(POP_RadixMix).checked);
    EXPECT_TRUE(watch->PopupCommand(POP_ViewType));
    EXPECT_TRUE(watch->PopupCommand(POP_RadixHex));
    EXPECT_TRUE(watch->PopupItemState(POP_ViewType).checked);
    EXPECT_FALSE(watch->PopupItemState(POP_ViewChar).checked);
    EXPECT_TRUE(watch->PopupItemState(POP_RadixHex).checked);
    EXPECT_FALSE(watch->PopupItemState(POP_RadixMix).checked);
    EXPECT_TRUE(watch->PopupCommand(POP_ViewType)); // off again
    EXPECT_FALSE(watch->PopupItemState(POP_ViewType).checked);
    EXPECT_EQ(Sent(u"KWSETWATCHWINMODE"), (std::vector<std::u16string>{u"/TYPEON", u"/RADIXHEX", u"/TYPEOFF"}));

    std::vector<int32_t> offered;
    // The interval runner is offered the current interval, 5, and its answer 8 becomes the
    // window's interval.
    MemDialogRunners().interval = [&](int32_t now) -> std::optional<int32_t> {
        offered.push_back(now);
        return 8;
    };
    EXPECT_TRUE(watch->PopupCommand(POP_SetInterval));
    EXPECT_EQ(offered, std::vector<int32_t>{5});
    EXPECT_EQ(watch->Interval(), 8);
}

// Octal "17" is 15, sent to ED as 0xF at the item's address. "18" has an 8, not an octal digit, so
// a value error box appears and nothing is sent. The ASCII text goes to EA in quotes with each
// quote doubled. The symbol's change goes to KWINSPECT as its path in brackets, and its refusal is
// shown as it came.
TEST_F(WatchActions, ValueEditsSendTheChangeOrSayWhyNot) {
    FillWatch();
    recorder->Answer(u"KWINSPECT", -10, u"No symbol \"a\" in current context.");
    struct Case {
        int32_t key;
        const char16_t* typed;
        bool taken;
    } cases[] = {
        {aKey, u"12", false},   // the debugger refused: its reason is shown (first: a change refreshes
                                // every item, and this hand-made child has no key a refresh keeps)
        {memory, u"17", true},  // octal 17 is 0xF
        {memory, u"18", false}, // no octal number: refused, nothing sent
        {text, u"hi, \"you\"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(watch->EndEdit(Node(c.key), 1, CKWStr(c.typed)), c.taken) << CKWStr(c.typed).ToUtf8();
    EXPECT_EQ(Sent(u"ED"), std::vector<std::u16string>{u"0x20000010,0xF"});
    EXPECT_EQ(Sent(u"EA"), std::vector<std::u16string>{u"0x20000020,\"hi, \"\"you\"\"\""});
    EXPECT_EQ(Sent(u"KWINSPECT"), std::vector<std::u16string>{u"(nested.in.a)=12,/Set"});
    EXPECT_EQ(BoxMessages(), (std::vector<std::u16string>{u"No symbol \"a\" in current context.",
                                                          Text(u"Input_Value_Error")}));

    // A structure has no value of its own; nothing changes while the target runs.
    prompt->boxes.clear();
    // Roots()[1] is nested, a structure, so the box names it after Watch_Not_Editable. With RUN
    // answered, the memory edit is refused with Watch_Target_Running and no ED follows.
    EXPECT_FALSE(watch->EndEdit(*watch->Roots()[1], 1, CKWStr(u"1")));
    recorder->Answer(u"KWGETBIOSSTATUS", 0, u"RUN");
    EXPECT_FALSE(watch->EndEdit(Node(memory), 1, CKWStr(u"1")));
    EXPECT_EQ(BoxMessages(),
              (std::vector<std::u16string>{Text(u"Watch_Not_Editable") + u" nested", Text(u"Watch_Target_Running")}));
    EXPECT_EQ(Sent(u"ED").size(), 1u);
    EXPECT_EQ(Sent(u"KWINSPECT").size(), 1u);
}

// The elements hold only a name and Data, no Address, so the write goes to the item's address plus
// the element's place: [2] of 0x20000030 is 0x20000032, sent to EB. "17" is read in octal as 0xF.
TEST_F(WatchActions, AnElementOfAMemoryItemIsChangedAtItsOwnAddress) {
    // Four octal bytes from &ticks_ms: the fetch wrote the item's address, its elements have none.
    const int32_t bytes = Key({{u"NodeName", u"&ticks_ms"},
                               {u"Type", u"BYTE"},
                               {u"Memcount", u"4"},
                               {u"Radix", u"OCT"},
                               {u"Address", u"0x20000030"},
                               {u"Data", u"Struct"}});
    KWLTNode& top = Texts(watch->AddTop(bytes, 0), u"&ticks_ms", u"[4]", 4);
    for (int i = 0; i < 4; ++i)
        Texts(watch->AddChild(top, Key({{u"NodeName", u"[" + Number(i) + u"]"}, {u"Data", u"0"}}, bytes)),
              u"[i]", u"0");
    top.built = top.expanded = true;
    EXPECT_TRUE(watch->EndEdit(*top.children[2], 1, CKWStr(u"17")));
    EXPECT_EQ(Sent(u"EB"), std::vector<std::u16string>{u"0x20000032,0xF"});
    EXPECT_TRUE(BoxMessages().empty());
}

// With Radix DEC the typed "42" goes to KWCalc as "42,10". Its answer 0000002A is sent to ED as
// 0x2A. The OK button answer carries "42" in the box's one field.
TEST_F(WatchActions, ChangeValueAsksForTheTextAndDecimalGoesThroughKWCalc) {
    FillWatch();
    db.SetValue(memory, u"Radix", u"DEC");
    recorder->Answer(u"KWCalc", 0, u"0000002A");
    watch->Select(&Node(memory));
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"OK", {u"42"}});
    EXPECT_TRUE(watch->PopupCommand(POP_ChangeData));
    EXPECT_EQ(Sent(u"KWCalc"), std::vector<std::u16string>{u"42,10"});
    EXPECT_EQ(Sent(u"ED"), std::vector<std::u16string>{u"0x20000010,0x2A"});
}

// A comment holding a comma is refused with a box before anything is sent. A comment goes to
// KWSETWATCH by the item's key id, and an empty one becomes /DELCOMMENT; both arguments start with
// a blank.
TEST_F(WatchActions, CommentEditsGoByKeyAndACommaIsRefusedBeforeSending) {
    FillWatch();
    EXPECT_FALSE(watch->EndEdit(Node(aKey), 2, CKWStr(u"one, two")));
    EXPECT_TRUE(Sent(u"KWSETWATCH").empty());
    EXPECT_EQ(BoxMessages(), std::vector<std::u16string>{Text(u"Comma_Notuse_In_Comment")});
    EXPECT_TRUE(watch->EndEdit(Node(aKey), 2, CKWStr(u"Zähler")));
    EXPECT_TRUE(watch->EndEdit(Node(aKey), 2, CKWStr()));
    const std::u16string id = Number(aKey);
    EXPECT_EQ(Sent(u"KWSETWATCH"), (std::vector<std::u16string>{u" /SETCOMMENT,/KEYID" + id + u",Zähler",
                                                                u" /DELCOMMENT,/KEYID" + id}));

    // The local window keeps no comments.
    KWLTNode& node = local->AddTop(Key({{u"NodeName", u"local"}}, 0, u"LocalWin"), 0);
    EXPECT_FALSE(local->EndEdit(node, 2, CKWStr(u"x")));
    EXPECT_EQ(Sent(u"KWSETWATCH").size(), 2u);
}

// KWShowWatchSetWindow failing with the dictionary's cancelled text counts as success with no box.
// Any other reason is shown as the box's message.
TEST_F(WatchActions, ACancelledItemDialogIsNoFailure) {
    recorder->Answer(u"KWShowWatchSetWindow", -10, Text(u"MemOps_Dialog_Cancelled").c_str());
    EXPECT_TRUE(watch->PopupCommand(POP_AddWatch));
    EXPECT_TRUE(prompt->boxes.empty());
    recorder->Answer(u"KWShowWatchSetWindow", -10, u"No dialog out of sight.");
    EXPECT_TRUE(watch->PopupCommand(POP_AddWatch));
    EXPECT_EQ(BoxMessages(), std::vector<std::u16string>{u"No dialog out of sight."});
}

// big, the third top item, is deleted by its position "2" but edited by its key id. Delete all
// asks first, so the Cancel answer sends nothing and the OK answer sends "/DEL,*".
TEST_F(WatchActions, ListActionsAskFirstAndSendTheComponentsCommands) {
    FillWatch();
    watch->Select(watch->Roots()[2].get());
    EXPECT_TRUE(watch->PopupCommand(POP_DeleteWatch));
    EXPECT_TRUE(watch->PopupCommand(POP_EditWatch));
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"Cancel"});
    EXPECT_TRUE(watch->PopupCommand(POP_DeleteAllWatch));
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"OK"});
    EXPECT_TRUE(watch->PopupCommand(POP_DeleteAllWatch));
    EXPECT_EQ(Sent(u"KWMOVEWATCHLIST"), (std::vector<std::u16string>{u"/DEL,2", u"/DEL,*"}));
    EXPECT_EQ(Sent(u"KWShowWatchSetWindow"),
              std::vector<std::u16string>{u"/KEYID" + Number(watch->Roots()[2]->key)});
    EXPECT_EQ(prompt->boxes[0].message.Text(), Text(u"Are_you_sure_to_delete_all"));

    // The local window's node goes into the watch list by its expression.
    const int32_t frame = Key({{u"NodeName", u"local"}, {u"ValType", u"struct inner"}}, 0, u"LocalWin");
    const int32_t member = Key({{u"NodeName", u"name"}, {u"ValType", u"char [4]"}}, frame);
    KWLTNode& top = local->AddTop(frame, 0);
    local->Select(&local->AddChild(top, member));
    // SetWatch on the local window sends W? with the node's expression built from its parent's
    // name and its own: "local.name".
    EXPECT_TRUE(local->PopupCommand(POP_SetWatch));
    EXPECT_EQ(Sent(u"W?"), std::vector<std::u16string>{u"local.name"});
}

// The first file request offers /work/demo and the next the folder of the file last chosen. An
// existing file asks before overwriting: Cancel skips the save, OK saves. A name without extension
// gets ".wat".
TEST_F(WatchActions, WatchFilesAskBeforeOverwritingAndSayWhenMissing) {
    const std::filesystem::path folder = home / "watchfiles";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "old.wat") << "<watchlist/>";
    const CKWStr existing = CKWStr::FromUtf8((folder / "old.wat").string());
    prompt->files.push_back({existing});
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"Cancel"});
    EXPECT_TRUE(watch->PopupCommand(POP_WriteToFile));
    prompt->files.push_back({existing});
    prompt->answers.push_back({CScriptedPrompt::Answer::How::Button, u"OK"});
    EXPECT_TRUE(watch->PopupCommand(POP_WriteToFile));
    prompt->files.push_back({CKWStr::FromUtf8((folder / "new").string())});
    EXPECT_TRUE(watch->PopupCommand(POP_WriteToFile));
    EXPECT_EQ(
        Sent(u"KWSAVEDEBUGSETTING"),
        (std::vector<std::u16string>{u"Watch,/F" + existing.Text(),
                                     u"Watch,/F" + CKWStr::FromUtf8((folder / "new.wat").string()).Text()}));
    ASSERT_EQ(prompt->boxes.size(), 2u);
    EXPECT_EQ(prompt->boxes[0].caption.Text(), Text(u"SaveWatch"));
    EXPECT_EQ(prompt->boxes[0].message.Text(), Text(u"Specified_file_already_exists_overwrite"));
    EXPECT_EQ(prompt->fileRequests[0].filter.Text(), Text(u"File_Filter_wat"));
    EXPECT_EQ(prompt->fileRequests[0].folder.Text(), u"/work/demo");
    EXPECT_EQ(prompt->fileRequests[1].folder.Text(), CKWStr::FromUtf8(folder.string()).Text());

    // A missing file raises an error box under LoadWatch and sends no load; the existing file is
    // loaded.
    prompt->files.push_back({CKWStr::FromUtf8((folder / "gone.wat").string())});
    EXPECT_TRUE(watch->PopupCommand(POP_ReadFromFile));
    prompt->files.push_back({existing});
    EXPECT_TRUE(watch->PopupCommand(POP_ReadFromFile));
    EXPECT_EQ(Sent(u"KWLOADDEBUGSETTING"), std::vector<std::u16string>{u"Watch,/F" + existing.Text()});
    EXPECT_EQ(prompt->boxes[2].caption.Text(), Text(u"LoadWatch"));
    EXPECT_EQ(prompt->boxes[2].message.Text(), Text(u"File_does_not_exist"));
    EXPECT_EQ(prompt->boxes[2].icon, KWMessageBoxRequest::Icon::Error);
}

// The dialog is offered the present range, ending at index 9999 of 10000. "20" to "10" runs
// backwards, so it is refused with Input_Range_Error and no range is set. 9900 to 9999 is stored
// as the pair 9900, 10000, the end one past the last index shown.
TEST_F(WatchActions, DisplayRangeTakesValidIndicesOnly) {
    FillWatch();
    KWLTNode& big = *watch->Roots()[2];
    watch->Select(&big);
    std::vector<KWTypedRange> shown;
    std::vector<KWTypedRange> typed = {{CKWStr(u"20"), CKWStr(u"10")}, {CKWStr(u"9900"), CKWStr(u"9999")}};
    WatchDialogRunners().range = [&](const KWTypedRange& now) -> std::optional<KWTypedRange> {
        shown.push_back(now);
        KWTypedRange answer = typed.front();
        typed.erase(typed.begin());
        return answer;
    };
    EXPECT_TRUE(watch->PopupItemState(POP_DispRange).enabled);
    EXPECT_TRUE(watch->PopupCommand(POP_DispRange));
    EXPECT_FALSE(big.range.has_value());
    EXPECT_EQ(BoxMessages(), std::vector<std::u16string>{Text(u"Input_Range_Error")});
    EXPECT_TRUE(watch->PopupCommand(POP_DispRange));
    KWLTNode* ranged = watch->FindByKey(big.key);
    ASSERT_NE(ranged, nullptr);
    EXPECT_EQ(ranged->range, std::make_optional(std::make_pair(int64_t(9900), int64_t(10000))));
    EXPECT_EQ(shown[0].last.Text(), u"9999");
}

// /FileOutPut with DisplayOnly stores type Disp with overwrite and continue on. The file gets one
// header of "time[ms]" and every shown name, children included, then one line per Record. Two
// records give three line ends, and the second line holds ticks_ms's new text 6 next to nested's
// {...}.
TEST_F(WatchActions, OutputRecordsTheShownValuesAndStopsAfterOneWithoutContinue) {
    FillWatch();
    const std::filesystem::path file = home / "records" / "watch.txt";
    int32_t code = 0;
    WInfo((u"/FileOutPut," + CKWStr::FromUtf8(file.string()).Text() + u",DisplayOnly").c_str(), &code);
    ASSERT_EQ(code, 0);
    KWWatchOutputSettings settings = KWWatchOutputSettings::Read();
    EXPECT_EQ(settings.outputType.Text(), u"Disp");
    EXPECT_TRUE(settings.overWrite && settings.continueOutput);

    IWatchActions& actions = *watch->Actions();
    actions.OutputStarted();
    actions.Record();
    watch->Roots()[0]->texts[1] = u"6";
    actions.Record();
    actions.OutputStopped();
    const std::string written = ReadFile(file);
    EXPECT_EQ(written.substr(0, written.find('\n')),
              "time[ms]\tticks_ms\tnested\tin\ta\ts\tbig\t0x20000010\t0x20000020");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 3);
    EXPECT_NE(written.find("\t6\t{...}"), std::string::npos);

    // One record, then "None".
    settings.continueOutput = false;
    // With continue off, output writes one record over the file (header and one line) and then
    // sets the type back to None.
    settings.outputType = u"All";
    settings.Store();
    actions.OutputStarted();
    actions.Record();
    actions.Record();
    actions.OutputStopped();
    const std::string once = ReadFile(file);
    EXPECT_EQ(std::count(once.begin(), once.end(), '\n'), 2);
    EXPECT_EQ(KWWatchOutputSettings::Read().outputType.Text(), u"None");
}

// The output file's parent is a plain file, so the file cannot be opened. The first Record sends
// one /Error status naming WatchWin_Output_Failed and the file. The settings are then stored with
// continue off and type None.
TEST_F(WatchActions, AnOutputFileThatCannotBeOpenedIsReportedAndOutputStops) {
    FillWatch();
    std::ofstream(home / "plain") << "x";
    KWWatchOutputSettings settings;
    settings.fileName = CKWStr::FromUtf8((home / "plain" / "watch.txt").string());
    settings.outputType = u"Disp";
    settings.continueOutput = true;
    settings.Store();
    watch->Actions()->OutputStarted();
    watch->Actions()->Record();
    const std::vector<std::u16string> status = Sent(u"KWStatusBar");
    ASSERT_EQ(status.size(), 1u);
    EXPECT_TRUE(status[0].starts_with(u"/Error," + Text(u"WatchWin_Output_Failed")))
        << CKWStr(status[0]).ToUtf8();
    EXPECT_NE(status[0].find(settings.fileName.Text()), std::u16string::npos);
    const KWWatchOutputSettings after = KWWatchOutputSettings::Read();
    EXPECT_FALSE(after.continueOutput);
    EXPECT_EQ(after.outputType.Text(), u"None");
}

// /GetText indents a tab per depth. A leaf shows " = " before its value, while a node with a child
// count shows two blanks.
TEST_F(WatchActions, WInfoLaysOutTheTreeAndAnswersThePopupsStates) {
    FillWatch();
    EXPECT_EQ(WInfo(u"/GetText").Text(), u"ticks_ms = 5\n"
                                         u"nested  {...}\n"
                                         u"\tin  {...}\n"
                                         u"\t\ta = 7\n"
                                         u"\ts = -3\n"
                                         u"big  [10000]\n"
                                         u"0x20000010 = 21\n"
                                         u"0x20000020 = abc");
    std::vector<std::u16string> copied;
    MemDialogRunners().clipboard = [&](const CKWStr& text) { copied.push_back(text.Text()); };
    // Closing in hides a from the page copy, while CopyAll still includes it; both copies go to
    // the clipboard runner.
    watch->Roots()[1]->children[0]->expanded = false; // in closed: a is not shown
    WInfo(u"/PageCopy");
    WInfo(u"/CopyAll");
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].find(u"\t\ta = 7"), std::u16string::npos);
    EXPECT_NE(copied[1].find(u"\t\ta = 7"), std::u16string::npos);

    // The radix answers "10(16)" for the default mixed setting, otherwise the one base. /display
    // lists the options set in a fixed order, char, address, type, whatever order they were set
    // in.
    EXPECT_EQ(WInfo(u"/GetPopStatus,/radix").Text(), u"10(16)");
    watch->SetViewOption(u"Radix", u"HEX");
    EXPECT_EQ(WInfo(u"/GetPopStatus,/radix").Text(), u"16");
    watch->SetViewOption(u"Radix", u"DEC");
    EXPECT_EQ(WInfo(u"/GetPopStatus,/radix").Text(), u"10");
    EXPECT_EQ(WInfo(u"/GetPopStatus,/display").Text(), u"");
    watch->SetViewOption(u"ViewChar", u"true");
    watch->SetViewOption(u"ViewType", u"true");
    EXPECT_EQ(WInfo(u"/GetPopStatus,/display").Text(), u"char + type");
    watch->SetViewOption(u"ViewAddress", u"true");
    EXPECT_EQ(WInfo(u"/GetPopStatus,/display").Text(), u"char + address + type");

    // Slots 2 and 3 reach the component. Slot 4, a non-number move and an empty file name are
    // refused with -10 and the dictionary text plus the arguments; an unknown form answers -1.
    int32_t code = 0;
    WInfo(u"/save,2", &code);
    EXPECT_EQ(code, 0);
    WInfo(u"/Load,3", &code);
    // What the forms cannot take is refused naming it.
    const std::u16string bad = CKWStrDic::Instance().Translate(u"WInfo_Bad_Argument").Text() + u" ";
    EXPECT_EQ(WInfo(u"/save,4", &code).Text(), bad + u"/save,4");
    EXPECT_EQ(code, -10);
    EXPECT_EQ(WInfo(u"/moveup,x", &code).Text(), bad + u"/moveup,x");
    EXPECT_EQ(code, -10);
    WInfo(u"/nosuch", &code);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(WInfo(u"/FileOutPut,,All", &code).Text(), bad + u"/FileOutPut,,All");
    EXPECT_EQ(code, -10);
    EXPECT_EQ(Sent(u"KWSAVEDEBUGSETTING"), std::vector<std::u16string>{u"Watch,2"});
    EXPECT_EQ(Sent(u"KWLOADDEBUGSETTING"), std::vector<std::u16string>{u"Watch,3"});
}

// Moving the first item up, the last down or an index past the end sends nothing. /moveup,1 swaps
// the first two items and sends their keys, the moved one first.
TEST_F(WatchActions, WInfoMovesTopItemsButNotPastTheEnds) {
    FillWatch();
    const int32_t first = watch->Roots()[0]->key;
    const int32_t second = watch->Roots()[1]->key;
    const int32_t last = watch->Roots()[4]->key;
    WInfo(u"/moveup,0");
    WInfo(u"/movedown,4");
    WInfo(u"/movedown,9");
    EXPECT_TRUE(Sent(u"KWMOVEWATCHLIST").empty());
    WInfo(u"/moveup,1");
    EXPECT_EQ(watch->Roots()[0]->key, second);
    EXPECT_EQ(watch->Roots()[1]->key, first);
    EXPECT_EQ(watch->Roots()[4]->key, last);
    EXPECT_EQ(Sent(u"KWMOVEWATCHLIST"), std::vector<std::u16string>{Number(second) + u"," + Number(first)});
}

} // namespace
