// KWSearchFile /GetFullPath along a search path of 50 folders, the file in the last folder and in none,
// beside the 50 stat() calls a walk of the same folders needs at least, in the same run.
#include "support/BenchMain.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "host/MainSock.h"
#include "host/TimerCallbacks.h"
#include "project/KWProjectManager.h"
#include "services/KWDBAccess.h"
#include "services/KWEventLoop.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 50;

// A host with the project "Walk" whose search path holds 50 folders; only the last holds "target.c".
struct Host {
    Host() : application(argc, argv) {
        char pattern[] = "/tmp/kwbench-searchpath-XXXXXX";
        folder = mkdtemp(pattern);
        db.LoadLibrary();
        db.CreateDatabase(u"KWX5Main");
        host = std::make_unique<CMainSock>();
        host->Attach();
        ConnectBusToEventLoop();
        RegisterTimerCallbacks();
        CKWProjectManager::RegisterCallbacks();
        Run(u"KWProject /Create,Walk,/Path=" + Utf8ToUtf16(folder) + u",/Series=KM32");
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
    ~Host() {
        host.reset();
        db.FreeDatabase();
        std::filesystem::remove_all(folder);
    }
    CKWStr Run(const std::u16string& line) {
        CKWStr result;
        SendCommandLine(host.get(), line.c_str(), &result);
        return result;
    }

    int argc = 1;
    char name[24] = "kwbench_searchpath";
    char* argv[2] = {name, nullptr};
    QCoreApplication application;
    CKWDBAccess& db = CKWDBAccess::Instance();
    std::unique_ptr<CMainSock> host;
    std::string folder;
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

void SearchFileNotFound(benchmark::State& state) { Look(state, u"KWSearchFile /GetFullPath,missing.c", false); }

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
