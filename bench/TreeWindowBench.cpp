// The project tree over a group of 20 projects of 5,000 files each (10 logical folders of 500 files),
// with the installed ProjectTree definition and its service:
//  - the whole tree built with every node that may have children expanded (each node's caption,
//    image, mark, visual and dispcond evaluated, its children built and shown in the window's model),
//    beside a QStandardItemModel filled with the same captions in the same shape;
//  - the refresh of one project after a file was added to one of its folders (as the window does on
//    KWNotifyChangeProjectSrc), beside appending that one row to the QStandardItemModel's folder and
//    beside rebuilding that project's rows in the QStandardItemModel,
// in the same run. The references are filled from the captions the tree showed once, read beforehand.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "core/KWModuleFolder.h"
#include "frameworks/KWGuiDefinitions.h"
#include "frameworks/KWTreeWindowModel.h"
#include "frameworks/ProjectTreeService.h"
#include "frameworks/TreeViewControl.h"
#include "project/KWSourceFiles.h"
#include "services/KWInstallFolder.h"
#include "services/KWScriptEngine.h"
#include "services/KWStrDic.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStandardItemModel>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kProjects = 20;
constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 500;
constexpr int kChangedProject = kProjects / 2; // the project a file is added to
constexpr int kChangedFolder = kFolders / 2;

std::u16string Text(const std::string& text) { return Utf8ToUtf16(text); }

// A file's name: C sources and headers in turn, so that both images show.
std::u16string FileName(int folder, int file) {
    std::string name = "f";
    name += std::to_string(folder);
    name += "_unit";
    name += std::to_string(file);
    name += file % 2 == 0 ? ".c" : ".h";
    return Text(name);
}

// The captions of a node and of the nodes below it, as the tree showed them.
struct Shape {
    QString caption;
    std::vector<Shape> children;
};

Shape ShapeOf(const KWTreeNode& node) {
    Shape shape{QString::fromStdU16String(node.caption.Text()), {}};
    shape.children.reserve(node.children.size());
    for (const auto& child : node.children)
        shape.children.push_back(ShapeOf(*child));
    return shape;
}

int64_t CountNodes(const KWTreeNode& node) {
    int64_t count = 0;
    for (const auto& child : node.children)
        count += 1 + CountNodes(*child);
    return count;
}

int64_t CountShape(const Shape& shape) {
    int64_t count = 0;
    for (const Shape& child : shape.children)
        count += 1 + CountShape(child);
    return count;
}

// Whether some node type of the definition goes below nodes of this one.
bool TypeHasChildren(const CTreeViewControl& control, const KWTreeNode& node) {
    for (const KWTreeNodeType& type : control.Definition().Types())
        if (type.IsChildOf(node.TypeId().View()))
            return true;
    return false;
}

// Every node whose type may have children is opened: its children are built and become rows of the
// model. (Asked by type, not by the node's count before building, which a folder's files do not show.)
void ExpandAll(CTreeViewControl& control, KWTreeNode& node) {
    if (!TypeHasChildren(control, node))
        return;
    control.Expand(node);
    for (const auto& child : node.children)
        ExpandAll(control, *child);
}

std::unique_ptr<CTreeViewControl> BuildWholeTree() {
    auto control = std::make_unique<CTreeViewControl>(CKWStr(CProjectTreeService::kWindowName));
    control->Model();
    for (const auto& top : control->Roots())
        ExpandAll(*control, *top);
    return control;
}

// The items of a shape's children, made before they join their parent (one insertion per parent).
QList<QStandardItem*> Items(const Shape& shape) {
    QList<QStandardItem*> items;
    items.reserve(qsizetype(shape.children.size()));
    for (const Shape& child : shape.children) {
        auto* item = new QStandardItem(child.caption);
        if (!child.children.empty())
            item->appendRows(Items(child));
        items.append(item);
    }
    return items;
}

// Drawn nowhere: the reference model needs the GUI application only for its items.
std::string Offscreen(std::string pattern) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return pattern;
}

// The host with the dictionary, the script engine, the installed definition and its service, and the
// projects; the first project is current, every one has a current make file.
struct Host : kwbench::BasicBenchHost<QGuiApplication> {
    Host() : BasicBenchHost(Offscreen("/tmp/kwbench-tree-XXXXXX")) {
        db.SetValue(db.Root(KWRoot::App), u"Lang", u"Eng");
        CKWStrDic::Instance().LoadFile(ProgramFolder() + "/../conf/KWStrDic.tsv", u"Eng");
        CKWStrDic::RegisterCallbacks();
        if (!CKWScriptEngine::Instance().Load())
            throw std::runtime_error("the script engine did not load");
        CKWStr why;
        if (!kwguidef::LoadFile(InstallFolder() += u"conf/ProjectTree.xml", why))
            throw std::runtime_error("ProjectTree.xml: " + why.ToUtf8());
        RegisterProjectTreeService();

        CKWProjectManager& manager = CKWProjectManager::Instance();
        for (int p = 0; p < kProjects; ++p) {
            const std::u16string name = Text("Project" + std::to_string(p));
            CKWProjectRecord* record = manager.CreateSkeleton(CKWStr(name), CKWStr(Folder() + u"/" + name), CKWStr(u"KM16"));
            if (record == nullptr)
                throw std::runtime_error("no project skeleton");
            if (p == 0)
                manager.MakeCurrent(*record);
            db.SetValue(db.GetKeyIdByName(record->projectKey, u"target", true), u"TargetType", u"ARM7");
            const int32_t makeFile = db.GetKeyIdByName(record->makeFileListKey, u"1", true);
            db.SetValue(makeFile, u"MakeFileName", u"main.mak");
            db.SetValue(makeFile, u"ExFileName", u"app.abs");
            db.SetValue(makeFile, u"ExFilePath", u"./out/");
            db.SetInt(record->makeFileListKey, u"CurMakeFileID", makeFile);
            CKWSourceFiles files(*record);
            const int32_t root = files.EnsureRoots();
            for (int f = 0; f < kFolders; ++f) {
                const int32_t folder = files.AddFolder(root, CKWStr(Text("Folder" + std::to_string(f))));
                const int32_t folderId = files.FolderIdOf(folder);
                const std::u16string path = Text("./src" + std::to_string(f) + "/");
                for (int i = 0; i < kFilesPerFolder; ++i)
                    files.Add(CKWStr(path + FileName(f, i)), folderId, u"");
                if (p == kChangedProject && f == kChangedFolder)
                    changedFolderId = folderId;
            }
            if (p == kChangedProject)
                changed = record;
        }

        // The shape the references are filled with, from the tree itself.
        std::unique_ptr<CTreeViewControl> control = BuildWholeTree();
        shape = Shape{{}, {}};
        shape.children.push_back(ShapeOf(*control->Roots()[0]));
        nodes = CountNodes(control->Root());
        const int64_t files = int64_t(kProjects) * kFolders * kFilesPerFolder;
        if (nodes < files)
            throw std::runtime_error("the tree shows " + std::to_string(nodes) + " nodes, fewer than the files");
    }
    ~Host() {
        CCommonTreeService::Unregister(CProjectTreeService::kWindowName);
        CKWProjectManager::Instance().Clear();
        CKWScriptEngine::Instance().Unload();
    }

