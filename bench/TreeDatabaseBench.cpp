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

std::u16string Decimal(int number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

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

    // The keys first, then their values, so that the heap each takes is seen apart.
    void Build() {
        std::size_t heapBefore = mallinfo2().uordblks;
        top = db.AddKey(db.Root(KWRoot::View), u"Big");
        // The names and texts are made cheaply here, so the time is the database's.
        std::vector<int32_t> allKeys;
        allKeys.reserve(1'010'110);
        std::vector<std::pair<int32_t, std::u16string>> level{{top, u"\\DB_View\\Big"}};
        for (int depth = 0; depth < 4; ++depth) {
            std::vector<std::pair<int32_t, std::u16string>> next;
            next.reserve(level.size() * std::size_t(kFanOut[depth]));
            for (const auto& [parent, path] : level) {
                for (int i = 0; i < kFanOut[depth]; ++i) {
                    const std::u16string name = std::u16string(u"K").append(Decimal(depth)).append(u"_").append(Decimal(i));
                    const int32_t key = db.AddKey(parent, name.c_str());
                    keyTextBytes += name.size() * sizeof(char16_t);
                    allKeys.push_back(key);
                    next.emplace_back(key, std::u16string(path).append(u"\\").append(name));
                }
            }
            if (depth == 2)
                for (const auto& entry : next)
                    thirdLevel.push_back(entry.first);
            level = std::move(next);
        }
        keys = int64_t(allKeys.size());
        // The heap the keys took, less what this side keeps (the keys' ids and the paths of the last level).
        std::size_t kept = allKeys.capacity() * sizeof(int32_t) + thirdLevel.capacity() * sizeof(int32_t) +
                           level.capacity() * sizeof(level[0]);
        for (const auto& entry : level)
            kept += entry.second.capacity() * sizeof(char16_t);
        keyHeapBytes = mallinfo2().uordblks - heapBefore - kept;

        heapBefore = mallinfo2().uordblks;
        std::u16string valueNames[kValuesPerKey];
        for (int v = 0; v < kValuesPerKey; ++v)
            valueNames[v] = std::u16string(u"Value").append(Decimal(v));
        for (const int32_t key : allKeys) {
            for (int v = 0; v < kValuesPerKey; ++v) {
                const std::u16string text = Decimal(key * 10 + v);
                db.AddValue(key, valueNames[v].c_str(), text.c_str());
                valueTextBytes += (valueNames[v].size() + text.size()) * sizeof(char16_t);
            }
        }
        valueHeapBytes = mallinfo2().uordblks - heapBefore;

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
    // The database's heap for the keys and for their values, and the bytes of the UTF-16 names and texts
    // they hold.
    std::size_t keyHeapBytes = 0, valueHeapBytes = 0;
    std::size_t keyTextBytes = 0, valueTextBytes = 0;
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
    const BigTree& tree = Tree();
    const double values = double(tree.keys) * kValuesPerKey;
    state.counters["keys"] = double(tree.keys);
    // Memory: the heap per key and per value beside the bytes of text each holds.
    state.counters["heap_per_key"] = double(tree.keyHeapBytes) / double(tree.keys);
    state.counters["name_per_key"] = double(tree.keyTextBytes) / double(tree.keys);
    state.counters["heap_per_value"] = double(tree.valueHeapBytes) / values;
    state.counters["text_per_value"] = double(tree.valueTextBytes) / values;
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

// Saving and opening a file through the database, and the XML library alone on the same file. Each
// round starts from a heap given back to the system, so that neither side gains from memory the other
// left behind.
void Trim(benchmark::State& state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

void SaveLoop(benchmark::State& state, int32_t key, const std::string& file) {
    for (auto _ : state) {
        Trim(state);
        if (!CKWDBAccess::Instance().SaveXMLFile(key, Utf8ToUtf16(file).c_str()))
            state.SkipWithError("save failed");
    }
}

void LoadLoop(benchmark::State& state, const std::string& file) {
    CKWDBAccess& db = CKWDBAccess::Instance();
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t target = db.AddKey(db.Root(KWRoot::Read), u"Loaded");
        malloc_trim(0);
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
        Trim(state);
        pugi::xml_document document;
        if (!document.load_file(file.c_str()))
            state.SkipWithError("pugixml could not parse the file");
        benchmark::DoNotOptimize(document.first_child());
    }
}

void PugixmlSaveLoop(benchmark::State& state, const std::string& source, const std::string& target) {
    pugi::xml_document document;
    document.load_file(source.c_str());
    for (auto _ : state) {
        Trim(state);
        if (!document.save_file(target.c_str(), " "))
            state.SkipWithError("pugixml could not write the file");
    }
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
