// The tree window framework on a small definition over keys under \DB_CurWS: which nodes a
// definition builds (readdb with and without a value filter, vtfolder, dispcond, count before the
// first expansion, expand, sort), the variables each field sees, bad definitions, and a refresh of
// one project that leaves the other project's nodes and their expansion alone.
#include "support/HostFixture.h"

#include "TestWindowDefinition.h"
#include "frameworks/CommonTreeService.h"
#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/ListSocket.h"
#include "frameworks/TreeSocket.h"
#include "frameworks/TreeViewControl.h"
#include "services/KWScriptEngine.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class TreeFramework : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWAddCmdLog", u"KWFont", u"KWMainMenu"}; }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        projects = db.GetKeyId(u"\\DB_CurWS\\TT\\Proj", true);
        first = AddProject(u"One", true);
        second = AddProject(u"Two", false);
        // psid, name, folder, shown
        using File = std::array<const char16_t*, 4>; // psid, name, folder, hidden
        for (const File& file : {File{u"4", u"b.c", u"Src", u""}, File{u"2", u"A.h", u"Src", u""}, File{u"1", u"b.c", u"Src", u""},
                                 File{u"3", u"skip.c", u"Src", u"true"}, File{u"5", u"readme.txt", u"Doc", u""}})
            AddFile(first, file[0], file[1], file[2], file[3]);
        AddFile(second, u"1", u"main.c", u"Src", u"");
    }
    void TearDown() override {
        control.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
    }
    int32_t AddProject(const char16_t* name, bool open) {
        const int32_t key = db.AddKey(projects, name);
        db.SetValue(key, u"Name", name);
        db.SetValue(key, u"Open", open ? u"true" : u"false");
        return key;
    }
    int32_t AddFile(int32_t project, const char16_t* psid, const char16_t* name, const char16_t* folder, const char16_t* hidden) {
        const int32_t key = db.AddKey(db.GetKeyIdByName(project, u"Files", true), psid);
        db.SetValue(key, u"Name", name);
        db.SetValue(key, u"Folder", folder);
        db.SetValue(key, u"Hidden", hidden);
        db.SetValue(key, u"Mark", EndsWith(name, u".h") ? u"true" : u"");
        return key;
    }
    // project -> folder groups by "Folder" -> files of that folder; and an info node per project.
    KWTestWindowDefinition Define(const char16_t* fileSort = u"ascend") {
        KWTestWindowDefinition definition(u"TestTree");
        definition.Table(u"TreeTable", {{u"treeid", u"TestTree"}, {u"captionid", u"Test_Tree"}});
        const int32_t nodes = definition.Table(u"TreeNodeTable");
        definition.Row(nodes, {{u"id", u"proj"}, {u"readdb", u"\\DB_CurWS\\TT\\Proj"}, {u"caption", u"$GetValueByDB($KeyID, \"Name\")"},
                               {u"expand", u"$GetValueByDB($KeyID, \"Open\")"}, {u"visual", u"if ($ItemCaption == \"One\") { \"bold\" }"},
                               {u"dispcond", u"$GetValueByDB($KeyID, \"Gone\") != \"true\""}});
        definition.Row(nodes, {{u"id", u"folder"}, {u"parenttype", u"proj"}, {u"readdb", u"$KeyID . \"\\Files|Folder=*\""}});
        definition.Row(nodes, {{u"id", u"file"}, {u"parenttype", u"folder"}, {u"count", u"$countAnswer"},
                               {u"readdb", u"$ParentKeyID . \"\\Files|Folder=\" . $ItemCaption"},
                               {u"caption", u"$GetValueByDB($KeyID, \"Name\")"}, {u"sort", fileSort},
                               {u"mark", u"$GetValueByDB($KeyID, \"Mark\")"}, {u"imageid", u"$GetFileImgID($ItemCaption)"},
                               {u"dispcond", u"$GetValueByDB($KeyID, \"Hidden\") != \"true\""},
                               {u"setvalue", u"$checked = $KeyID . \":\" . $CheckValue"},
                               {u"writedb", u"$renamed = $KeyID . \":\" . $ItemCaption"}});
        definition.Row(nodes, {{u"id", u"info"}, {u"parenttype", u"proj"}, {u"vtfolder", u"true"},
                               {u"caption", u"\"info \" . $NodeType . \" \" . $index . \" [\" . $KeyID . \"] \" . $ParentKeyID"}});
        return definition;
    }
    std::vector<std::u16string> Captions(const KWTreeNode& node) const {
        std::vector<std::u16string> captions;
        for (const auto& child : node.children)
            captions.push_back(child->caption.Text());
        return captions;
    }
    std::vector<std::u16string> Logs() const {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWAddCmdLog")
                lines.push_back(record.arguments);
        return lines;
    }

    int32_t projects = 0, first = 0, second = 0;
    std::unique_ptr<CTreeViewControl> control;
};

