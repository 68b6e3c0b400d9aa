// Opening a project group of 20 projects of 1,000 source files each through KWProjectGroup, beside
// pugixml alone parsing the group file and the 20 project files, in the same run. The open is timed
// into an empty studio: the close before it (its stages wait on 100 ms timers) is left out.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

constexpr int kProjects = 20;
constexpr int kSourceFiles = 1000;

// A host with the group "Many" of 20 projects saved in a folder of its own.
struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-group-XXXXXX") {
        for (int p = 1; p <= kProjects; ++p) {
            const std::u16string name = u"Project" + Utf8ToUtf16(std::to_string(p));
            Run((p == 1 ? u"KWProject /Create," : u"KWProject /CreateAdd,") + name + u",/Path=" + Folder() + u",/Series=KM32");
            const int32_t files = db.GetKeyId((u"\\DB_Proj\\" + name + u"\\MakeEnv\\SrcFileList").c_str());
            for (int i = 1; i <= kSourceFiles; ++i) {
                const int32_t entry = db.GetKeyIdByName(files, Utf8ToUtf16(std::to_string(i)).c_str(), true);
                db.SetValue(entry, u"FileName", Utf8ToUtf16("module" + std::to_string(i) + ".c").c_str());
                db.SetValue(entry, u"FilePath", u"./src/");
                db.SetValue(entry, u"FileType", u"C");
            }
            Run(u"KWProject /Save," + name);
            // Saved as it grows: the next add would offer to save a modified group, and nobody answers.
            Run(p == 1 ? u"KWProjectGroup /SaveAs,Many.kwgrp5" : u"KWProjectGroup /Save");
            groupFiles.push_back(folder + "/" + Utf16ToUtf8(name) + ".kwp5");
        }
        file = folder + "/Many.kwgrp5";
        groupFiles.push_back(file);
        openLine = u"KWProjectGroup /Open," + Utf8ToUtf16(file);
    }

    std::string file;
    std::vector<std::string> groupFiles;
    std::u16string openLine;
};

Host& TheHost() {
    static Host host;
    return host;
}

void OpenGroup(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        state.PauseTiming();
        h.Run(u"KWProjectGroup /Close");
        state.ResumeTiming();
        h.Run(h.openLine);
    }
    if (h.db.GetKeyCount(h.db.Root(KWRoot::Proj)) != kProjects)
        state.SkipWithError("the group did not open its 20 projects");
}

void PugixmlParse21Files(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state)
        for (const std::string& file : h.groupFiles) {
            pugi::xml_document document;
            if (!document.load_file(file.c_str()))
                state.SkipWithError("pugixml could not parse a file of the group");
        }
}

BENCHMARK(OpenGroup)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlParse21Files)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareOpen("OpenGroup", "PugixmlParse21Files");

} // namespace
