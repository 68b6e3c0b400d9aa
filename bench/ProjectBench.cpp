// Opening and saving a project of 10,000 source files through KWProject, beside pugixml alone parsing
// and writing the same project file, in the same run. The open is timed into an empty studio: the close
// before it (its stages wait on 100 ms timers) is left out.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

constexpr int kSourceFiles = 10000;

// A host with the project "Big" of 10,000 source entries saved in a folder of its own.
struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-project-XXXXXX") {
        Run(u"KWProject /Create,Big,/Path=" + Folder() + u",/Series=KM32");
        const int32_t files = db.GetKeyId(u"\\DB_Proj\\Big\\MakeEnv\\SrcFileList");
        for (int i = 1; i <= kSourceFiles; ++i) {
            const int32_t entry = db.GetKeyIdByName(files, Utf8ToUtf16(std::to_string(i)).c_str(), true);
            db.SetValue(entry, u"FileName", Utf8ToUtf16("module" + std::to_string(i) + ".c").c_str());
            db.SetValue(entry, u"FilePath", u"./src/");
            db.SetValue(entry, u"FileType", u"C");
        }
        Run(u"KWProject /Save");
        file = folder + "/Big.kwp5";
        openLine = u"KWProject /Open," + Utf8ToUtf16(file);
    }

    std::string file;
    std::u16string openLine;
};

Host& TheHost() {
    static Host host;
    return host;
}

void OpenProject(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        state.PauseTiming();
        h.Run(u"KWProject /Close");
        state.ResumeTiming();
        h.Run(h.openLine);
    }
}

void SaveProject(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        h.db.SetModFlag(h.db.GetKeyId(u"\\DB_Proj\\Big"), true);
        h.Run(u"KWProject /Save");
    }
}

void PugixmlParse(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_file(h.file.c_str()))
            state.SkipWithError("pugixml could not parse the project file");
    }
}

void PugixmlWrite(benchmark::State& state) {
    Host& h = TheHost();
    pugi::xml_document document;
    document.load_file(h.file.c_str());
    const std::string copy = h.file + ".pugixml.xml";
    for (auto _ : state)
        if (!document.save_file(copy.c_str(), " "))
            state.SkipWithError("pugixml could not write the project file");
}

BENCHMARK(OpenProject)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveProject)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlWrite)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareOpen("OpenProject", "PugixmlParse");
const kwbench::Compare compareSave("SaveProject", "PugixmlWrite");

} // namespace
