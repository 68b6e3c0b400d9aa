// KWSearchFile /GetFullPath along a search path of 50 folders, the file in the last folder and in none,
// beside the 50 stat() calls a walk of the same folders needs at least, in the same run. And
// KWSearchPath /Add of 1,000 folders at once into an empty list, beside KWDB /VALUE storing the same
// tab-joined text as the project's "SPath" (the one write the /Add makes), both after an emptying that
// is not timed.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 50;

// The project "Walk" whose search path holds 50 folders; only the last holds "target.c".
struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-searchpath-XXXXXX") {
        Run(u"KWProject /Create,Walk,/Path=" + Folder() + u",/Series=KM32");
        std::u16string folders;
        for (int i = 1; i <= kFolders; ++i) {
            const std::string path = folder + "/src" + std::to_string(i);
            std::filesystem::create_directory(path);
            if (i > 1)
                folders += u'\t';
            folders += Utf8ToUtf16(path);
            candidates.push_back(path + "/target.c");
        }
        std::ofstream(candidates.back()) << "int target;\n";
        Run(u"KWSearchPath /Add," + folders);
        this->folders = folders;
    }

    std::vector<std::string> candidates;
    std::u16string folders; // the 50 folders of the walk, tab-joined
};

Host& TheHost() {
    static Host host;
    return host;
}

void Look(benchmark::State& state, const char16_t* line, bool found) {
    Host& h = TheHost();
    for (auto _ : state) {
        const CKWStr answer = h.Run(line);
        if (answer.IsEmpty() == found)
            state.SkipWithError("the look-up answered otherwise than expected");
    }
}

void SearchFileFoundInLastFolder(benchmark::State& state) {
    Look(state, u"KWSearchFile /GetFullPath,target.c", true);
}

void SearchFileNotFound(benchmark::State& state) {
    Look(state, u"KWSearchFile /GetFullPath,missing.c", false);
}

void Stat50(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        int regular = 0;
        for (const std::string& candidate : h.candidates) {
            struct stat info {};
            regular += stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        benchmark::DoNotOptimize(regular);
    }
}

constexpr int kAddedFolders = 1000;

const std::u16string& ThousandFolders() {
    static const std::u16string folders = [] {
        std::u16string text;
        for (int i = 1; i <= kAddedFolders; ++i)
            text += (i > 1 ? u"\t" : u"") + Utf8ToUtf16("/opt/vendor/lib" + std::to_string(i) + "/src/");
        return text;
    }();
    return folders;
}

void SearchPathAdd1000(benchmark::State& state) {
    Host& h = TheHost();
    const std::u16string add = u"KWSearchPath /Add," + ThousandFolders();
    for (auto _ : state) {
        state.PauseTiming();
        h.Run(u"KWSearchPath /Reset");
        state.ResumeTiming();
        h.Run(add);
    }
    h.Run(u"KWSearchPath /Reset");
    h.Run(u"KWSearchPath /Add," + h.folders);
}

void StoreSPath1000(benchmark::State& state) {
    Host& h = TheHost();
    const std::u16string store = u"KWDB /VALUE,\\DB_Proj\\Walk,SPath,\"" + ThousandFolders() + u"\"";
    for (auto _ : state) {
        state.PauseTiming();
        h.Run(u"KWDB /VALUE,\\DB_Proj\\Walk,SPath,\"\"");
        state.ResumeTiming();
        h.Run(store);
    }
    h.Run(u"KWDB /VALUE,\\DB_Proj\\Walk,SPath,\"" + h.folders + u"\"");
}

BENCHMARK(SearchPathAdd1000)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSPath1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchFileFoundInLastFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchFileNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(Stat50)->Unit(benchmark::kMicrosecond);

const kwbench::Compare compareFound("SearchFileFoundInLastFolder", "Stat50");
const kwbench::Compare compareMissing("SearchFileNotFound", "Stat50");
const kwbench::Compare compareAdd("SearchPathAdd1000", "StoreSPath1000");

} // namespace
