// The project tree tried as a new user would: a project made by KWProject /Create in a temporary
// folder, the installed "ProjectTree" window over it, and the tree's own menu item, in-place rename and
// Delete key acting through the real project and source-file commands on real files. What the tree
// shows is read through its item model, as the view reads it, after the redraw the action asked for.
#include "project/ProjectsFixture.h"

#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/ProjectTreeService.h"
#include "frameworks/TreeViewControl.h"
#include "project/KWSourceFiles.h"
#include "services/KWDBAccess.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"

#include <QtCore/qnamespace.h>

#include <fstream>
#include <sstream>

namespace {

using namespace projecttest;
using Captions = std::vector<std::u16string>;

class ProjectTreeUser : public Projects {
protected:
    // The host serves the project and source-file commands; the build side, menus, fonts and the
    // command log are recorded.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMakefile", u"KWBuildFunc", u"Build",  u"KWCloseTarget", u"KWSetMainTitle",
                u"KWMainMenu", u"KWBuildSet",  u"KWFont", u"KWAddCmdLog",   u"KWEditor"};
    }
    void SetUp() override {
        Projects::SetUp();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        CKWStr why;
        ASSERT_TRUE(kwguidef::LoadFile(InstallFolder() += u"conf/ProjectTree.xml", why)) << why.ToUtf8();
        RegisterProjectTreeService();
        ASSERT_EQ(Create(u"Demo").code, 0);
        project = CKWProjectManager::Instance().Records().front().get();
        if (!freshProject)
            CKWSourceFiles(*project).EnsureRoots(); // the roots a project gets with its first file
        control = std::make_unique<CTreeViewControl>(CKWStr(u"ProjectTree"));
        model = &control->Model();
        recorder->records.clear();
    }
    void TearDown() override {
        control.reset();
        CCommonTreeService::Unregister(CProjectTreeService::kWindowName);
        CKWScriptEngine::Instance().Unload();
        Projects::TearDown();
    }

    // The row under parent with that caption, its children fetched as the view fetches them.
    QModelIndex Row(const QModelIndex& parent, std::u16string_view caption) const {
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString().toStdU16String() == caption)
                return index;
        }
        ADD_FAILURE() << "no row " << Utf16ToUtf8(caption) << " below " << Utf16ToUtf8(CaptionsBelow(parent));
        return {};
    }
    std::u16string CaptionsBelow(const QModelIndex& parent) const {
        std::u16string all;
        for (const std::u16string& caption : Rows(parent))
            all += u"[" + caption + u"]";
        return all;
    }
    Captions Rows(const QModelIndex& parent) const {
        if (model->canFetchMore(parent))
            model->fetchMore(parent);
        Captions captions;
        for (int row = 0; row < model->rowCount(parent); ++row)
            captions.push_back(model->index(row, 0, parent).data().toString().toStdU16String());
        return captions;
    }
    // The source root of the project, reached from the top and opened as a click on its arrow opens it.
    QModelIndex SourceRoot() const {
        const QModelIndex group = model->index(0, 0);
        const QModelIndex root = Row(Row(group, u"Demo"), u"Source Files");
        if (root.isValid())
            control->Expanding(NodeAt(root));
        return root;
    }
    KWTreeNode& NodeAt(const QModelIndex& index) const { return *model->NodeOf(index); }
    // The redraws the tree asked for run, as the event loop runs them.
    void Settle() { clock->Advance(0); }

    // The project's files, as stored ("./sub/name").
    Captions ProjectFiles() const {
        Captions names;
        for (const KWSourceFile& file : CKWSourceFiles(*project).Files())
            names.push_back(file.FullName().Text());
        return names;
    }
    std::string Write(const std::string& relative, const std::string& content) {
        fs::create_directories(fs::path(folder + "/" + relative).parent_path());
        std::ofstream(folder + "/" + relative) << content;
        return folder + "/" + relative;
    }
    std::string Content(const std::string& relative) const {
        std::stringstream text;
        text << std::ifstream(folder + "/" + relative).rdbuf();
        return text.str();
    }
    bool Exists(const std::string& relative) const { return fs::exists(folder + "/" + relative); }
    Lines Logs() const {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command == u"KWAddCmdLog")
                lines.push_back(record.arguments);
        return lines;
    }
    std::vector<std::u16string> Boxes() const {
        std::vector<std::u16string> texts;
        for (const auto& box : script->boxes)
            texts.push_back(box.message.Text());
        return texts;
    }

    // Right click on the source root, "Add File...", the chooser answering the file.
    void AddThroughMenu(const std::string& file) {
        KWTreeNode& root = NodeAt(SourceRoot());
        ASSERT_TRUE(control->ContextMenu(&root));
        const CKWListWindowMenu* menu = control->Menu(&root);
        ASSERT_NE(menu, nullptr);
        const KWListMenuItem* add = nullptr;
        for (const KWListMenuItem& item : menu->Items())
            if (item.caption.View() == u"Add File...")
                add = &item;
        ASSERT_NE(add, nullptr);
        EXPECT_TRUE(control->MenuItemEnabled(*add));
        script->files.push_back({CKWStr(Utf8ToUtf16(file))});
        EXPECT_TRUE(control->MenuCommand(add->id));
        EXPECT_TRUE(script->files.empty()); // the chooser was asked
        Settle();
    }
    // F2 on the row with that caption: the text typed in place.
    void RenameRow(std::u16string_view caption, std::u16string_view typed) {
        const QModelIndex row = Row(SourceRoot(), caption);
        ASSERT_TRUE(row.isValid());
        EXPECT_TRUE(model->flags(row) & Qt::ItemIsEditable);
        EXPECT_TRUE(model->setData(row, QString::fromStdU16String(std::u16string(typed)), Qt::EditRole));
        Settle();
    }
    static bool Has(const Captions& captions, std::u16string_view caption) {
        return std::find(captions.begin(), captions.end(), caption) != captions.end();
    }

    bool freshProject = false; // the project as KWProject /Create leaves it
    CKWProjectRecord* project = nullptr;
    std::unique_ptr<CTreeViewControl> control;
    CKWTreeWindowModel* model = nullptr;
};

