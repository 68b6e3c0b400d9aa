// The menu model through the bus on small menu files: numbering, the id range, edits that keep ids,
// check marks and phases, picking, and files that do not load.
#include "support/HostFixture.h"
#include "support/RecorderSock.h"

#include "core/KWUnicode.h"
#include "mainwnd/KWMenuModel.h"
#include "mainwnd/KWRecentFileMenus.h"
#include "mainwnd/KWShortcutTable.h"
#include "mainwnd/KWStatusBar.h"
#include "project/KWFileHistory.h"
#include "services/KWInstallFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A menu: File (Open, a separator, Save), View (Toolbars), Debug (Go with phase "Debug"), one toolbar.
constexpr char kMenu[] = R"(<?xml version="1.0"?>
<kwdb version="1" n="Menu">
 <key n="MainMenu">
  <key n="Menu"><v n="name" t="File" /><v n="cap" t="Yes" /><v n="accs" t="F" />
   <key n="Menu"><v n="name" t="FileOpen" /><v n="cap" t="Cancel" /><v n="cmd" t="KWEditor" /><v n="param" t="/Open,&quot;a, b&quot;" /><v n="dot3" t="1" /></key>
   <key n="Sep" />
   <key n="Menu"><v n="name" t="FileSave" /><v n="cap" t="No" /><v n="cmd" t="KWProbe" /><v n="param" t="$caption" /></key>
  </key>
  <key n="Menu"><v n="name" t="View" /><v n="cap" t="View" />
   <key n="Menu"><v n="name" t="ViewToolbar" /><v n="cap" t="Bars" /><key n="Menu"><v n="name" t="Placeholder" /></key></key>
  </key>
  <key n="Menu"><v n="name" t="Debug" /><v n="cap" t="Debug" />
   <key n="Menu"><v n="name" t="DbgGo" /><v n="cap" t="Go" /><v n="cmd" t="KWProbe" /><v n="Phase" t="Debug" /></key>
   <key n="Menu"><v n="name" t="FileOpen" /><v n="cap" t="Twice" /></key>
  </key>
 </key>
 <key n="ToolBar">
  <key n="Bar"><v n="name" t="ToolBar_Main" /><key n="Button"><v n="name" t="FileSave" /><v n="Type" t="DropDown" /></key></key>
 </key>
</kwdb>
)";

class MenuModel : public HostFixture {
protected:
    void Load(const std::string& text) {
        file = (home / "KWMenu.ini").string();
        std::ofstream(file) << text;
        loadMessage = model.LoadMenuFile(CKWStr::FromUtf8(file));
        duplicates = model.Number();
    }
    void SetUp() override {
        HostFixture::SetUp();
        Load(kMenu);
    }
    void TearDown() override {
        model.Clear();
        HostFixture::TearDown();
    }
    int32_t Id(const char16_t* name) { return model.IdOf(CKWStr(name)); }
    std::u16string NameOfNode(int32_t node) const { return model.NameOf(node).Text(); }

    CKWMenuModel& model = CKWMenuModel::Instance();
    std::string file;
    CKWStr loadMessage;
    std::vector<CKWStr> duplicates;
};

TEST_F(MenuModel, NamesAreNumberedDepthFirstThenToolbarsAndKeepTheirIds) {
    EXPECT_TRUE(loadMessage.IsEmpty());
    const char16_t* order[] = {u"File", u"FileOpen", u"FileSave", u"View", u"ViewToolbar", u"Placeholder",
                               u"Debug", u"DbgGo", u"ToolBar_Main"};
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(Id(order[i]), 3072 + int32_t(i)) << Utf16ToUtf8(order[i]);
    ASSERT_EQ(duplicates.size(), 1u); // the second "FileOpen" is left out
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,Debug").text, u"DbgGo");
    EXPECT_EQ(db.GetStr(model.NodeNamed(CKWStr(u"FileOpen")), u"cap").Text(), u"Cancel...");
    EXPECT_EQ(db.GetStr(model.NodeNamed(CKWStr(u"File")), u"cap").Text(), u"Yes(&F)");
    EXPECT_EQ(model.NodeOfId(Id(u"File")), 0); // a popup runs no command
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,ViewToolbar").text, u"ViewToolbar_ToolBar_Main");
    EXPECT_EQ(Run(u"KWToolBar").text, u"ToolBar_Main");

    // Added names get the next ids; a name added again after its deletion gets its own back.
    const int32_t before = db.GetInt(db.GetKeyId(u"\\DB_RscID\\Uid"), u"maxid", 0);
    for (int round = 0; round < 2000; ++round) {
        ASSERT_EQ(Run(u"KWMainMenu /addsubmenu,Debug,DbgMem,Go,KWProbe mem").code, 1) << round;
        ASSERT_EQ(Run(u"KWMainMenu /delete,DbgMem").code, 1);
    }
    EXPECT_EQ(db.GetInt(db.GetKeyId(u"\\DB_RscID\\Uid"), u"maxid", 0), before + 1);
}

