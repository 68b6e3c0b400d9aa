// A line typed into the command window (echo, sent on the bus, its answer printed into the pane,
// recorded in the history), 100,000 times, beside sending the same command with SendForResult.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "cmdwin/CommandProcessor.h"
#include "frameworks/StaticListControl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 100000;
constexpr char16_t kLine[] = u"KWDB /VALUE,\\DB_APP\\Bench,Value";

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-cmdwin-XXXXXX") {
        // The key and the value that KWDB /VALUE reads in both benchmarks, so each read finds
        // 12345.
        db.SetValue(db.GetKeyId(u"\\DB_APP\\Bench", true), u"Value", u"12345");
        pane = std::make_unique<CStaticListControl>(CKWStr(u"CommandWin"), 0);
        processor = std::make_unique<CCommandProcessor>(pane.get());
    }
    // The processor was built with the pane's pointer, so it is destroyed first, in the destructor
    // body before any member.
    ~Host() { processor.reset(); }
    std::unique_ptr<CStaticListControl> pane;
    std::unique_ptr<CCommandProcessor> processor;
};

Host& TheHost() {
    static Host host;
    return host;
}

void TypedLines(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i) {
            // The input is set again before every TypeLine, so each of the 100,000 lines types the
            // same command.
            h.processor->Ctrl().SetInputText(CKWStr(kLine));
            h.processor->TypeLine();
        }
    state.SetItemsProcessed(state.iterations() * kLines);
    // The pane's line count after all iterations, reported beside the time to show how much output
    // piled up.
    state.counters["pane_lines"] = h.pane->LineCount();
}

void SendForResultReference(benchmark::State& state) {
    Host& h = TheHost();
    CKWStr result;
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            SendForResult(h.host.get(), u"KWDB", u"/VALUE,\\DB_APP\\Bench,Value", &result);
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(TypedLines)->Unit(benchmark::kMillisecond);
BENCHMARK(SendForResultReference)->Unit(benchmark::kMillisecond);
