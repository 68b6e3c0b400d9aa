// The installed definition "ProjectTree" with its service, driven through its controller: the nodes it
// builds in each display, the hidden unmarked files, the menus with their enabling, and what a menu
// item, an edit, a drop, a key and a check box send.
#include "ProjectTreeFixture.h"

#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/ProjectTreeService.h"
#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/TreeViewControl.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace {

using namespace projecttreetest;
using Captions = std::vector<std::u16string>;

class ProjectTreeWindow : public ProjectTree {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        std::vector<const char16_t*> names = ProjectTree::RecordedCommands();
        names.push_back(u"KWAddCmdLog");
        names.push_back(u"KWFont");
        return names;
    }
    void SetUp() override {
        ProjectTree::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        CKWStr why;
        ASSERT_TRUE(kwguidef::LoadFile(InstallFolder() += u"conf/ProjectTree.xml", why)) << why.ToUtf8();
        RegisterProjectTreeService();
        db.SetValue(db.GetKeyIdByName(first->projectKey, u"target", true), u"TargetType", u"ARM7");
        recorder->Answer(u"KWProject", 0, u"/work/ab");
        recorder->Answer(u"KWBuildFunc", 0, u"false");
        recorder->Answer(u"KWBuildSet", 0, u"");
        recorder->Answer(u"KWGetBiosStatus", 0, u"Design");
    }
    void TearDown() override {
        control.reset();
        CCommonTreeService::Unregister(CProjectTreeService::kWindowName);
        CKWScriptEngine::Instance().Unload();
        ProjectTree::TearDown();
    }
    void Make() {
        control = std::make_unique<CTreeViewControl>(CKWStr(u"ProjectTree"));
        control->Roots();
    }
    static Captions CaptionsOf(const KWTreeNode& node) {
        Captions captions;
        for (const auto& child : node.children)
            captions.push_back(child->caption.Text());
        return captions;
    }
    // The node reached by captions from the top, each opened on the way.
    KWTreeNode& At(std::initializer_list<std::u16string_view> path) {
        KWTreeNode* node = &control->Root();
        for (const std::u16string_view caption : path) {
            control->Expand(*node);
            KWTreeNode* next = nullptr;
            for (const auto& child : node->children)
                if (child->caption.View() == caption)
                    next = child.get();
            EXPECT_NE(next, nullptr) << Utf16ToUtf8(caption);
            if (next == nullptr)
                return *node;
            node = next;
        }
        control->Expand(*node);
        return *node;
    }
    Lines Logs() const {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWAddCmdLog")
                lines.push_back(record.arguments);
        return lines;
    }
    // What was sent, without the command log, fonts and the captions' questions.
    Lines Sent() {
        Lines lines;
        for (const std::u16string& line : Received())
            if (!line.starts_with(u"KWAddCmdLog") && !line.starts_with(u"KWFont") && !line.starts_with(u"KWMakeFile /GetMakefileName") &&
                !line.starts_with(u"KWProject /getpath") && !line.starts_with(u"KWBuild") && !line.starts_with(u"KWGetBiosStatus"))
                lines.push_back(line);
        return lines;
    }
    // The menu item of the node's menu with that caption.
    const KWListMenuItem* Item(KWTreeNode& node, std::u16string_view caption) {
        EXPECT_TRUE(control->ContextMenu(&node));
        const CKWListWindowMenu* menu = control->Menu(&node);
        if (menu != nullptr)
            for (const KWListMenuItem& item : menu->Items())
                if (item.caption.View() == caption)
                    return &item;
        ADD_FAILURE() << "no item " << Utf16ToUtf8(caption);
        return nullptr;
    }
    void SetView(const char16_t* viewtype, const char16_t* sort) {
        const int32_t settings = db.GetKeyId(CProjectTreeActions::kSettingsPath, true);
        db.SetValue(settings, u"viewtype", viewtype);
        db.SetValue(settings, u"sort", sort);
        control->Refresh();
        control->RunPendingRefresh();
    }

    std::unique_ptr<CTreeViewControl> control;
};