TEST_F(MenuModel, EditsAndPicking) {
    ASSERT_EQ(Run(u"KWMainMenu /addlast,FileOpen,FileRecent,Yes,KWProbe recent").code, 1);
    ASSERT_EQ(Run(u"KWMainMenu /addprev,FileOpen,FileNew,No,KWProbe new").code, 1);
    ASSERT_EQ(Run(u"KWMainMenu /addlast,FileRecent,sep").code, 1); // a separator needs no caption
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,File").text, u"FileNew,FileOpen,FileRecent,FileSave");
    // An item added below a command item makes it a popup: it leaves the id table.
    ASSERT_EQ(Run(u"KWMainMenu /addsubmenu,FileRecent,FileRecent1,Yes,KWProbe one").code, 1);
    EXPECT_EQ(model.NodeOfId(Id(u"FileRecent")), 0);
    EXPECT_NE(model.NodeOfId(Id(u"FileRecent1")), 0);

    EXPECT_EQ(model.PickedLine(Id(u"FileOpen"))->Text(), u"KWEditor /Open,\"a, b\"");
    EXPECT_EQ(model.PickedLine(Id(u"FileSave"))->Text(), u"KWProbe No");
    ASSERT_EQ(Run(u"KWMainMenu /change,FileSave,Cancel,KWProbe $caption").code, 1);
    EXPECT_EQ(model.PickedLine(Id(u"FileSave"))->Text(), u"KWProbe Cancel");
    EXPECT_EQ(db.GetInt(model.NodeNamed(CKWStr(u"FileSave")), u"ChangeCap", 0), 1);

    // Deleting a node takes its buttons and its slot with it.
    const int32_t saveId = Id(u"FileSave");
    ASSERT_EQ(Run(u"KWMainMenu /delete,FileSave").code, 1);
    EXPECT_EQ(model.NodeOfId(saveId), 0);
    EXPECT_EQ(db.GetKeyCount(db.GetKeyIdByIndex(db.GetKeyId(u"\\DB_Menu\\ToolBar"), 0)), 0);
}

// A pick has nowhere to answer but the status bar: a refusal that says why shows its first line there as
// an error; a refusal without a text (the user cancelled a question) and a pick that works show nothing.
TEST_F(MenuModel, ARefusedPickSaysWhyInTheStatusBar) {
    CKWStatusBar& bar = CKWStatusBar::Instance();
    bar.Configure({{CKWStr(u"StatusBar"), CKWStr(u"msg,0")}, {CKWStr(u"StatusBarColor"), CKWStr(u"Error,0xFFFFFF,0x0000C0,10")}});
    CRecorderSock probe(u"Probe");
    ASSERT_TRUE(probe.Serve(u"KWProbe", -10, u"The board did not answer.\nqemu: no such machine"));
    model.Pick(Id(u"FileSave"));
    EXPECT_EQ(bar.Panes()[0].Shown().Text(), u"The board did not answer.");
    EXPECT_EQ(bar.Panes()[0].ShownColours().background, 0x0000C0);
    ASSERT_EQ(probe.records.back().arguments, u"No");

    for (const auto& [code, text] : {std::pair{-10, u""}, std::pair{0, u"done"}}) {
        bar.ClearTemporary({});
        probe.Answer(u"KWProbe", code, text);
        model.Pick(Id(u"FileSave"));
        EXPECT_EQ(bar.Panes()[0].Shown().Text(), u"") << code;
    }
    bar.SetPanes({});
}