    // The group's captions (one top node), and how many nodes the whole tree has.
    Shape shape;
    int64_t nodes = 0;
    CKWProjectRecord* changed = nullptr;
    int32_t changedFolderId = 0;
};

Host& TheHost() {
    static Host host;
    return host;
}

// The changed project's captions below the group, and its folder's row.
const Shape& ChangedProject(const Host& h) { return h.shape.children[0].children[std::size_t(kChangedProject)]; }

void BuildWholeProjectTree(benchmark::State& state) {
    Host& h = TheHost();
    int64_t nodes = 0;
    for (auto _ : state) {
        std::unique_ptr<CTreeViewControl> control = BuildWholeTree();
        nodes = CountNodes(control->Root());
    }
    state.counters["nodes"] = double(nodes);
    state.SetItemsProcessed(state.iterations() * h.nodes);
}

void StandardItemModelWholeTree(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        QStandardItemModel model;
        model.invisibleRootItem()->appendRows(Items(h.shape));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["nodes"] = double(CountShape(h.shape));
    state.SetItemsProcessed(state.iterations() * h.nodes);
}

// A file added to a folder of the changed project (the one added before taken out again, untimed),
// then that project's refresh.
void RefreshAfterAddedFile(benchmark::State& state) {
    Host& h = TheHost();
    std::unique_ptr<CTreeViewControl> control = BuildWholeTree();
    CKWSourceFiles files(*h.changed);
    int32_t added = 0;
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (added != 0)
            files.Remove({added});
        added = files.Add(CKWStr(Text("./src/added" + std::to_string(++serial) + ".c")), h.changedFolderId, u"").psid;
        state.ResumeTiming();
        control->Refresh(h.changed->projectKey);
        control->RunPendingRefresh();
    }
    if (added != 0)
        files.Remove({added});
    state.counters["nodes"] = double(CountNodes(control->Root()));
}

// The reference tree with the changed project's rows, and its folder item.
struct ReferenceTree {
    explicit ReferenceTree(const Host& h) {
        model.invisibleRootItem()->appendRows(Items(h.shape));
        project = model.item(0)->child(kChangedProject);
        // The source root is the project's row holding the folders; the folder is its row by position.
        for (int row = 0; row < project->rowCount(); ++row)
            if (project->child(row)->rowCount() == kFolders)
                folder = project->child(row)->child(kChangedFolder);
        if (folder == nullptr)
            throw std::runtime_error("the reference has no folder of the changed project");
    }
    QStandardItemModel model;
    QStandardItem* project = nullptr;
    QStandardItem* folder = nullptr;
};

void StandardItemModelAppendOne(benchmark::State& state) {
    Host& h = TheHost();
    ReferenceTree tree(h);
    const QString name = QStringLiteral("added.c");
    for (auto _ : state) {
        tree.folder->appendRow(new QStandardItem(name));
        state.PauseTiming();
        tree.folder->removeRow(tree.folder->rowCount() - 1);
        state.ResumeTiming();
    }
}

// The project's rows taken and made again from its captions, with the added file.
void StandardItemModelRebuildProject(benchmark::State& state) {
    Host& h = TheHost();
    ReferenceTree tree(h);
    Shape project = ChangedProject(h);
    for (Shape& root : project.children)
        if (root.children.size() == kFolders)
            root.children[kChangedFolder].children.push_back({QStringLiteral("added.c"), {}});
    for (auto _ : state) {
        tree.project->removeRows(0, tree.project->rowCount());
        tree.project->appendRows(Items(project));
    }
}

BENCHMARK(BuildWholeProjectTree)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardItemModelWholeTree)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshAfterAddedFile)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardItemModelAppendOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(StandardItemModelRebuildProject)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareBuild("BuildWholeProjectTree", "StandardItemModelWholeTree");
const kwbench::Compare compareRefreshAppend("RefreshAfterAddedFile", "StandardItemModelAppendOne");
const kwbench::Compare compareRefreshRebuild("RefreshAfterAddedFile", "StandardItemModelRebuildProject");

} // namespace