TEST_F(TreeFramework, BuildsNodesFromTheirFields) {
    Define();
    control = std::make_unique<CTreeViewControl>(CKWStr(u"TestTree"));
    EXPECT_EQ(control->Caption().Text(), u"Test_Tree");
    const auto& roots = control->Roots();
    ASSERT_EQ(roots.size(), 2u);
    KWTreeNode& one = *roots[0];
    KWTreeNode& two = *roots[1];
    EXPECT_EQ(one.caption.Text(), u"One");
    EXPECT_TRUE(one.bold);
    EXPECT_FALSE(two.bold);
    // expand: the open project's children are built, the other's wait (count told the arrow).
    EXPECT_TRUE(one.expanded && one.built);
    EXPECT_FALSE(two.expanded || two.built);
    EXPECT_EQ(two.childCount, 2); // one folder group and the info node
    // |Folder=*: one keyless node per value in first-seen order; vtfolder: one keyless node.
    EXPECT_EQ(Captions(one), (std::vector<std::u16string>{u"Src", u"Doc", u"info info 2 [] " + CKWStr(first).Text()}));
    KWTreeNode& src = *one.children[0];
    EXPECT_EQ(src.key, 0);
    EXPECT_EQ(src.group.Text(), u"Src");
    // count is only for the arrow: not a number, so the candidates are looked at (dispcond not asked).
    EXPECT_EQ(src.childCount, 4);
    EXPECT_FALSE(src.built);
    control->Expand(src);
    // |Folder=Src, dispcond hides skip.c, ascend by caption ignoring case, ties by psid.
    EXPECT_EQ(Captions(src), (std::vector<std::u16string>{u"A.h", u"b.c", u"b.c"}));
    EXPECT_EQ(db.GetKeyName(src.children[1]->key).Text(), u"1");
    EXPECT_EQ(db.GetKeyName(src.children[2]->key).Text(), u"4");
    EXPECT_EQ(src.children[2]->index, 2);
    EXPECT_EQ(src.children[0]->image.Text(), u"text-x-chdr");
    ASSERT_TRUE(src.children[0]->mark.has_value());
    EXPECT_TRUE(*src.children[0]->mark);
    EXPECT_FALSE(src.children[1]->mark.has_value());
    EXPECT_EQ(control->FindByKey(src.children[0]->key), src.children[0].get());
    EXPECT_EQ(control->FindBySerial(src.serial), &src);
}

TEST_F(TreeFramework, CountAndSortChoicesFromScripts) {
    Define(u"$sortAnswer");
    control = std::make_unique<CTreeViewControl>(CKWStr(u"TestTree"));
    control->Scope().SetVar(u"$countAnswer", u"9");
    control->Scope().SetVar(u"$sortAnswer", u"descend");
    KWTreeNode& src = *control->Roots()[0]->children[0];
    EXPECT_EQ(src.childCount, 9); // a number from count is taken as it is
    control->Expand(src);
    EXPECT_EQ(Captions(src), (std::vector<std::u16string>{u"b.c", u"b.c", u"A.h"}));
    control->Scope().SetVar(u"$sortAnswer", u"nosort");
    control->Refresh();
    // Database order; the folder stayed open through the refresh.
    KWTreeNode& again = *control->Roots()[0]->children[0];
    EXPECT_TRUE(again.expanded);
    EXPECT_EQ(Captions(again), (std::vector<std::u16string>{u"b.c", u"A.h", u"b.c"}));
}