TEST_F(MenuModel, UnknownNamesAreRefusedAndChangeNothing) {
    const std::u16string before = Run(u"KWDB /KEYS, \\DB_Menu").text;
    for (const char16_t* line : {u"KWMainMenu /addsubmenu,Nope,X,Yes", u"KWMainMenu /addlast,Nope,X",
                                 u"KWMainMenu /addsubmenu,File,FileOpen,Yes", u"KWMainMenu /delete,Nope",
                                 u"KWMainMenu /change,Nope,Yes", u"KWMainMenu /enable,Nope",
                                 u"KWMainMenu /getsubmenulist,Nope", u"KWToolBar /ONOFF,Nope"}) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        EXPECT_EQ(Run(line).code, -10);
    }
    const KWRunResult check = Run(u"KWMainMenu /CheckMark,Nope,ON");
    EXPECT_EQ(check.code, -10);
    EXPECT_EQ(check.text, u"OFF");
    EXPECT_EQ(Run(u"KWDB /KEYS, \\DB_Menu").text, before);
}

TEST_F(MenuModel, CheckMarkStates) {
    const struct {
        const char16_t* state; // nullptr: no "checked" value
        const char16_t* word;
        const char16_t* answer;
        int32_t code;
        int32_t after;
    } cases[] = {
        {nullptr, u"", u"OFF", 0, 0},  {u"0", u"ON", u"ON", 1, 2},       {u"1", u"ON", u"ON", 1, 2},
        {u"2", u"ON", u"ON", 1, 2},    {u"0", u"OFF", u"OFF", 0, 0},     {u"1", u"OFF", u"OFF", 0, 1},
        {u"2", u"OFF", u"OFF", 0, 1},  {u"0", u"INVERT", u"ON", 1, 2},   {u"1", u"INVERT", u"ON", 1, 2},
        {u"2", u"INVERT", u"OFF", 0, 1}, {u"2", u"other", u"OFF", 0, 1}, {u"2", u"", u"ON", 1, 2},
    };
    const int32_t node = model.NodeNamed(CKWStr(u"FileSave"));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        db.DeleteValue(node, u"checked");
        if (c.state != nullptr)
            db.SetValue(node, u"checked", c.state);
        const KWRunResult answer = Run((u"KWMainMenu /CheckMark,FileSave," + std::u16string(c.word)).c_str());
        EXPECT_EQ(answer.text, c.answer);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(db.GetInt(node, u"checked", 0), c.after);
    }
}