// "Add File..." on the source root with the chooser answering a file, F2 on its row with a new name,
// and the Delete key: the file is added, renamed on disk and in the project, and taken out of the
// project while it stays on disk; the tree shows each step after its redraw. A name with a comma and
// a blank in a folder with a blank goes through as a plain one does.
TEST_F(ProjectTreeUser, AddsRenamesAndRemovesAFileThroughTheTree) {
    EXPECT_EQ(Rows(model->index(0, 0)), Captions{u"Demo"});
    EXPECT_TRUE(model->index(0, 0, model->index(0, 0)).data(CKWTreeWindowModel::BoldRole).toBool()); // the current project
    const Captions rowsBefore = Rows(SourceRoot());
    const Captions filesBefore = ProjectFiles();

    const struct {
        std::string relative; // below the projects folder
        std::u16string caption, renamed;
        std::u16string stored, storedRenamed; // in the project
    } cases[] = {
        {"main.c", u"main.c", u"start.c", u"./main.c", u"./start.c"},
        {"src dir/a, b.c", u"a, b.c", u"x, y.c", u"./src dir/a, b.c", u"./src dir/x, y.c"},
    };
    const std::string content = "int main(void) { return 0; }\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        const std::string renamedRelative = c.relative.substr(0, c.relative.rfind('/') + 1) + Utf16ToUtf8(c.renamed);

        AddThroughMenu(Write(c.relative, content));
        EXPECT_TRUE(Has(Rows(SourceRoot()), c.caption)) << Utf16ToUtf8(CaptionsBelow(SourceRoot()));
        EXPECT_TRUE(Has(ProjectFiles(), c.stored)) << testing::PrintToString(ProjectFiles());

        RenameRow(c.caption, c.renamed);
        EXPECT_FALSE(Exists(c.relative));
        EXPECT_EQ(Content(renamedRelative), content);
        EXPECT_TRUE(Has(ProjectFiles(), c.storedRenamed)) << testing::PrintToString(ProjectFiles());
        EXPECT_FALSE(Has(ProjectFiles(), c.stored));
        EXPECT_FALSE(Has(Rows(SourceRoot()), c.caption));
        EXPECT_TRUE(Has(Rows(SourceRoot()), c.renamed)) << Utf16ToUtf8(CaptionsBelow(SourceRoot()));

        // Delete on its row.
        const QModelIndex row = Row(SourceRoot(), c.renamed);
        ASSERT_TRUE(row.isValid());
        KWTreeNode& node = NodeAt(row);
        control->SelectionChanged(&node);
        EXPECT_TRUE(control->KeyPressed(&node, Qt::Key_Delete, {}));
        Settle();
        EXPECT_EQ(ProjectFiles(), filesBefore);
        EXPECT_EQ(Rows(SourceRoot()), rowsBefore);
        EXPECT_EQ(Content(renamedRelative), content);
    }
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{});
    EXPECT_EQ(Logs(), Lines{});
}

