// The list-tree control's item model over a stand-in control (rows, checks, edits, colours, children
// made once when first opened, nodes that go while a view holds them), and its component ListTreeSock
// on the bus (showing windows, the notifications handed to every control in order, toolbars).
#include "ListTreeStandIn.h"

#include "support/HostFixture.h"

#include "core/KWBusClient.h"
#include "debugwin/listtree/ListTreeModel.h"
#include "debugwin/listtree/ListTreeSocket.h"
#include "debugwin/watch/LocalWinCtrl.h"
#include "services/KWStrDic.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

namespace {

std::u16string Text(const QVariant& value) { return value.toString().toStdU16String(); }

// What the model tester found wrong (it reports through Qt's warnings).
std::vector<std::string>& TesterFailures() {
    static std::vector<std::string> failures;
    return failures;
}

class ListTreeModel : public testing::Test {
protected:
    void SetUp() override {
        TesterFailures().clear();
        m_handler = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                TesterFailures().push_back(text.toStdString());
        });
        control.Top(1, u"ticks_ms", u"17", true);
        control.Top(2, u"nested", u"{...}", false, 3);
        control.Top(3, u"local", u"5"); // a top node without a check box (the local window's)
    }
    // Checks the model's consistency (parents, rows, signals) at every change it announces from now on.
    // It fetches every node's children, as no view would.
    void WatchConsistency() {
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        tester.reset();
        qInstallMessageHandler(m_handler);
        EXPECT_EQ(TesterFailures(), std::vector<std::string>{});
    }
    QModelIndex Cell(int row, int column, const QModelIndex& parent = {}) const { return model.index(row, column, parent); }

    CListTreeStandIn control;
    CListTreeModel& model = control.Model();
    std::unique_ptr<QAbstractItemModelTester> tester;

private:
    QtMessageHandler m_handler = nullptr;
};