TEST_F(ProjectTreeWindow, BuildsTheGroupProjectsAndFiles) {
    Make();
    EXPECT_EQ(Logs(), Lines{}); // every field compiles
    EXPECT_EQ(control->Caption(), u"Project Tree");
    ASSERT_EQ(control->Roots().size(), 1u);
    KWTreeNode& group = *control->Roots()[0];
    EXPECT_EQ(group.caption, u"Project Tree"); // no group open: the window's name
    ASSERT_EQ(CaptionsOf(group), (Captions{u"a, b", u"Other"}));
    EXPECT_TRUE(group.children[0]->bold && group.children[0]->expanded);
    EXPECT_FALSE(group.children[1]->bold);
    KWTreeNode& project = At({u"Project Tree", u"a, b"});
    ASSERT_EQ(CaptionsOf(project), (Captions{u"Target(ARM7)", u"app.abs (/work/ab/out)", u"main.mak", u"spare.mak", u"Source Files",
                                            u"Other Files"}));
    EXPECT_EQ(project.children[2]->mark, std::optional(true));
    EXPECT_EQ(project.children[3]->mark, std::optional(false));
    EXPECT_EQ(CaptionsOf(At({u"Project Tree", u"a, b", u"Source Files"})), (Captions{u"My Folder", u"c.h"}));
    EXPECT_EQ(CaptionsOf(At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"})), (Captions{u"Sub", u"a, b.c", u"b.c"}));
    // The other project has no current make file: no executable.
    EXPECT_EQ(CaptionsOf(At({u"Project Tree", u"Other"})), (Captions{u"Target()", u"Source Files", u"Other Files"}));

    // A folder showing marked files only.
    db.SetValue(myFolder, u"ShowBySelect", u"true");
    db.SetValue(fileB, u"ViewFlag", u"true");
    SetView(u"logical", u"descend");
    EXPECT_EQ(CaptionsOf(At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"})), (Captions{u"Sub", u"b.c"}));
    db.SetValue(myFolder, u"ShowBySelect", u"false");

    const struct {
        const char16_t* viewtype;
        const char16_t* sort;
        Captions files; // below the project, after the target, executable and make files
    } views[] = {
        {u"compress", u"", {u"a, b.c", u"b.c", u"c.h"}},
        {u"compress", u"descend", {u"c.h", u"b.c", u"a, b.c"}},
        {u"layer", u"", {u"./"}},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(Utf16ToUtf8(view.viewtype) + " " + Utf16ToUtf8(view.sort));
        SetView(view.viewtype, view.sort);
        const Captions shown = CaptionsOf(At({u"Project Tree", u"a, b"}));
        EXPECT_EQ(Captions(shown.begin() + 4, shown.end()), view.files);
    }
    EXPECT_EQ(CaptionsOf(At({u"Project Tree", u"a, b", u"./"})), (Captions{u"a, b.c", u"b.c", u"c.h"}));
    // An open group shows its name.
    db.SetValue(db.Root(KWRoot::ProjGrp), u"Name", u"Board");
    SetView(u"logical", u"");
    EXPECT_EQ(control->Roots()[0]->caption, u"Board");
    EXPECT_EQ(Logs(), Lines{});
}

// The settings dialogs that no component shows yet are left out of the pop-ups rather than offered to
// fail: the project's, the target's and the program's.
TEST_F(ProjectTreeWindow, SettingsDialogsNotBuiltAreLeftOut) {
    Make();
    KWTreeNode& project = At({u"Project Tree", u"a, b"});
    std::vector<KWTreeNode*> nodes{&project};
    for (const auto& child : project.children)
        nodes.push_back(child.get());
    const std::u16string_view left[] = {u"Target Settings...", u"Section Settings...", u"Executable File Name..."};
    int found = 0;
    for (KWTreeNode* node : nodes) {
        if (!control->ContextMenu(node))
            continue;
        if (const CKWListWindowMenu* menu = control->Menu(node))
            for (const KWListMenuItem& item : menu->Items())
                if (std::find(std::begin(left), std::end(left), item.caption.View()) != std::end(left)) {
                    ++found;
                    EXPECT_FALSE(control->MenuItemShows(item)) << Utf16ToUtf8(item.caption.View());
                }
    }
    EXPECT_GE(found, 3); // the project's and the target's items at least were looked at
    if (const KWListMenuItem* item = Item(project, u"Build")) {
        EXPECT_TRUE(control->MenuItemShows(*item));
    }
}

// Menus enable as the rules say, and their items, an edit, a drop, the Delete key and a make file's
// check box send the tree's lines; options are stored and the tree drawn again.
// A folder of files alone shows that it has children before it is first opened (its files' readdb
// asks for the project through the folder's own node).
TEST_F(ProjectTreeWindow, FolderOfFilesHasChildrenBeforeItOpens) {
    CKWSourceFiles files(*first);
    const int32_t onlyFiles = files.AddFolder(files.EnsureRoots(), CKWStr(u"Only Files"));
    files.Add(CKWStr(u"./d.c"), files.FolderIdOf(onlyFiles), u"");
    Make();
    const KWTreeNode& sources = At({u"Project Tree", u"a, b", u"Source Files"});
    const KWTreeNode* folder = nullptr;
    for (const auto& child : sources.children)
        if (child->caption == CKWStr(u"Only Files"))
            folder = child.get();
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->built);
    EXPECT_EQ(folder->childCount, 1);
}

// An edit in place that a refresh closes (its row going) is dropped: the half-typed name renames nothing.
TEST_F(ProjectTreeWindow, AnEditClosedByARefreshIsDropped) {
    Make();
    KWTreeNode& folder = At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"});
    CKWTreeWindowModel& model = control->Model();
    const QModelIndex file = model.index(int(folder.children.size()) - 1, 0, model.IndexOf(&folder));
    ASSERT_TRUE(file.isValid());
    Received();
    bool committed = true;
    model.RemoveChildren(folder, [&] { committed = model.setData(file, QStringLiteral("par"), Qt::EditRole); });
    EXPECT_FALSE(committed);
    EXPECT_EQ(Sent(), Lines{});
}

TEST_F(ProjectTreeWindow, MenusEditsDropsKeysAndCheckBoxes) {
    Make();
    const std::u16string psidA = db.GetKeyName(fileA).Text(), psidC = db.GetKeyName(fileC).Text();
    KWTreeNode* folder = &At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"});
    const struct {
        const char16_t* caption;
        bool enabled;
    } folderItems[] = {{u"Add File...", true},        {u"Rename Folder...", true}, {u"Delete Folder", true},
                       {u"Remove All Files", true},   {u"New C Source File", true}};
    for (const auto& c : folderItems)
        if (const KWListMenuItem* item = Item(*folder, c.caption)) {
            EXPECT_EQ(control->MenuItemEnabled(*item), c.enabled) << Utf16ToUtf8(c.caption);
        }
    KWTreeNode& project = At({u"Project Tree", u"a, b"});
    for (const auto& [caption, enabled] : {std::pair{u"Set as Current Project", false}, {u"Build", true}, {u"Export...", true}})
        if (const KWListMenuItem* item = Item(project, caption)) {
            EXPECT_EQ(control->MenuItemEnabled(*item), enabled) << Utf16ToUtf8(caption);
        }
    KWTreeNode& other = At({u"Project Tree", u"Other"});
    if (const KWListMenuItem* item = Item(other, u"Set as Current Project")) {
        EXPECT_TRUE(control->MenuItemEnabled(*item));
    }
    Received();

    folder = &At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"});
    if (const KWListMenuItem* item = Item(*folder, u"Delete Folder")) {
        EXPECT_TRUE(control->MenuCommand(item->id));
    }
    EXPECT_EQ(Sent(), (Lines{u"KWPrjSrcFile /DeleteLogicalFolder,/ProjId=" + id + u"," + mf, kUpdate}));
    control->RunPendingRefresh();

    // The view options: checked as stored; choosing one stores it and draws again.
    folder = &At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"});
    if (const KWListMenuItem* logical = Item(*folder, u"Logical Folders")) {
        EXPECT_TRUE(control->MenuItemChecked(*logical));
    }
    if (const KWListMenuItem* mark = Item(*folder, u"Show Marked Files Only")) {
        EXPECT_FALSE(control->MenuItemChecked(*mark));
        control->MenuCommand(mark->id);
        EXPECT_EQ(db.GetStr(myFolder, u"ShowBySelect"), u"true");
    }
    db.SetValue(myFolder, u"ShowBySelect", u"false");
    control->RunPendingRefresh();

    // F2 on a file renames it in its folder; a drop moves a file into a folder; Delete takes it out.
    KWTreeNode& fileNode = At({u"Project Tree", u"a, b", u"Source Files", u"My Folder", u"a, b.c"});
    EXPECT_TRUE(control->BeginEdit(fileNode));
    EXPECT_TRUE(control->EndEdit(fileNode, CKWStr(u"x, y.c")));
    EXPECT_EQ(Sent(), (Lines{u"KWPrjSrcFile /Rename,/ProjId=" + id + u",\"/work/ab/a, b.c\",\"/work/ab/x, y.c\"", kUpdate}));
    control->RunPendingRefresh();
    KWTreeNode& header = At({u"Project Tree", u"a, b", u"Source Files", u"c.h"});
    KWTreeNode& target = At({u"Project Tree", u"a, b", u"Source Files", u"My Folder"});
    EXPECT_TRUE(control->BeginDrag(header));
    EXPECT_TRUE(control->Drop(header, target));
    EXPECT_EQ(Sent(), (Lines{u"KWPrjSrcFile /ChangeLogicalFolder,/ProjId=" + id + u",/SrcProjId=" + id + u",/DestProjId=" + id + u",/Psid=" +
                                 psidC + u",/FolderId=" + mf,
                             kUpdate}));
    control->RunPendingRefresh();
    KWTreeNode& again = At({u"Project Tree", u"a, b", u"Source Files", u"My Folder", u"a, b.c"});
    EXPECT_TRUE(control->KeyPressed(&again, Qt::Key_Delete, {}));
    EXPECT_EQ(Sent(), (Lines{u"KWPrjSrcFile /delete,/ProjId=" + id + u",/Psid=" + psidA, kUpdate}));
    control->RunPendingRefresh();

    // The spare make file's check box makes it the current one.
    KWTreeNode& spareNode = At({u"Project Tree", u"a, b", u"spare.mak"});
    control->CheckToggled(spareNode, true);
    EXPECT_EQ(Sent(), (Lines{u"KWMakeFile /SetCurrent,/ProjId=" + id + u",/Name=\"spare.mak\"", kUpdate}));

    // Outside the logical display nothing is dragged.
    SetView(u"compress", u"");
    KWTreeNode& flat = At({u"Project Tree", u"a, b", u"c.h"});
    EXPECT_FALSE(control->BeginDrag(flat));
    EXPECT_EQ(Logs(), Lines{});
}

} // namespace