// A rename onto a name that exists on disk replaces nothing: both files keep their content, the
// project keeps the old name, the tree the old caption, and the user is told.
TEST_F(ProjectTreeUser, ARenameNeverReplacesAFile) {
    Write("taken.c", "keep me\n");
    AddThroughMenu(Write("mine.c", "mine\n"));
    RenameRow(u"mine.c", u"taken.c");
    EXPECT_EQ(Content("taken.c"), "keep me\n");
    EXPECT_EQ(Content("mine.c"), "mine\n");
    EXPECT_TRUE(Has(ProjectFiles(), u"./mine.c"));
    EXPECT_FALSE(Has(ProjectFiles(), u"./taken.c"));
    EXPECT_TRUE(Has(Rows(SourceRoot()), u"mine.c"));
    EXPECT_EQ(Boxes().size(), 1u) << testing::PrintToString(Boxes());
}

// A source root holding files but no folders offers its arrow before it is first opened.
TEST_F(ProjectTreeUser, ARootHoldingOnlyFilesCanBeOpened) {
    AddThroughMenu(Write("main.c", "x\n"));
    ASSERT_EQ(ProjectFiles(), Captions{u"./main.c"});
    control = std::make_unique<CTreeViewControl>(CKWStr(u"ProjectTree")); // a window opened now
    model = &control->Model();
    const QModelIndex root = Row(Row(model->index(0, 0), u"Demo"), u"Source Files");
    ASSERT_TRUE(root.isValid());
    EXPECT_TRUE(model->hasChildren(root));
    EXPECT_EQ(Rows(root), Captions{u"main.c"});
}

// Commands typed elsewhere (the command window, a macro) change the list; the tree shows each change
// once the event loop turns, a header and a logical folder included, though the bus announces only
// build targets.
TEST_F(ProjectTreeUser, ChangesMadeByTypedCommandsAreShown) {
    const std::u16string header = Utf8ToUtf16(Write("board.h", "#pragma once\n"));
    EXPECT_EQ(Rows(SourceRoot()), Captions{});
    const auto step = [&](const std::u16string& line, const Captions& rows) {
        SCOPED_TRACE(Utf16ToUtf8(line));
        const KWRunResult result = Run(line.c_str());
        EXPECT_EQ(result.code, 0);
        Settle();
        EXPECT_EQ(Rows(SourceRoot()), rows);
        return result.text;
    };
    step(u"KWPrjSrcFile /Add,\"" + header + u"\"", {u"board.h"});
    const std::u16string folder = step(u"KWPrjSrcFile /AddLogicalFolder,Drivers", {u"Drivers", u"board.h"});
    const std::u16string folderId = folder.substr(0, folder.find(u','));
    step(u"KWPrjSrcFile /RenameLogicalFolder," + folderId + u",Board", {u"Board", u"board.h"});
    step(u"KWPrjSrcFile /Delete,\"" + header + u"\"", {u"Board"});
}

