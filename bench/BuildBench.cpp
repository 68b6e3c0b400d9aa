// Builds of a generated 200-file project through the build component (from the Build request to
// KWNotifyBuildEnd, the output streamed to the Build window's command), beside the same make command
// run directly, in the same run: an incremental build after one touched file, and a build with
// nothing to do.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "core/KWSock.h"

#include <benchmark/benchmark.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kFiles = 200;

// Counts the ends of builds, as a window subscribed to them would.
class CEndWatcher : public CKWSock {
public:
    CEndWatcher() : CKWSock(u"BuildBenchWatcher") {}
    void Attach() override { SubscribeNotification(this, u"KWNotifyBuildEnd", 1); }
    void Detach() override {}
    int32_t Receive(int32_t, const char16_t* arguments, CKWStr&, int32_t, int32_t) override {
        last = arguments != nullptr ? arguments : u"";
        ++ends;
        return 0;
    }
    int ends = 0;
    std::u16string last;
};

// Host loads the build component and attaches the watcher before the project exists, so no build
// end is missed. It writes the modules plus main.c, adds all 201 in a single KWPrjSrcFile command,
// then builds once so every benchmark starts from a compiled tree.
struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-build-XXXXXX") {
        Run(u"KWAddDLLComponent KWBuild.so");
        watcher.Attach();
        Run(u"KWProject /Create,Many,/Path=" + Folder() + u",/Series=KM32");
        std::filesystem::create_directories(folder + "/src");
        std::u16string add = u"KWPrjSrcFile /Add";
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "src/module" + std::to_string(i) + ".c";
            // Module i defines value<i> returning x * i + 1; for example, module3.c returns x * 3
            // + 1.
            std::ofstream(folder + "/" + name) << "int value" << i << "(int x) { return x * " << i << " + 1; }\n";
            // Each path is quoted and joined with a comma, so one command adds every file.
            add += u",\"" + Folder() + u"/" + Utf8ToUtf16(name) + u"\"";
        }
        std::ofstream(folder + "/main.c") << "int main(void) { for (;;) {} }\n";
        add += u",\"" + Folder() + u"/main.c\"";
        Run(add);
        BuildThroughTheComponent(); // everything compiled once
    }
    // The component goes while the application and the bus are still there.
    ~Host() {
        Run(u"KWRemoveDLLComponent KWBuild.so");
        QCoreApplication::processEvents();
    }
    // Build end notifications arrive through the event loop, so this pumps events until the count
    // rises past the value taken before the request.
    void BuildThroughTheComponent() {
        const int before = watcher.ends;
        Run(u"Build");
        Run(u"KWBuildFunc /Wait");
        while (watcher.ends == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Runs make on Many.mak with two jobs and a 600000 ms (ten minute) limit. It answers false on
    // a timeout or a nonzero exit.
    bool BuildDirectly() const {
        QProcess make;
        make.setWorkingDirectory(QString::fromStdString(folder));
        make.start(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("Many.mak"), QStringLiteral("-j2"),
                                            QStringLiteral("--output-sync=line"), QStringLiteral("all")});
        return make.waitForFinished(600000) && make.exitCode() == 0;
    }
    // The counter changes the text on each call, and every rewrite updates the file's time, so
    // both build paths see module7.c as changed.
    void Touch() const {
        std::ofstream(folder + "/src/module7.c") << "int value7(int x) { return x * 7 + " << ++touches << "; }\n";
    }

    CEndWatcher watcher;
    // Mutable so that the const Touch can count.
    mutable int touches = 0;
};

// A function-local static lets all four benchmarks share one host, set up on first use.
Host& TheHost() {
    static Host host;
    return host;
}

void ComponentIncremental(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        // Only the build is timed; the touch is not.
        state.PauseTiming();
        h.Touch();
        state.ResumeTiming();
        h.BuildThroughTheComponent();
    }
    // Only the last build's end arguments are checked.
    if (h.watcher.last.find(u",Succeeded,") == std::u16string::npos)
        state.SkipWithError("the build did not succeed");
}

void MakeIncremental(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        state.PauseTiming();
        h.Touch();
        state.ResumeTiming();
        if (!h.BuildDirectly())
            state.SkipWithError("make failed");
    }
}

void ComponentNothingToDo(benchmark::State& state) {
    Host& h = TheHost();
    // An untimed build first clears the file touched by the incremental runs, so the timed builds
    // have nothing to do.
    h.BuildThroughTheComponent();
    for (auto _ : state)
        h.BuildThroughTheComponent();
}

void MakeNothingToDo(benchmark::State& state) {
    Host& h = TheHost();
    h.BuildDirectly();
    for (auto _ : state)
        if (!h.BuildDirectly())
            state.SkipWithError("make failed");
}

BENCHMARK(ComponentIncremental)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeIncremental)->Unit(benchmark::kMillisecond);
BENCHMARK(ComponentNothingToDo)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeNothingToDo)->Unit(benchmark::kMillisecond);

// Pairs each component benchmark with its direct make counterpart by name.
const kwbench::Compare compareIncremental("ComponentIncremental", "MakeIncremental");
const kwbench::Compare compareNothing("ComponentNothingToDo", "MakeNothingToDo");

} // namespace
