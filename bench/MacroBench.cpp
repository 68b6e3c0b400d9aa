// Macros run by the command window's run loop on Qt's event loop, from the start of the file to the end
// of the run: a file of 100,000 command lines (each echoed, sent on the bus and its answer printed)
// beside SendForResult of the same command; and a WHILE{ of 10,000 passes, whose header and body each
// ask KWCALC, beside the same 20,000 KWCALC requests made in a C++ loop. KWCALC is served by the target
// component, which evaluates constant expressions itself while no target is connected.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "cmdwin/CommandProcessor.h"
#include "cmdwin/MacroCalc.h"
#include "frameworks/StaticListControl.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <fstream>
#include <memory>
#include <optional>

namespace {

constexpr int kLines = 100000;
constexpr char kCommand[] = "KWDB /VALUE,\\DB_APP\\Bench,Value";
constexpr int kPasses = 10000; // 0x2710: expressions are hexadecimal
constexpr char kWhileMacro[] = "n = 0\n"
                               "WHILE{ $(n) < 2710\n"
                               "n = $(n)+1\n"
                               "}\n";

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-macro-XXXXXX") {
        db.SetValue(db.GetKeyId(u"\\DB_APP\\Bench", true), u"Value", u"12345");
        calcServed = Run(u"KWAddDLLComponent KWTarget.so").IsEmpty();
        pane = std::make_unique<CStaticListControl>(CKWStr(u"CommandWin"), 0);
        processor = std::make_unique<CCommandProcessor>(pane.get());
        std::ofstream lines(folder + "/lines.mcr");
        for (int i = 0; i < kLines; ++i)
            lines << kCommand << '\n';
        std::ofstream(folder + "/while.mcr") << kWhileMacro;
    }
    ~Host() {
        processor.reset();
        Run(u"KWRemoveDLLComponent KWTarget.so");
    }

    // Runs the macro file on Qt's event loop until its run ends; the run's code.
    int32_t RunMacro(const char* name) {
        CKWStr message;
        const int32_t started = processor->RunMacroFile(CKWStr::FromUtf8(folder + "/" + name), false, message);
        if (started < 0 || !processor->MacroRunning())
            return started;
        // The run's first slice is posted: it goes on only inside the loop, which its end quits.
        int32_t ended = 0;
        QEventLoop loop;
        processor->Runner().WhenEnded([&](int32_t code) {
            ended = code;
            loop.quit();
        });
        loop.exec();
        return ended;
    }

    bool calcServed = false;
    std::unique_ptr<CStaticListControl> pane;
    std::unique_ptr<CCommandProcessor> processor;
};

Host& TheHost() {
    static Host host;
    return host;
}

// The time of one line (or pass) beside the total.
void CountPerItem(benchmark::State& state, int items, const char* name) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters[name] = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void MacroOfCommandLines(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        const int32_t code = h.RunMacro("lines.mcr");
        if (code < 0 || h.pane->Lines().empty() || h.pane->Lines().back().content != CKWStr(u"12345")) {
            state.SkipWithError("the macro did not print the value");
            return;
        }
    }
    CountPerItem(state, kLines, "per_line");
}

void SendForResultOfTheCommand(benchmark::State& state) {
    Host& h = TheHost();
    CKWStr result;
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            SendForResult(h.host.get(), u"KWDB", u"/VALUE,\\DB_APP\\Bench,Value", &result);
    CountPerItem(state, kLines, "per_line");
}

void MacroWhileLoop(benchmark::State& state) {
    Host& h = TheHost();
    if (!h.calcServed) {
        state.SkipWithError("the target component did not load");
        return;
    }
    for (auto _ : state) {
        const int32_t code = h.RunMacro("while.mcr");
        const std::optional<CKWStr> n = h.processor->Variables().Value(u"n");
        const std::optional<kwmacro::CalcValue> passes = n ? kwmacro::ParseCalcAnswer(n->View()) : std::nullopt;
        if (code < 0 || !passes || passes->bits != kPasses) {
            state.SkipWithError("the loop did not make its passes");
            return;
        }
    }
    CountPerItem(state, kPasses, "per_pass");
}

// The requests the loop makes, with the same texts: its header's test, then its body's sum.
void KWCalcSendsDirectly(benchmark::State& state) {
    Host& h = TheHost();
    if (!h.calcServed) {
        state.SkipWithError("the target component did not load");
        return;
    }
    const auto calc = [&](const CKWStr& expression, CKWStr& answer) {
        return SendForResult(h.host.get(), u"KWCALC", expression.c_str(), &answer);
    };
    for (auto _ : state) {
        CKWStr n, test;
        calc(CKWStr(u"0"), n);
        int passes = 0;
        for (;;) {
            if (calc(n + u" < 2710", test) < 0)
                break;
            const std::optional<kwmacro::CalcValue> yes = kwmacro::ParseCalcAnswer(test.View());
            if (!yes || yes->bits == 0)
                break;
            calc(n + u"+1", n);
            ++passes;
        }
        if (passes != kPasses) {
            state.SkipWithError("the loop did not make its passes");
            return;
        }
    }
    CountPerItem(state, kPasses, "per_pass");
}

} // namespace

BENCHMARK(MacroOfCommandLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SendForResultOfTheCommand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MacroWhileLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KWCalcSendsDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Measured in real time (the run waits on the event loop), which names the runs so.
const kwbench::Compare compareLines("MacroOfCommandLines/real_time", "SendForResultOfTheCommand/real_time");
const kwbench::Compare compareWhile("MacroWhileLoop/real_time", "KWCalcSendsDirectly/real_time");