TEST_F(MenuModel, EnableFollowsPhasesGroupAndProject) {
    const int32_t go = model.NodeNamed(CKWStr(u"DbgGo"));
    const struct {
        const char16_t* group;
        const char16_t* project;
        const char16_t* phase;
        const char16_t* valueName;
        int32_t enabled;
    } cases[] = {
        {u"G", u"P", u"Debug", u"Phase", 1}, {u"G", u"P", u"Design", u"Phase", 0}, {u"", u"P", u"Debug", u"Phase", 0},
        {u"G", u"", u"Debug", u"Phase", 0},  {u"G", u"P", u"Debug", u"phase", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        db.DeleteValue(go, u"Phase");
        db.DeleteValue(go, u"phase");
        db.SetValue(go, c.valueName, u"Design,Debug");
        if (c.phase == std::u16string_view(u"Design"))
            db.SetValue(go, c.valueName, u"Debug");
        db.SetValue(db.Root(KWRoot::ProjGrp), u"Name", c.group);
        db.SetValue(db.Root(KWRoot::Proj), u"CurProj", c.project);
        SetApp(u"CurPhase", c.phase);
        Run(u"KWMainMenu /disable,DbgGo");
        ASSERT_EQ(Run(u"KWMainMenu /enable,DbgGo").code, 1);
        EXPECT_EQ(db.GetInt(go, u"enable", -1), c.enabled);
        model.RecomputePhases();
        EXPECT_EQ(db.GetInt(go, u"enable", -1), c.enabled);
        Run(u"KWMainMenu /enable,DbgGo");
        EXPECT_EQ(Run(u"KWMainMenu /Update").code, 1); // reruns the phase pass: what is open decides
        EXPECT_EQ(db.GetInt(go, u"enable", -1), c.enabled);
    }
}

// Only 1,023 command items fit the id range: the rest stay out of the table, the others work.
TEST_F(MenuModel, CommandItemsPastTheRangeAreLeftOut) {
    std::string menu = "<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"M\">\n <key n=\"MainMenu\">\n";
    menu += "  <key n=\"Menu\"><v n=\"name\" t=\"Big\" />\n";
    for (int i = 0; i < 1100; ++i)
        menu += "   <key n=\"Menu\"><v n=\"name\" t=\"Item" + std::to_string(i) + "\" /><v n=\"cmd\" t=\"KWProbe\" /></key>\n";
    menu += "  </key>\n </key>\n</kwdb>\n";
    Load(menu);
    EXPECT_NE(model.NodeOfId(Id(u"Item1021")), 0); // 3073 + 1021 = 4094
    EXPECT_EQ(Id(u"Item1022"), 4095);
    EXPECT_EQ(model.NodeOfId(4095), 0);
    EXPECT_EQ(Run(u"KWMainMenu /addsubmenu,Big,Extra,Yes,KWProbe").code, -10); // no id is left
    EXPECT_EQ(Run(u"KWMainMenu /CheckMark,Item5,ON").code, 1);
}

// The image table takes 822-byte bitmaps in name order, pairs "_d" twins, and finds images by name.
TEST_F(MenuModel, ButtonImagesArePairedAndFound) {
    const std::string folder = (home / "images").string();
    std::filesystem::create_directories(folder);
    // A bitmap's first bytes: "BM" and the file's size.
    const auto write = [&](const char* name, std::size_t size) {
        std::string bytes(size, '\0');
        bytes[0] = 'B';
        bytes[1] = 'M';
        for (int i = 0; i < 4; ++i)
            bytes[std::size_t(2 + i)] = char((size >> (8 * i)) & 0xFF);
        std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    };
    write("Save.bmp", 822);
    write("Save_d.bmp", 822);
    write("Alone_d.bmp", 822); // no partner: an image of its own
    write("Short.bmp", 821);
    write("Open.bmp", 822);
    model.LoadButtonImages(CKWStr::FromUtf8(folder));
    const std::u16string list = Run(u"KWToolBarImage /GetIndexList").text;
    const std::u16string dir = Utf8ToUtf16(folder) + u"/";
    EXPECT_EQ(list, u"0," + dir + u"Alone_d.bmp,\n1," + dir + u"Open.bmp,\n2," + dir + u"Save.bmp," + dir + u"Save_d.bmp");
    EXPECT_EQ(Run(u"KWToolBarImage /GetEIndex,save.BMP").text, u"2");
    EXPECT_EQ(Run(u"KWToolBarImage /GetDIndex,Save_d.bmp").text, u"2");
    EXPECT_EQ(Run(u"KWToolBarImage /GetEIndex,Short.bmp").text, u"-1");
    EXPECT_EQ(Run((u"KWToolBarImage /Add," + dir + u"Open.bmp," + dir + u"Save_d.bmp").c_str()).text, u"3");
    EXPECT_EQ(Run((u"KWToolBarImage /Add," + dir + u"Missing.bmp," + dir + u"Save_d.bmp").c_str()).code, -10);
    std::ofstream(folder + "/text.bmp") << "not a picture";
    EXPECT_EQ(Run((u"KWToolBarImage /Add," + dir + u"text.bmp," + dir + u"Save_d.bmp").c_str()).code, -10);
    ASSERT_EQ(mkfifo((folder + "/pipe.bmp").c_str(), 0600), 0); // would block the studio if opened
    EXPECT_EQ(Run((u"KWToolBarImage /Add," + dir + u"pipe.bmp," + dir + u"pipe.bmp").c_str()).code, -10);
    std::filesystem::resize_file(folder + "/Short.bmp", 700); // a bitmap cut short
    EXPECT_EQ(Run((u"KWToolBarImage /Add," + dir + u"Short.bmp," + dir + u"Save_d.bmp").c_str()).code, -10);

    // Buttons for items: an image the table holds, on a toolbar that exists.
    EXPECT_EQ(Run(u"KWMainMenu /AddToolButtonLast,FileOpen,ToolBar_Main,Open,Open a file").code, 1);
    EXPECT_EQ(Run(u"KWMainMenu /AddToolButtonLast,FileOpen,ToolBar_Main,Missing").code, -10);
    EXPECT_EQ(Run(u"KWMainMenu /AddToolButtonLast,FileOpen,NoBar,Open").code, -10);
    EXPECT_EQ(Run(u"KWMainMenu /addsubmenu,Debug,DbgStep,Go,KWProbe step,Save.bmp,ToolBar_Main").code, 1);
    std::vector<KWToolButtonEntry> buttons = model.Buttons(CKWStr(u"ToolBar_Main"));
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1].image, 1);
    EXPECT_EQ(buttons[2].image, 2);
    EXPECT_EQ(buttons[2].id, Id(u"DbgStep"));
    EXPECT_EQ(Run(u"KWMainMenu /changeImage,FileOpen,Save").code, 1);
    EXPECT_EQ(model.Buttons(CKWStr(u"ToolBar_Main"))[1].image, 2);
}

