// The tree database at scale: a tree of a million keys (depth 4, 10 values each) built, looked up by
// path and by name, saved as XML and loaded back; and a project-sized file (10,000 source files)
// saved and opened. Look-ups are read against a plain hash map of the
// same paths; saving and loading against pugixml alone writing and parsing the same file.
#include "support/BenchMain.h"

#include "core/KWUnicode.h"
#include "services/KWDBAccess.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kFanOut[4] = {10, 10, 100, 100}; // 10 * 10 * 100 * 100 = 1,000,000 keys at the fourth level
constexpr int kValuesPerKey = 10;

struct BigTree {
    BigTree() {
        db.LoadLibrary();
        db.CreateDatabase(u"Bench");
        file = "/tmp/kwbench-tree-" + std::to_string(getpid()) + ".xml";
        pugixmlFile = file + ".pugixml.xml";
    }
    ~BigTree() {
        std::remove(file.c_str());
        std::remove(pugixmlFile.c_str());
    }

    void Build() {
        const std::size_t heapBefore = mallinfo2().uordblks;
        top = db.AddKey(db.Root(KWRoot::View), u"Big");
        std::vector<std::pair<int32_t, std::u16string>> level{{top, u"\\DB_View\\Big"}};
        for (int depth = 0; depth < 4; ++depth) {
            std::vector<std::pair<int32_t, std::u16string>> next;
            next.reserve(level.size() * std::size_t(kFanOut[depth]));
            for (const auto& [parent, path] : level) {
                for (int i = 0; i < kFanOut[depth]; ++i) {
                    const CKWStr name = CKWStr().Format(u"K%d_%d", depth, i);
                    const int32_t key = db.AddKey(parent, name.c_str());
                    textBytes += name.Text().size() * sizeof(char16_t);
                    for (int v = 0; v < kValuesPerKey; ++v) {
                        const CKWStr valueName = CKWStr().Format(u"Value%d", v), text(key * 10 + v);
                        db.AddValue(key, valueName.c_str(), text.c_str());
                        textBytes += (valueName.Text().size() + text.Text().size()) * sizeof(char16_t);
                    }
                    next.emplace_back(key, path + u"\\" + name.Text());
                    ++keys;
                }
            }
            if (depth == 2)
                for (const auto& entry : next)
                    thirdLevel.push_back(entry.first);
            level = std::move(next);
        }
        // The heap the tree took, less what this side keeps (the paths of the last level).
        std::size_t kept = 0;
        for (const auto& entry : level)
            kept += entry.second.capacity() * sizeof(char16_t) + sizeof(entry);
        heapBytes = mallinfo2().uordblks - heapBefore - kept;
        std::mt19937 rng(7);
        for (int i = 0; i < 4096; ++i) {
            const auto& [key, path] = level[rng() % level.size()];
            paths.push_back(path);
            pathIds.emplace(path, key);
        }
    }

    CKWDBAccess& db = CKWDBAccess::Instance();
    int32_t top = 0;
    int64_t keys = 0;
    std::size_t heapBytes = 0; // taken by the tree (the database's heap)
    std::size_t textBytes = 0; // of the names and texts it holds, as UTF-16
    std::vector<int32_t> thirdLevel;
    std::vector<std::u16string> paths;
    std::unordered_map<std::u16string, int32_t> pathIds;
    std::string file, pugixmlFile;
};

BigTree& Tree() {
    static BigTree tree;
    if (tree.top == 0)
        tree.Build();
    return tree;
}

void BuildTree(benchmark::State& state) {
    for (auto _ : state)
        Tree();
    state.counters["keys"] = double(Tree().keys);
    // Memory: the heap per key (with its ten values) beside the bytes of text that key holds.
    state.counters["heap_per_key"] = double(Tree().heapBytes) / double(Tree().keys);
    state.counters["text_per_key"] = double(Tree().textBytes) / double(Tree().keys);
}

void LookUpByPath(benchmark::State& state) {
    BigTree& tree = Tree();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.db.GetKeyId(tree.paths[i++ % tree.paths.size()].c_str()));
}

void HashMapLookUpByPath(benchmark::State& state) {
    BigTree& tree = Tree();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.pathIds.find(tree.paths[i++ % tree.paths.size()]));
}

void LookUpByName(benchmark::State& state) {
    BigTree& tree = Tree();
    std::size_t i = 0;
    for (auto _ : state) {
        const int32_t parent = tree.thirdLevel[i % tree.thirdLevel.size()];
        benchmark::DoNotOptimize(tree.db.GetKeyIdByName(parent, i % 2 ? u"K3_57" : u"K3_3"));
        ++i;
    }
}

// Saving and opening a file through the database, and the XML library alone on the same file.
void SaveLoop(benchmark::State& state, int32_t key, const std::string& file) {
    for (auto _ : state)
        if (!CKWDBAccess::Instance().SaveXMLFile(key, Utf8ToUtf16(file).c_str()))
            state.SkipWithError("save failed");
}