// Unticking the current make file makes no other one current: the tick springs back.
TEST_F(ProjectTreeUser, TheCurrentMakeFileStaysTicked) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t makeFile = db.GetKeyIdByName(project->makeFileListKey, u"1", true);
    db.SetValue(makeFile, u"MakeFileName", u"main.mak");
    db.SetInt(project->makeFileListKey, u"CurMakeFileID", makeFile);
    control->Refresh(0);
    const QModelIndex demo = Row(model->index(0, 0), u"Demo");
    QModelIndex row;
    for (int r = 0; r < model->rowCount(demo); ++r)
        if (model->index(r, 0, demo).data(CKWTreeWindowModel::KeyRole).toInt() == makeFile)
            row = model->index(r, 0, demo);
    ASSERT_TRUE(row.isValid());
    ASSERT_EQ(row.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    model->setData(row, int(Qt::Unchecked), Qt::CheckStateRole);
    Settle();
    EXPECT_EQ(db.GetInt(project->makeFileListKey, u"CurMakeFileID", 0), makeFile);
    EXPECT_EQ(row.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// A file's "Open" sends it to the editor; a renamed file stays the node menus and keys act on.
TEST_F(ProjectTreeUser, OpenAndTheSelectionAfterARename) {
    const std::string file = Write("main.c", "x\n");
    AddThroughMenu(file);
    KWTreeNode& node = NodeAt(Row(SourceRoot(), u"main.c"));
    control->SelectionChanged(&node);
    ASSERT_TRUE(control->ContextMenu(&node));
    const KWListMenuItem* open = nullptr;
    for (const KWListMenuItem& item : control->Menu(&node)->Items())
        if (item.caption.View() == u"Open")
            open = &item;
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(control->MenuItemEnabled(*open)); // the recorder serves KWEditor
    recorder->records.clear();
    EXPECT_TRUE(control->MenuCommand(open->id));
    ASSERT_FALSE(recorder->records.empty());
    EXPECT_EQ(recorder->records.front().command + u" " + recorder->records.front().arguments, u"KWEditor /OpenFile,\"" + Utf8ToUtf16(file) + u"\"");

    RenameRow(u"main.c", u"start.c");
    ASSERT_NE(control->HitNode(), nullptr);
    EXPECT_EQ(control->HitNode()->caption.Text(), u"start.c");
}

// A project just made has no "Source Files" or "Other Files" root yet: "Add File..." on the project
// makes them and adds the file there.
class FreshProjectTree : public ProjectTreeUser {
protected:
    void SetUp() override {
        freshProject = true;
        ProjectTreeUser::SetUp();
    }
};

TEST_F(FreshProjectTree, ANewProjectTakesAFileFromItsMenu) {
    const QModelIndex demo = Row(model->index(0, 0), u"Demo");
    KWTreeNode& node = NodeAt(demo);
    ASSERT_TRUE(control->ContextMenu(&node));
    const KWListMenuItem* add = nullptr;
    for (const KWListMenuItem& item : control->Menu(&node)->Items())
        if (item.caption.View() == u"Add File...")
            add = &item;
    ASSERT_NE(add, nullptr);
    script->files.push_back({CKWStr(Utf8ToUtf16(Write("main.c", "x\n")))});
    EXPECT_TRUE(control->MenuCommand(add->id));
    Settle();
    EXPECT_EQ(ProjectFiles(), Captions{u"./main.c"});
    EXPECT_TRUE(Has(Rows(Row(Row(model->index(0, 0), u"Demo"), u"Source Files")), u"main.c"));
    EXPECT_EQ(Boxes(), std::vector<std::u16string>{});
}

} // namespace