// An item whose only child goes is a command item again: in the id table, picked as before. An item
// needs a caption.
TEST_F(MenuModel, ItemThatLosesItsLastChildRunsItsCommandAgain) {
    const int32_t save = Id(u"FileSave");
    ASSERT_EQ(Run(u"KWMainMenu /addsubmenu,FileSave,SaveChild,Yes,KWProbe child").code, 1);
    EXPECT_EQ(model.NodeOfId(save), 0);
    ASSERT_EQ(Run(u"KWMainMenu /delete,SaveChild").code, 1);
    EXPECT_EQ(model.NodeOfId(save), model.NodeNamed(CKWStr(u"FileSave")));
    EXPECT_EQ(model.PickedLine(save)->Text(), u"KWProbe No");
    EXPECT_EQ(Run(u"KWMainMenu /addsubmenu,File,NoCaption").code, -10);
    EXPECT_EQ(Run(u"KWMainMenu /addsubmenu,File,NoCaption,,KWProbe").code, -10);
}

// A command text in quotes keeps its commas; a button naming no item runs nothing.
TEST_F(MenuModel, QuotedCommandsAndButtonsWithoutItems) {
    ASSERT_EQ(Run(u"KWMainMenu /addsubmenu,File,FileQuoted,Yes,\"KWProbe a, b\"").code, 1);
    EXPECT_EQ(model.PickedLine(Id(u"FileQuoted"))->Text(), u"KWProbe a, b");
    const int32_t bar = db.GetKeyIdByIndex(db.GetKeyId(u"\\DB_Menu\\ToolBar"), 0);
    db.SetValue(db.AddKey(bar, u"Button"), u"name", u"NoSuchItem");
    const std::vector<KWToolButtonEntry> buttons = model.Buttons(CKWStr(u"ToolBar_Main"));
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1].id, 0);
}

// An item the menu file marks "Hidden" keeps its name for items placed beside it, and is neither shown
// nor picked, nor given a button or a shortcut.
TEST_F(MenuModel, HiddenItemsAreLeftOutButKeepTheirNames) {
    Load(R"(<?xml version="1.0"?>
<kwdb version="1" n="Menu">
 <key n="MainMenu">
  <key n="Menu"><v n="name" t="Help" /><v n="cap" t="Yes" />
   <key n="Menu"><v n="name" t="HelpContents" /><v n="cap" t="No" /><v n="cmd" t="KWProbe" /><v n="Hidden" t="1" />
    <key n="SCut"><v n="param" t="all,MainWin_Caption,F1" /></key></key>
   <key n="Menu"><v n="name" t="HelpAbout" /><v n="cap" t="Cancel" /><v n="cmd" t="KWProbe" /><v n="Hidden" t="0" /></key>
  </key>
 </key>
 <key n="ToolBar">
  <key n="Bar"><v n="name" t="ToolBar_Main" /><key n="Button"><v n="name" t="HelpContents" /></key></key>
 </key>
</kwdb>
)");
    const int32_t help = model.NodeNamed(CKWStr(u"Help"));
    std::vector<std::u16string> shown;
    for (const KWMenuEntry& entry : model.Entries(help))
        shown.push_back(NameOfNode(entry.node));
    EXPECT_EQ(shown, std::vector<std::u16string>{u"HelpAbout"});
    EXPECT_FALSE(model.PickedLine(Id(u"HelpContents")));
    EXPECT_TRUE(model.PickedLine(Id(u"HelpAbout")));
    EXPECT_EQ(CKWShortcutTable::Instance().Find(u"all", u"HelpContents"), nullptr);
    ASSERT_EQ(model.Buttons(CKWStr(u"ToolBar_Main")).size(), 1u);
    EXPECT_EQ(model.Buttons(CKWStr(u"ToolBar_Main"))[0].id, 0);
    ASSERT_EQ(Run(u"KWMainMenu /addprev,HelpContents,HelpNew,Yes,KWProbe new").code, 1);
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,Help").text, u"HelpNew,HelpContents,HelpAbout");
}