void LoadLoop(benchmark::State& state, const std::string& file) {
    CKWDBAccess& db = CKWDBAccess::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t target = db.AddKey(db.Root(KWRoot::Read), u"Loaded");
        state.ResumeTiming();
        if (!db.LoadXMLFile(target, Utf8ToUtf16(file).c_str()))
            state.SkipWithError("load failed");
        state.PauseTiming();
        db.DeleteKey(target);
        state.ResumeTiming();
    }
}

void PugixmlLoadLoop(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(file.c_str()))
            state.SkipWithError("pugixml could not parse the file");
        benchmark::DoNotOptimize(document.first_child());
    }
}

void PugixmlSaveLoop(benchmark::State& state, const std::string& source, const std::string& target) {
    pugi::xml_document document;
    document.load_file(source.c_str());
    for (auto _ : state)
        if (!document.save_file(target.c_str(), " "))
            state.SkipWithError("pugixml could not write the file");
}

void SaveXMLFile(benchmark::State& state) { SaveLoop(state, Tree().top, Tree().file); }
void LoadXMLFile(benchmark::State& state) { LoadLoop(state, Tree().file); }
void PugixmlLoadFile(benchmark::State& state) { PugixmlLoadLoop(state, Tree().file); }
void PugixmlSaveFile(benchmark::State& state) { PugixmlSaveLoop(state, Tree().file, Tree().pugixmlFile); }

// A project file's shape: 10,000 source files under MakeEnv\SrcFileList, each with the values a
// project keeps for a file, saved and opened as a project is.
struct ProjectTree {
    ProjectTree() {
        CKWDBAccess& db = CKWDBAccess::Instance();
        db.LoadLibrary();
        db.CreateDatabase(u"Bench");
        file = "/tmp/kwbench-project-" + std::to_string(getpid()) + ".kwp5";
        pugixmlFile = file + ".pugixml.xml";
        top = db.AddKey(db.Root(KWRoot::View), u"Project");
        for (const char16_t* name : {u"ProjSeries", u"ProjName", u"ProjDir", u"MaxFileId", u"Ver", u"CodePage"})
            db.AddValue(top, name, u"KM32");
        const int32_t list = db.AddKey(db.AddKey(top, u"MakeEnv"), u"SrcFileList");
        for (int i = 0; i < 10000; ++i) {
            const int32_t entry = db.AddKey(list, CKWStr(i + 3).c_str());
            db.AddValue(entry, u"FileName", CKWStr().Format(u"module_%d.c", i).c_str());
            db.AddValue(entry, u"FilePath", CKWStr().Format(u"./src/part%d/", i / 100).c_str());
            db.AddValue(entry, u"FolderID", CKWStr(1 + i / 100).c_str());
            for (const char16_t* name : {u"FileType", u"BldTarget", u"ViewFlag", u"Encode", u"CRLF"})
                db.AddValue(entry, name, name[0] == u'F' ? u"c" : name[0] == u'B' ? u"true" : u"");
        }
        db.SaveXMLFile(top, Utf8ToUtf16(file).c_str());
    }
    ~ProjectTree() {
        std::remove(file.c_str());
        std::remove(pugixmlFile.c_str());
    }
    int32_t top = 0;
    std::string file, pugixmlFile;
};

ProjectTree& Project() {
    static ProjectTree project;
    return project;
}

void SaveProjectFile(benchmark::State& state) { SaveLoop(state, Project().top, Project().file); }
void PugixmlSaveProjectFile(benchmark::State& state) { PugixmlSaveLoop(state, Project().file, Project().pugixmlFile); }
void LoadProjectFile(benchmark::State& state) { LoadLoop(state, Project().file); }
void PugixmlLoadProjectFile(benchmark::State& state) { PugixmlLoadLoop(state, Project().file); }

BENCHMARK(BuildTree)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LookUpByPath);
BENCHMARK(HashMapLookUpByPath);
BENCHMARK(LookUpByName);
BENCHMARK(SaveXMLFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlSaveFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadXMLFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoadFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlSaveProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlLoadProjectFile)->Unit(benchmark::kMillisecond);

const kwbench::Compare comparePath("LookUpByPath", "HashMapLookUpByPath");
const kwbench::Compare compareName("LookUpByName", "HashMapLookUpByPath");
const kwbench::Compare compareSave("SaveXMLFile/iterations:3", "PugixmlSaveFile/iterations:3");
const kwbench::Compare compareLoad("LoadXMLFile/iterations:3", "PugixmlLoadFile/iterations:3");
const kwbench::Compare compareProjectSave("SaveProjectFile", "PugixmlSaveProjectFile");
const kwbench::Compare compareProjectLoad("LoadProjectFile", "PugixmlLoadProjectFile");

} // namespace
