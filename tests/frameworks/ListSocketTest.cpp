// The list windows' component through the bus: a controller per definition, commands and
// notifications of the MessageTable (one registration for several windows, the first window's answer,
// a failing script answering -10 with the engine's message), the commands that fill static windows,
// and those that put the disassembly among the editor's tabs.
#include "support/HostFixture.h"

#include "TestWindowDefinition.h"
#include "frameworks/ListSocket.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"

#include <string>
#include <vector>

namespace {

class ListSocket : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        Window(u"AWin", {{u"KWTestAsk", u"Send", u"\"A:\" . $param"},
                         {u"KWNotifyPostInitProject", u"Notify", u"$heard = $param"}});
        Window(u"BWin", {{u"KWTestAsk", u"Send", u"$bHeard = $param"}, {u"KWTestFail", u"Send", u"$x = (1 +"}});
        sock = std::make_unique<CListSocket>();
        sock->Attach();
    }
    void TearDown() override {
        sock.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    struct Row {
        const char16_t* name;
        const char16_t* type;
        const char16_t* script;
    };
    void Window(const char16_t* name, std::initializer_list<Row> rows) {
        const KWTestWindowDefinition definition(name);
        definition.Table(u"ListViewTable");
        const int32_t messages = definition.Table(u"MessageTable");
        for (const Row& row : rows)
            definition.Row(messages, {{u"MessageName", row.name}, {u"Type", row.type}, {u"Script", row.script}});
    }
    CKWStr Var(const char16_t* window, const char16_t* name) { return sock->Window(window)->Scope().GetVar(name); }

    std::unique_ptr<CListSocket> sock;
};

TEST_F(ListSocket, MessagesReachEveryWindowThatDeclaresThem) {
    ASSERT_EQ(sock->CreateWindows(), 2);
    EXPECT_EQ(sock->CreateWindows(), 0); // made once
    const KWRunResult asked = Run(u"KWTestAsk hello");
    EXPECT_EQ(asked.code, 0);
    EXPECT_EQ(asked.text, u"A:hello"); // the first window answers
    EXPECT_EQ(Var(u"BWin", u"$bHeard").Text(), u"hello");
    Run(u"KWNotifyPostInitProject Demo,1,2");
    EXPECT_EQ(Var(u"AWin", u"$heard").Text(), u"Demo,1,2");

    const KWRunResult failed = Run(u"KWTestFail x");
    EXPECT_EQ(failed.code, -10);
    EXPECT_FALSE(failed.text.empty());
}

// An Init that shows its own window (at creation, and again while being shown) makes one window and
// runs twice.
TEST_F(ListSocket, AnInitThatShowsItsOwnWindowMakesOneWindow) {
    const KWTestWindowDefinition definition(u"SelfWin");
    definition.Table(u"ListViewTable", {{u"Init", u"$inits = $inits + 1\n$Command(\"KWShowListView SelfWin\")"}});
    EXPECT_EQ(sock->CreateWindows(), 3);
    ASSERT_NE(sock->Window(u"SelfWin"), nullptr);
    EXPECT_TRUE(sock->Window(u"SelfWin")->IsShown());
    EXPECT_EQ(Var(u"SelfWin", u"$inits").Text(), u"2");
}

TEST_F(ListSocket, StaticWindowsAreFilledAndCleared) {
    sock->CreateWindows();
    EXPECT_EQ(Run(u"KWListViewAddLine AWin/S,first, with a comma").code, 0);
    EXPECT_EQ(Run(u"KWListViewAddStr awin,second\r\nthird").code, 0);
    CListViewControl* window = sock->Window(u"AWin");
    ASSERT_EQ(window->LineCount(), 3);
    EXPECT_EQ(window->TextOf(0).Text(), u"first, with a comma");
    EXPECT_EQ(window->TextOf(2).Text(), u"third");
    EXPECT_EQ(Run(u"KWShowListView AWin").code, 0);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(Run(u"KWListViewClearLine AWin").code, 0);
    EXPECT_EQ(window->LineCount(), 0);
    const KWRunResult unknown = Run(u"KWListViewAddLine NoSuchWin,x");
    EXPECT_EQ(unknown.code, -10);
    EXPECT_EQ(unknown.text, u"There is no list window named NoSuchWin");
    // A definition loaded later gets its window when first shown.
    Window(u"LateWin", {});
    EXPECT_EQ(sock->Window(u"LateWin"), nullptr);
    EXPECT_EQ(Run(u"KWShowListView LateWin").code, 0);
    ASSERT_NE(sock->Window(u"LateWin"), nullptr);
    EXPECT_TRUE(sock->Window(u"LateWin")->IsShown());

    // Shown only while its DisplayConditon is true.
    db.SetValue(kwguidef::FindTable(kwguidef::FindWindow(u"BWin"), u"ListViewTable"), u"DisplayConditon", u"$Ready == \"yes\"");
    const KWRunResult notNow = Run(u"KWShowListView BWin");
    EXPECT_EQ(notNow.code, -10);
    EXPECT_EQ(notNow.text, u"The window is not shown now, as its display condition is false: BWin");
    EXPECT_FALSE(sock->Window(u"BWin")->IsShown());
    sock->Window(u"BWin")->Scope().SetVar(u"$Ready", u"yes");
    EXPECT_EQ(Run(u"KWShowListView BWin").code, 0);
    EXPECT_EQ(Run(u"KWShowListView NoSuchWin").code, -10);
}