TEST_F(TreeFramework, EditsChecksAndTheirVariables) {
    Define();
    control = std::make_unique<CTreeViewControl>(CKWStr(u"TestTree"));
    KWTreeNode& src = *control->Roots()[0]->children[0];
    control->Expand(src);
    KWTreeNode& header = *src.children[0];
    EXPECT_TRUE(control->BeginEdit(header));
    EXPECT_FALSE(control->BeginEdit(src));
    EXPECT_TRUE(control->EndEdit(header, CKWStr(u"new.h")));
    EXPECT_EQ(control->Scope().GetVar(u"$renamed").Text(), CKWStr(header.key).Text() + u":new.h");
    EXPECT_FALSE(control->EndEdit(header, header.caption)); // unchanged: nothing runs
    control->CheckToggled(header, false);
    EXPECT_EQ(control->Scope().GetVar(u"$checked").Text(), CKWStr(header.key).Text() + u":uncheck");
    EXPECT_EQ(control->HitNode(), &header);
    // The model hands edits and checks to the same operations.
    CKWTreeWindowModel& model = control->Model();
    const QModelIndex index = model.IndexOf(&header);
    EXPECT_TRUE(model.flags(index) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(index, QStringLiteral("other.h"), Qt::EditRole));
    EXPECT_EQ(control->Scope().GetVar(u"$renamed").Text(), CKWStr(header.key).Text() + u":other.h");
    EXPECT_TRUE(model.setData(index, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(control->Scope().GetVar(u"$checked").Text(), CKWStr(header.key).Text() + u":check");
    EXPECT_TRUE(Logs().empty()) << Narrow(Logs().front());
}

TEST_F(TreeFramework, ModelFetchesChildrenLazily) {
    Define();
    control = std::make_unique<CTreeViewControl>(CKWStr(u"TestTree"));
    CKWTreeWindowModel& model = control->Model();
    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex two = model.index(1, 0);
    EXPECT_EQ(model.data(two, Qt::DisplayRole).toString(), QStringLiteral("Two"));
    EXPECT_TRUE(model.hasChildren(two));
    EXPECT_EQ(model.rowCount(two), 0);
    ASSERT_TRUE(model.canFetchMore(two));
    model.fetchMore(two);
    EXPECT_EQ(model.rowCount(two), 2);
    const QModelIndex folder = model.index(0, 0, two);
    EXPECT_EQ(model.parent(folder), two);
    model.fetchMore(folder);
    ASSERT_EQ(model.rowCount(folder), 1);
    EXPECT_EQ(model.data(model.index(0, 0, folder), Qt::DisplayRole).toString(), QStringLiteral("main.c"));
    EXPECT_TRUE(model.data(model.index(0, 0), CKWTreeWindowModel::BoldRole).toBool());
    // A node's MIME data names it; the same data names nothing once the node is gone.
    std::unique_ptr<QMimeData> mime(model.mimeData({model.index(0, 0, folder)}));
    ASSERT_TRUE(mime);
    EXPECT_NE(model.DraggedNode(mime.get()), nullptr);
    control->Refresh();
    EXPECT_EQ(model.DraggedNode(mime.get()), nullptr);
}

TEST_F(TreeFramework, RefreshOfOneProjectLeavesTheOtherAlone) {
    Define();
    control = std::make_unique<CTreeViewControl>(CKWStr(u"TestTree"));
    CKWTreeWindowModel& model = control->Model();
    KWTreeNode& one = *control->Roots()[0];
    KWTreeNode& two = *control->Roots()[1];
    control->Expand(two);
    control->Expand(*two.children[0]);
    control->Expand(*one.children[0]);
    const uint32_t twoFolder = two.children[0]->serial;
    const QPersistentModelIndex kept = model.index(0, 0, model.index(0, 0, model.index(1, 0)));
    AddFile(first, u"6", u"a.c", u"Src", u"");
    AddFile(second, u"2", u"zz.c", u"Src", u"");
    control->Refresh(first);
    // One's folder is read again (the filter too) and stays open; Two keeps its nodes as they were.
    KWTreeNode& src = *one.children[0];
    EXPECT_TRUE(src.expanded);
    EXPECT_EQ(Captions(src), (std::vector<std::u16string>{u"a.c", u"A.h", u"b.c", u"b.c"}));
    EXPECT_EQ(model.rowCount(model.IndexOf(&src)), 4);
    ASSERT_NE(control->FindBySerial(twoFolder), nullptr);
    EXPECT_EQ(Captions(*control->FindBySerial(twoFolder)), (std::vector<std::u16string>{u"main.c"}));
    EXPECT_TRUE(kept.isValid());
    // Refreshes asked for while a script of the window runs wait for it.
    control->RunNodeScript(CKWStr(u"$RefreshWin()"), nullptr, u"test");
    EXPECT_TRUE(control->RefreshPending());
    control->RunPendingRefresh();
    EXPECT_FALSE(control->RefreshPending());
    EXPECT_EQ(Captions(*control->Roots()[1]->children[0]), (std::vector<std::u16string>{u"main.c", u"zz.c"}));
    EXPECT_TRUE(control->Roots()[1]->children[0]->expanded);
    // A sibling that is to be hidden now goes, and what stays keeps its state.
    db.SetValue(second, u"Gone", u"true");
    control->Refresh(first);
    EXPECT_EQ(Captions(control->Root()), std::vector<std::u16string>{u"One"});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(control->Roots()[0]->children[0]->expanded);
}

TEST_F(TreeFramework, BadDefinitionsGiveAnEmptyTreeAndOneLine) {
    struct Case {
        const char16_t* name;
        bool treeTable, nodeTable;
        const char16_t* line;
    };
    for (const Case& c : {Case{u"NoSuchTree", false, false, u"The tree window NoSuchTree has no definition."},
                          Case{u"NoNodes", true, false, u"NoNodes: the definition has no TreeNodeTable; the tree stays empty."}}) {
        recorder->records.clear();
        if (c.treeTable) {
            KWTestWindowDefinition definition(c.name);
            definition.Table(u"TreeTable", {{u"treeid", c.name}});
        }
        CTreeViewControl tree{CKWStr(c.name)};
        EXPECT_TRUE(tree.Roots().empty());
        EXPECT_EQ(Logs(), std::vector<std::u16string>{c.line});
    }
}

TEST_F(TreeFramework, FieldThatDoesNotCompileIsTurnedOffAndNamed) {
    KWTestWindowDefinition definition(u"Broken");
    definition.Table(u"TreeTable", {{u"treeid", u"Broken"}});
    definition.Row(definition.Table(u"TreeNodeTable"), {{u"id", u"proj"}, {u"readdb", u"\\DB_CurWS\\TT\\Proj"}, {u"caption", u"$x = ("}});
    control = std::make_unique<CTreeViewControl>(CKWStr(u"Broken"));
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(logs[0].starts_with(u"Broken TreeNodeTable row 1 (proj) caption: ")) << Narrow(logs[0]);
    // The rest of the row still works; the caption falls back on the key's name.
    ASSERT_EQ(control->Roots().size(), 2u);
    EXPECT_EQ(control->Roots()[0]->caption.Text(), u"One");
}

TEST_F(TreeFramework, NestingStopsAtTheDepthLimit) {
    KWTestWindowDefinition definition(u"Loop");
    definition.Table(u"TreeTable", {{u"treeid", u"Loop"}});
    const int32_t nodes = definition.Table(u"TreeNodeTable");
    definition.Row(nodes, {{u"id", u"start"}, {u"readdb", u"\\DB_CurWS\\TT"}, {u"expand", u"true"}});
    // Each node has one more of its own type below it.
    definition.Row(nodes, {{u"id", u"again"}, {u"parenttype", u"start,again"}, {u"vtfolder", u"true"}, {u"expand", u"true"}});
    control = std::make_unique<CTreeViewControl>(CKWStr(u"Loop"));
    const KWTreeNode* node = control->Roots()[0].get();
    int32_t depth = 1;
    while (!node->children.empty()) {
        node = node->children[0].get();
        ++depth;
    }
    EXPECT_EQ(depth, CTreeViewControl::kMaxDepth);
    const auto logs = Logs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(u"deeper than 32"), std::u16string::npos) << Narrow(logs[0]);
}

// A type that nests in itself twice over, opening by itself, would build 2^32 nodes within the depth
// limit: at most about kMaxNodesAtOnce are built at once, the rest stay closed (said once) and build
// when opened. (The dispcond ends the tree after 30,000 nodes, so that an unbounded build ends too.)
TEST_F(TreeFramework, NodesOpeningByThemselvesAreBoundedInNumber) {
    KWTestWindowDefinition definition(u"Bush");
    definition.Table(u"TreeTable", {{u"treeid", u"Bush"}});
    const int32_t nodes = definition.Table(u"TreeNodeTable");
    definition.Row(nodes, {{u"id", u"start"}, {u"vtfolder", u"true"}, {u"expand", u"true"}});
    for (const char16_t* id : {u"left", u"right"})
        definition.Row(nodes, {{u"id", id}, {u"parenttype", u"start,left,right"}, {u"vtfolder", u"true"}, {u"expand", u"true"},
                               {u"dispcond", u"$shown = $shown + 1\n$shown <= 30000"}});
    control = std::make_unique<CTreeViewControl>(CKWStr(u"Bush"));
    ASSERT_EQ(control->Roots().size(), 1u);
    int32_t built = 0;
    KWTreeNode* closed = nullptr;
    const std::function<void(KWTreeNode&)> walk = [&](KWTreeNode& node) {
        ++built;
        if (!node.built && !node.expanded && node.MayHaveChildren() && closed == nullptr)
            closed = &node;
        for (const auto& child : node.children)
            walk(*child);
    };
    walk(*control->Roots()[0]);
    EXPECT_LE(built, CTreeViewControl::kMaxNodesAtOnce + 3);
    EXPECT_GE(built, CTreeViewControl::kMaxNodesAtOnce);
    const auto logs = Logs(); // the depth limit is said too: the first branch reaches it
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const std::u16string& line) { return line.find(u"more than 10000 nodes") != std::u16string::npos; }), 1);
    ASSERT_NE(closed, nullptr);
    control->Expand(*closed);
    EXPECT_EQ(closed->children.size(), 2u);
}