// The installed menu offers no item whose feature is not built: the RTOS window and the help pages are
// left out; About, the memory windows and the RAM monitor are there.
TEST_F(MenuModel, InstalledMenuLeavesOutWhatIsNotBuilt) {
    CKWStr installed = InstallFolder();
    installed += u"conf/KWMenu.ini";
    ASSERT_TRUE(model.LoadMenuFile(installed).IsEmpty());
    model.Number();
    std::vector<std::u16string> shown;
    std::vector<int32_t> levels{0};
    while (!levels.empty()) {
        const int32_t level = levels.back();
        levels.pop_back();
        for (const KWMenuEntry& entry : model.Entries(level)) {
            if (entry.popup)
                levels.push_back(entry.node);
            else if (!entry.separator)
                shown.push_back(NameOfNode(entry.node));
        }
    }
    for (const char16_t* left : {u"ViewWinOSDebug", u"HelpContents"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), left), 0) << Utf16ToUtf8(left);
    for (const char16_t* there : {u"HelpAbout", u"ViewWinMemCre", u"ViewRamMonitor"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), there), 1) << Utf16ToUtf8(there);
}

TEST_F(MenuModel, MenuFileThatDoesNotLoadLeavesNoMenuAndSaysWhere) {
    Load("<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"M\">\n <key n=\"MainMenu\">\n  <v n=\"x\" t=\"unclosed />\n");
    EXPECT_NE(loadMessage.Text().find(u"KWMenu.ini"), std::u16string::npos);
    EXPECT_NE(loadMessage.Text().find(u"line "), std::u16string::npos) << loadMessage.ToUtf8();
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,File").code, -10);
    EXPECT_EQ(Run(u"KWToolBar").text, u"");

    // Without a menu file there is nothing to say and nothing to show.
    EXPECT_TRUE(model.LoadMenuFile(CKWStr::FromUtf8((home / "missing.ini").string())).IsEmpty());
    model.Number();
    EXPECT_EQ(Run(u"KWMainMenu /getsubmenulist,File").code, -10);
}

// The recent-file popups list the history newest first; the stand-in item shows while it is empty.
TEST_F(MenuModel, RecentFilePopupsFollowTheHistories) {
    Load(R"(<?xml version="1.0"?>
<kwdb version="1" n="Menu">
 <key n="MainMenu">
  <key n="Menu"><v n="name" t="File" /><v n="cap" t="File" />
   <key n="Menu"><v n="name" t="FileRecentProject" /><v n="cap" t="Recent" />
    <key n="Menu"><v n="name" t="FileRecentProjectNone" /><v n="cap" t="None" /><v n="defDisable" t="1" /></key>
   </key>
  </key>
 </key>
</kwdb>
)");
    const std::string older = (home / "Old.kwp5").string(), newer = (home / "R&D.kwp5").string();
    std::ofstream(older) << "x";
    std::ofstream(newer) << "x";
    kwhistory::Add(kwhistory::kProjectFiles, CKWStr::FromUtf8(older));
    kwhistory::Add(kwhistory::kProjectFiles, CKWStr::FromUtf8(newer));
    RefillRecentFileMenus();
    EXPECT_EQ(model.SubMenuList(CKWStr(u"FileRecentProject"))->Text(), u"FileRecentProject_1,FileRecentProject_2");
    EXPECT_EQ(model.PickedLine(Id(u"FileRecentProject_1"))->ToUtf8(), "KWMainMenuOpenProject \"" + newer + "\"");
    const int32_t first = model.NodeNamed(CKWStr(u"FileRecentProject_1"));
    EXPECT_EQ(model.StateOf(first).caption.ToUtf8(), "&1 " + (home / "R&&D.kwp5").string());

    std::filesystem::remove(older);
    std::filesystem::remove(newer);
    RefillRecentFileMenus();
    EXPECT_EQ(model.SubMenuList(CKWStr(u"FileRecentProject"))->Text(), u"FileRecentProjectNone");
    EXPECT_FALSE(model.StateOf(model.NodeNamed(CKWStr(u"FileRecentProjectNone"))).enabled);
}

} // namespace