// A memory window shown puts its own item into the installed main menu after "New Memory Window":
// the item's node holds the whole command, and picking it shows that window.
TEST_F(ListSocket, AMemoryWindowsMenuItemShowsIt) {
    CKWMenuModel& menus = CKWMenuModel::Instance();
    ASSERT_TRUE(menus.LoadMenuFile(InstallFolder() += u"conf/KWMenu.ini").IsEmpty());
    menus.Number();
    const KWTestWindowDefinition definition(u"MemWin2");
    definition.Table(u"ListViewTable", {{u"Init", u"$inits = $inits + 1"}});
    sock->CreateWindows();
    std::vector<std::u16string> shown;
    sock->SetShowView([&](CListViewControl& window, bool show) {
        if (show)
            shown.push_back(window.Name().Text());
    });
    ASSERT_TRUE(sock->Show(u"MemWin2"));
    const int32_t node = menus.NodeNamed(CKWStr(u"MemWin2"));
    ASSERT_NE(node, 0);
    EXPECT_EQ(db.GetParentKeyId(node), db.GetParentKeyId(menus.NodeNamed(CKWStr(u"ViewWinMemCre"))));
    EXPECT_EQ(db.GetStr(node, u"cmd").Text(), u"KWGui");
    EXPECT_EQ(db.GetStr(node, u"param").Text(), u"/ShowView,MemWin2");
    const CKWStr initsBefore = Var(u"MemWin2", u"$inits");
    shown.clear();
    menus.Pick(menus.IdOf(CKWStr(u"MemWin2")));
    EXPECT_EQ(shown, std::vector<std::u16string>{u"MemWin2"});
    EXPECT_NE(Var(u"MemWin2", u"$inits").Text(), initsBefore.Text()); // shown again: its Init ran
    ASSERT_TRUE(sock->Show(u"MemWin2", false));
    EXPECT_EQ(menus.NodeNamed(CKWStr(u"MemWin2")), 0);
    menus.Clear();
}

// The editor's commands for the disassembly: where its view goes is kept by the socket and told to the
// placement (the screen's part); an address given with KWShowListView reaches the window after it is
// shown. Each step: the command line, its code and answer, and what the screen was told.
TEST_F(ListSocket, TheDisassemblyGoesIntoTheEditorAndBack) {
    sock->CreateWindows();
    std::vector<std::u16string> told;
    sock->SetShowView([&](CListViewControl& window, bool show) { told.push_back((show ? u"show " : u"hide ") + window.Name().Text()); });
    sock->SetEditorPlacement([&](CListViewControl& window, CListSocket::EditorPlace place) {
        const char16_t* where[] = {u"editor ", u"dock ", u"focus "};
        told.push_back(where[int(place)] + window.Name().Text());
    });
    ASSERT_TRUE(recorder->Serve(u"KWTestAddress"));
    recorder->OnRequest(u"KWTestAddress", [&](const char16_t* arguments, CKWStr&) {
        told.push_back(u"address " + std::u16string(arguments));
        return 0;
    });

    // Without its definition there is nothing to dock; asking where it is, or cancelling, still answers.
    const KWRunResult missing = Run(u"KWDockDisasmToEditor");
    EXPECT_EQ(missing.code, -10);
    EXPECT_EQ(missing.text, u"There is no list window named DisasmWin");
    EXPECT_EQ(Run(u"KWCancelDockDisasmToEditor").code, 0);
    EXPECT_EQ(Run(u"KWIsDiasmDockingInEditor").text, u"false");
    Window(u"DisasmWin", {{u"KWSetDisasmAddress", u"Send", u"$Command(\"KWTestAddress \" . $param)"}});

    struct Step {
        const char16_t* line;
        int32_t code;
        const char16_t* answer;
        std::vector<std::u16string> told;
    };
    const Step steps[] = {
        {u"KWIsDiasmDockingInEditor", 0, u"false", {}},
        {u"KWFocusDisasmTab", -10, u"The disassembly is not shown in the editor.", {}},
        {u"KWDockDisasmToEditor", 0, u"", {u"show DisasmWin", u"editor DisasmWin"}},
        {u"KWIsDiasmDockingInEditor", 0, u"true", {}},
        {u"KWFocusDisasmTab", 0, u"", {u"focus DisasmWin"}},
        {u"KWShowListView DisasmWin, 0x000001A4", 0, u"", {u"show DisasmWin", u"editor DisasmWin", u"address 0x000001A4"}},
        {u"KWChangeDisasmTabSize 8", 0, u"", {}},
        {u"KWChangeDisasmTabSize 0", -10, u"The tab size must be a whole number from 1 to 32, not: 0", {}},
        {u"KWChangeDisasmTabSize eight", -10, u"The tab size must be a whole number from 1 to 32, not: eight", {}},
        {u"KWCancelDockDisasmToEditor", 0, u"", {u"dock DisasmWin"}},
        {u"KWIsDiasmDockingInEditor", 0, u"false", {}},
        {u"KWShowListView DisasmWin", 0, u"", {u"show DisasmWin"}}, // no address: nothing sent
        {u"KWDockDisasmToEditor", 0, u"", {u"show DisasmWin", u"editor DisasmWin"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(CKWStr(step.line).ToUtf8());
        told.clear();
        const KWRunResult result = Run(step.line);
        EXPECT_EQ(result.code, step.code);
        EXPECT_EQ(result.text, step.answer);
        EXPECT_EQ(told, step.told);
    }
    EXPECT_EQ(sock->DisasmTabSize(), 8);
    // Hidden while among the editor's tabs, it leaves them.
    ASSERT_TRUE(sock->Show(u"DisasmWin", false));
    EXPECT_EQ(Run(u"KWIsDiasmDockingInEditor").text, u"false");
}

} // namespace