TEST_F(ListTreeModel, ShowsTextsChecksAndColoursOfTheNodes) {
    WatchConsistency();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(Text(model.data(Cell(0, 0), Qt::DisplayRole)), u"ticks_ms");
    EXPECT_EQ(Text(model.data(Cell(0, 1), Qt::DisplayRole)), u"17");
    EXPECT_EQ(Text(model.headerData(2, Qt::Horizontal, Qt::DisplayRole)), u"Comment");

    // Check boxes only on the first column of top nodes that have one; editable: Value and Comment.
    EXPECT_EQ(model.data(Cell(0, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(model.data(Cell(1, 0), Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_FALSE(model.data(Cell(2, 0), Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model.data(Cell(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_TRUE(model.flags(Cell(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(Cell(2, 0)) & Qt::ItemIsUserCheckable);
    const struct {
        int column;
        bool editable;
    } columns[] = {{0, false}, {1, true}, {2, true}};
    for (const auto& column : columns)
        EXPECT_EQ(bool(model.flags(Cell(0, column.column)) & Qt::ItemIsEditable), column.editable) << column.column;

    // Grey (not live, with the control's tip) before changed; the usual colour otherwise.
    control.Roots()[0]->changed = true;
    control.Roots()[1]->grey = true;
    control.Roots()[1]->changed = true;
    control.Repaint();
    EXPECT_EQ(model.data(Cell(0, 1), CListTreeModel::ColourRole).toUInt(), 0xFF0000u);
    EXPECT_EQ(model.data(Cell(1, 1), CListTreeModel::ColourRole).toUInt(), CListTreeModel::kGrey);
    EXPECT_FALSE(model.data(Cell(2, 1), CListTreeModel::ColourRole).isValid());
    EXPECT_EQ(Text(model.data(Cell(1, 1), Qt::ToolTipRole)), u"not live");
    EXPECT_FALSE(model.data(Cell(0, 1), Qt::ToolTipRole).isValid());
}

TEST_F(ListTreeModel, ChecksAndEditsGoToTheControlWhichDecides) {
    EXPECT_TRUE(model.setData(Cell(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(Cell(1, 0), Qt::CheckStateRole), QVariant(Qt::Checked));
    control.takeChecks = false; // the control refuses: the box keeps its state
    EXPECT_TRUE(model.setData(Cell(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(Cell(0, 0), Qt::CheckStateRole), QVariant(Qt::Checked));

    EXPECT_TRUE(model.setData(Cell(0, 1), QStringLiteral("0x20"), Qt::EditRole));
    EXPECT_EQ(Text(model.data(Cell(0, 1), Qt::DisplayRole)), u"0x20");
    control.takeEdits = false;
    EXPECT_FALSE(model.setData(Cell(0, 2), QStringLiteral("a comment"), Qt::EditRole));
    EXPECT_EQ(Text(model.data(Cell(0, 2), Qt::DisplayRole)), u"");
    EXPECT_FALSE(model.setData(Cell(0, 0), QStringLiteral("renamed"), Qt::EditRole)); // the Symbol column is not edited

    EXPECT_EQ(*control.journal, (std::vector<std::u16string>{u"StandIn:CheckClicked nested,on", u"StandIn:CheckClicked ticks_ms,off",
                                                             u"StandIn:EndEdit ticks_ms,1,0x20",
                                                             u"StandIn:EndEdit ticks_ms,2,a comment"}));
}

TEST_F(ListTreeModel, ChildrenAreMadeOnceWhenANodeIsFirstOpened) {
    const QModelIndex nested = Cell(1, 0);
    EXPECT_TRUE(model.hasChildren(nested)); // the arrow shows before any child exists
    EXPECT_EQ(model.rowCount(nested), 0);
    EXPECT_FALSE(model.hasChildren(Cell(0, 0)));
    ASSERT_TRUE(model.canFetchMore(nested));
    model.fetchMore(nested);
    EXPECT_EQ(model.rowCount(nested), 3);
    EXPECT_EQ(Text(model.data(Cell(2, 0, nested), Qt::DisplayRole)), u"[2]");
    EXPECT_FALSE(model.data(nested, CListTreeModel::ExpandedRole).toBool()); // made, opened by the view
    EXPECT_FALSE(model.canFetchMore(nested));

    model.Open(nested);
    EXPECT_TRUE(control.Roots()[1]->expanded);
    model.Close(nested);
    EXPECT_FALSE(control.Roots()[1]->expanded);
    model.Open(nested);
    EXPECT_TRUE(control.Roots()[1]->expanded);
    EXPECT_EQ(std::count(control.journal->begin(), control.journal->end(), u"StandIn:BuildChildren nested"), 1);

    // A node that turns out to have no children loses its arrow.
    control.Roots()[2]->childCount = 2;
    control.onBuild = [](KWLTNode& node) { node.childCount = 0; };
    model.fetchMore(Cell(2, 0));
    EXPECT_FALSE(model.hasChildren(Cell(2, 0)));
}

TEST_F(ListTreeModel, NodesThatGoWhileTheControlWorksAreNeverTouched) {
    WatchConsistency();
    // A removal while a view holds an index of the node and of its child.
    model.fetchMore(Cell(1, 0));
    const QPersistentModelIndex child(Cell(1, 1, Cell(1, 0)));
    const uint32_t gone = control.Roots()[1]->serial;
    control.Remove(gone);
    EXPECT_FALSE(child.isValid());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(control.FindBySerial(gone), nullptr);
    KWLTNode& added = control.Top(2, u"nested", u"{...}");
    EXPECT_GT(added.serial, gone); // serials are never used again

    // The control drops every node while it builds children, or while it takes an edit.
    added.childCount = 3;
    control.onBuild = [this](KWLTNode&) { control.Clear(); };
    model.fetchMore(Cell(2, 0));
    EXPECT_EQ(model.rowCount(), 0);
    control.onBuild = nullptr;
    control.Top(4, u"byte", u"65", true);
    control.onEdit = [this](KWLTNode&) { control.Clear(); };
    model.setData(Cell(0, 1), QStringLiteral("66"), Qt::EditRole);
    EXPECT_EQ(model.rowCount(), 0);

    // An edit committed while rows go (the editor closing with them) is dropped.
    control.onEdit = nullptr;
    control.Top(5, u"fval", u"1.5", true);
    const QModelIndex fval = Cell(0, 1);
    model.BeginReset();
    EXPECT_FALSE(model.setData(fval, QStringLiteral("2.5"), Qt::EditRole));
    model.EndReset();
}

// The component on the bus, with stand-in controls (a journal shared by two of them).
class ListTreeSock : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWMacroWin", u"KWFont"}; }
    void SetUp() override {
        HostFixture::SetUp();
        sock = std::make_unique<CListTreeSocket>();
        sock->Attach();
        sock->SetShowView([this](CListTreeCtrl& window, bool shown) {
            views.push_back(std::u16string(window.Name().View()) + (shown ? u" shown" : u" hidden"));
        });
        first = static_cast<CListTreeStandIn*>(&sock->Register(std::make_unique<CListTreeStandIn>(u"First", journal)));
        second = static_cast<CListTreeStandIn*>(&sock->Register(std::make_unique<CListTreeStandIn>(u"Second", journal)));
    }
    void TearDown() override {
        sock.reset();
        HostFixture::TearDown();
    }

    std::shared_ptr<std::vector<std::u16string>> journal = std::make_shared<std::vector<std::u16string>>();
    std::unique_ptr<CListTreeSocket> sock;
    CListTreeStandIn* first = nullptr;
    CListTreeStandIn* second = nullptr;
    std::vector<std::u16string> views;
};

TEST_F(ListTreeSock, ShowsWindowsByNameAndAnswersForTheOthers) {
    EXPECT_EQ(*journal, (std::vector<std::u16string>{u"First:Create", u"Second:Create"}));
    recorder->Answer(u"KWMacroWin", 0, u"shown");
    const struct {
        const char16_t* line;
        int32_t code;
        std::u16string text;
    } cases[] = {
        {u"KWShowListTreeView second", 0, u""},
        {u"KWShowListTreeView \"First\"", 0, u""},
        {u"KWShowListTreeView DBViewer", -1, u""},                // not built: unanswered
        {u"KWShowListTreeView Edit_execute_macro", 0, u"shown"}, // the macro window's own
        {u"KWShowListTreeView NoSuchWin", -10, u"There is no list-tree window of that name: NoSuchWin"},
    };
    for (const auto& test : cases) {
        const KWRunResult answer = Run(test.line);
        EXPECT_EQ(answer.code, test.code) << CKWStr(test.line).ToUtf8();
        EXPECT_EQ(answer.text, test.text) << CKWStr(test.line).ToUtf8();
    }
    EXPECT_EQ(recorder->ArgumentsOf(u"KWMacroWin"), std::vector<std::u16string>{u"/ShowWin"});
    EXPECT_EQ(views, (std::vector<std::u16string>{u"Second shown", u"First shown"}));
    EXPECT_TRUE(first->Shown() && second->Shown());

    // Out of sight (the console) the window goes live with nothing drawn; a control asks through the
    // component too.
    SetApp(u"OutOfSight", u"1");
    second->RequestShow(false);
    EXPECT_FALSE(second->Shown());
    EXPECT_EQ(Run(u"KWShowListTreeView Second").code, 0);
    EXPECT_TRUE(second->Shown());
    EXPECT_EQ(views.size(), 2u);

    // WInfo is the watch window's: without one it is refused with the reason.
    const KWRunResult winfo = Run(u"WInfo /GetText");
    EXPECT_EQ(winfo.code, -10);
    EXPECT_EQ(winfo.text, u"There is no list-tree window of that name: WatchWin");
}

TEST_F(ListTreeSock, HandsEveryNotificationToEveryControlInOrder) {
    journal->clear();
    for (const char16_t* name : CListTreeSocket::HandedNotifications()) {
        OfferNotification(recorder.get(), name, name, 0, u"Recorder"); // those no component here offers
        ASSERT_EQ(Send(recorder.get(), name, u"ADD,3"), 0) << CKWStr(name).ToUtf8();
    }
    std::vector<std::u16string> expected;
    for (const char16_t* name : CListTreeSocket::HandedNotifications())
        for (const char16_t* window : {u"First:", u"Second:"})
            expected.push_back(std::u16string(window) + name + u" ADD,3");
    EXPECT_EQ(*journal, expected);
    EXPECT_EQ(expected.size(), 32u); // sixteen notifications, two controls each

    // KWNotifyChangeOption is the component's own: no control hears it.
    journal->clear();
    OfferNotification(recorder.get(), u"KWNotifyChangeOption", u"KWNotifyChangeOption", 0, u"Recorder");
    Send(recorder.get(), u"KWNotifyChangeOption", u"CustomizeToolBarSetting");
    EXPECT_TRUE(journal->empty());
}

TEST_F(ListTreeSock, ToolbarsFollowTheUsersCustomisation) {
    OfferNotification(recorder.get(), u"KWNotifyChangeOption", u"KWNotifyChangeOption", 0, u"Recorder");
    const int32_t toolbars = db.GetKeyId(u"\\DB_Customize\\WindowToolBar", true);
    const auto entry = [&](const char16_t* key, const char16_t* name, const char16_t* shown) {
        const int32_t child = db.GetKeyIdByName(toolbars, key, true);
        db.SetValue(child, u"name", name);
        db.SetValue(child, u"showtoolbar", shown);
    };
    entry(u"0", u"first", u"false"); // names compared without case
    entry(u"1", u"Second", u"true");
    entry(u"2", u"Elsewhere", u"false");
    EXPECT_TRUE(first->ToolbarShown());
    Send(recorder.get(), u"KWNotifyChangeOption", u"OtherSetting");
    EXPECT_TRUE(first->ToolbarShown());
    Send(recorder.get(), u"KWNotifyChangeOption", u"CustomizeToolBarSetting");
    EXPECT_FALSE(first->ToolbarShown());
    EXPECT_TRUE(second->ToolbarShown());
    entry(u"0", u"First", u"true");
    Send(recorder.get(), u"KWNotifyChangeOption", u"CustomizeToolBarSetting");
    EXPECT_TRUE(first->ToolbarShown());
    // A window registered later starts as its entry says.
    entry(u"3", u"Third", u"false");
    EXPECT_FALSE(sock->Register(std::make_unique<CListTreeStandIn>(u"Third", journal)).ToolbarShown());

    // The watch and local windows' entries may still carry the names older settings gave them.
    entry(u"4", u"Watch", u"false");
    sock->CreateWindows();
    EXPECT_FALSE(sock->Window(u"WatchWin")->ToolbarShown());
    EXPECT_TRUE(sock->Window(u"LocalWin")->ToolbarShown());
    entry(u"4", u"Watch", u"true");
    entry(u"5", u"Local", u"false");
    Send(recorder.get(), u"KWNotifyChangeOption", u"CustomizeToolBarSetting");
    EXPECT_TRUE(sock->Window(u"WatchWin")->ToolbarShown());
    EXPECT_FALSE(sock->Window(u"LocalWin")->ToolbarShown());
}

} // namespace

namespace {

TEST_F(ListTreeSock, MakesTheWatchAndLocalWindowsAndHandsThemWInfo) {
    sock->CreateWindows();
    sock->CreateWindows(); // once only
    ASSERT_EQ(sock->Windows().size(), 4u);
    EXPECT_NE(dynamic_cast<CWatchCtrl*>(sock->Window(u"watchwin")), nullptr);
    EXPECT_NE(dynamic_cast<CLocalWinCtrl*>(sock->Window(u"LocalWin")), nullptr);
    EXPECT_NE(Run(u"WInfo /GetPopStatus,/radix").code, -10); // the watch window's answer now
}

// Each window makes its text types known to the font table before it reads them, so that the user can
// choose them.
TEST_F(ListTreeSock, EachWindowRegistersTheTextTypesItReads) {
    recorder->records.clear();
    sock->CreateWindows();
    std::vector<std::u16string> registered;
    for (const std::u16string& arguments : recorder->ArgumentsOf(u"KWFont"))
        if (arguments.starts_with(u"/AddList,"))
            registered.push_back(arguments);
    const std::u16string watch = CKWStrDic::Instance().Translate(u"WatchWin_Caption").Text();
    const std::u16string local = CKWStrDic::Instance().Translate(u"LocalWin_Caption").Text();
    EXPECT_EQ(registered, (std::vector<std::u16string>{
                              u"/AddList,WatchWin," + watch + u",Text,Text,Monospace,10,,0x000000,,1,\n" +
                                  u"WatchWin," + watch + u",Changed,Changed,Monospace,10,,0x0000FF,,1,",
                              u"/AddList,LocalWin," + local + u",Text,Text,Monospace,10,,0x000000,,1,\n" +
                                  u"LocalWin," + local + u",Changed,Changed,Monospace,10,,0x0000FF,,1,"}));
    // Registered first, then read.
    const std::vector<std::u16string> fonts = recorder->ArgumentsOf(u"KWFont");
    ASSERT_FALSE(fonts.empty());
    EXPECT_TRUE(fonts.front().starts_with(u"/AddList,WatchWin,"));
}

} // namespace
