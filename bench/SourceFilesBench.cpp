// Adding source files to a project through KWPrjSrcFile (one /Add per file, and one /Add naming them
// all) beside writing the same entries with the database accessor directly, for 1,000 and 10,000
// files, so that the growth shows; and finding a file by name among 10,000 entries beside a
// std::unordered_map find, in the same run.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace {

// A host with the project "Big" open in a folder of its own.
struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-sources-XXXXXX") {
        Run(u"KWProject /Create,Big,/Path=" + Folder() + u",/Series=KM32");
        list = db.GetKeyId(u"\\DB_Proj\\Big\\MakeEnv\\SrcFileList");
    }
    void Empty() { Run(u"KWPrjSrcFile /DeleteAll"); }

    int32_t list = 0;
};

Host& TheHost() {
    static Host host;
    return host;
}

std::u16string FileName(int i) { return u"src/module" + Utf8ToUtf16(std::to_string(i)) + u".c"; }

void AddEach(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        state.PauseTiming();
        h.Empty();
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i)
            h.Run(u"KWPrjSrcFile /Add," + FileName(i));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void AddAllAtOnce(benchmark::State& state) {
    Host& h = TheHost();
    std::u16string line = u"KWPrjSrcFile /Add";
    for (int i = 0; i < state.range(0); ++i)
        line += u"," + FileName(i);
    for (auto _ : state) {
        state.PauseTiming();
        h.Empty();
        state.ResumeTiming();
        h.Run(line);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same entries written with the accessor alone: the floor under any add.
void AccessorWrites(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        state.PauseTiming();
        h.Empty();
        state.ResumeTiming();
        for (int i = 0; i < state.range(0); ++i) {
            const int32_t entry = h.db.GetKeyIdByName(h.list, Utf8ToUtf16(std::to_string(i + 3)).c_str(), true);
            h.db.SetValue(entry, u"FileName", (u"module" + Utf8ToUtf16(std::to_string(i)) + u".c").c_str());
            h.db.SetValue(entry, u"FilePath", u"./src/");
            h.db.SetInt(entry, u"FolderID", 1);
            h.db.SetValue(entry, u"FileType", u"c");
            h.db.SetValue(entry, u"BldTarget", u"true");
            h.db.SetValue(entry, u"ViewFlag", u"");
            h.db.SetValue(entry, u"Encode", u"");
            h.db.SetValue(entry, u"CRLF", u"");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FindByName(benchmark::State& state) {
    Host& h = TheHost();
    h.Empty();
    std::u16string line = u"KWPrjSrcFile /Add";
    for (int i = 0; i < 10000; ++i)
        line += u"," + FileName(i);
    h.Run(line);
    const std::u16string find = u"KWPrjSrcFile /GetFullPath," + FileName(7777);
    for (auto _ : state)
        if (h.Run(find).IsEmpty())
            state.SkipWithError("the file was not found");
}

void UnorderedMapFind(benchmark::State& state) {
    std::unordered_map<std::u16string, int> names;
    const std::u16string base = Utf8ToUtf16(TheHost().folder) + u"/";
    for (int i = 0; i < 10000; ++i)
        names.emplace(base + FileName(i), i);
    const std::u16string wanted = base + FileName(7777);
    for (auto _ : state)
        benchmark::DoNotOptimize(names.find(wanted));
}

BENCHMARK(AddEach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddAllAtOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AccessorWrites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindByName);
BENCHMARK(UnorderedMapFind);

const kwbench::Compare compareEach1000("AddEach/1000", "AccessorWrites/1000");
const kwbench::Compare compareEach10000("AddEach/10000", "AccessorWrites/10000");
const kwbench::Compare compareAll10000("AddAllAtOnce/10000", "AccessorWrites/10000");
const kwbench::Compare compareFind("FindByName", "UnorderedMapFind");

} // namespace