TEST_F(TreeFramework, TreeSockMakesTreeWindowsAndServesTheirMessages) {
    const KWTestWindowDefinition tree = Define();
    const int32_t messages = tree.Table(u"messageTable");
    tree.Row(messages, {{u"MessageName", u"KWTestTreeAsk"}, {u"Type", u"Send"}, {u"Script", u"\"tree:\" . $param . \":\" . $ProjectId"}});
    tree.Row(messages, {{u"MessageName", u"KWNotifyChangeProject"}, {u"Type", u"Notify"}, {u"Script", u"$heard = $param"}});
    tree.Row(messages, {{u"MessageName", u"Delete/Return"}, {u"Type", u"Key"}, {u"Script", u"$key = $ItemCaption"}});
    tree.Row(messages, {{u"MessageName", u"KWTestTreeFail"}, {u"Type", u"Send"}, {u"Script", u"$x = (1 +"}});
    KWTestWindowDefinition(u"AList").Table(u"ListViewTable");
    CCommonTreeService::Register(u"ServedTree", std::make_unique<CCommonTreeService>());

    CListSocket lists;
    lists.CreateWindows();
    EXPECT_EQ(lists.Window(u"TestTree"), nullptr); // not a list
    EXPECT_NE(lists.Window(u"AList"), nullptr);
    CTreeSocket trees;
    trees.Attach();
    EXPECT_EQ(trees.CreateWindows(), 2); // TestTree, and ServedTree without a definition
    EXPECT_EQ(trees.Window(u"AList"), nullptr);
    ASSERT_NE(trees.Window(u"servedtree"), nullptr);
    EXPECT_TRUE(trees.Window(u"ServedTree")->Roots().empty());
    CCommonTreeService::Unregister(u"ServedTree");

    const KWRunResult asked = Run(u"KWTestTreeAsk hello", 0);
    EXPECT_EQ(asked.code, 0);
    EXPECT_EQ(asked.text, u"tree:hello:");
    EXPECT_EQ(Run(u"KWTestTreeFail x").code, -10);
    Run(u"KWNotifyChangeProject One,1,2");
    CTreeViewControl& window = *trees.Window(u"TestTree");
    EXPECT_EQ(window.Scope().GetVar(u"$heard").Text(), u"One,1,2");
    EXPECT_EQ(Run(u"KWShowTreeView TestTree").code, 0);
    EXPECT_TRUE(window.IsShown());
    const KWRunResult missing = Run(u"KWShowTreeView NoTree");
    EXPECT_EQ(missing.code, -10);
    EXPECT_NE(missing.text.find(u"NoTree"), std::u16string::npos);
    // Key rows run with the node's variables.
    KWTreeNode& two = *window.Roots()[1];
    EXPECT_TRUE(window.KeyPressed(&two, Qt::Key_Delete, {}));
    EXPECT_EQ(window.Scope().GetVar(u"$key").Text(), u"Two");
    EXPECT_FALSE(window.KeyPressed(&two, Qt::Key_Insert, {}));
}

} // namespace
