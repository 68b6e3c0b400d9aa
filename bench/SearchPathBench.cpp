// KWSearchFile /GetFullPath along a search path of 50 folders, the file in the last folder and in none,
// beside the 50 stat() calls a walk of the same folders needs at least, in the same run.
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
    }

    std::vector<std::string> candidates;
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

BENCHMARK(SearchFileFoundInLastFolder)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchFileNotFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(Stat50)->Unit(benchmark::kMicrosecond);

const kwbench::Compare compareFound("SearchFileFoundInLastFolder", "Stat50");
const kwbench::Compare compareMissing("SearchFileNotFound", "Stat50");

} // namespace
