// Pairs of the target benchmarks: the component's side and an outside reference's, run interleaved.
// Every iteration does one turn of each side, their order alternating, and times both on their own,
// wall time and this process's CPU time (GDB and qemu are other processes, alike on both sides). A pair
// is registered twice, "<component>" timed on the component's side and "<reference>" on the
// reference's, so that the ratio table reads one against the other; both lines carry all four figures
// and their ratios as counters.
#pragma once

#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace kwbench {

// Host: the benchmark's host, which says whether both sides could start (Ready).
template <typename Host>
struct Pair {
    using Side = bool (*)(Host&); // one turn; false when it did not answer as it should
    const char* component;
    Side componentSide;
    const char* reference;
    Side referenceSide;
    benchmark::TimeUnit unit;
    bool (*ready)(Host&, std::string& why) = nullptr; // checked once before the pair runs
    double minSeconds = 0;                              // of the timed side; 0: the library's default
    // Untimed work before each side's turn (bringing the state back where the turn starts).
    Side componentPrepare = nullptr;
    Side referencePrepare = nullptr;
};

struct Clocks {
    double wall = 0, cpu = 0; // seconds

    static Clocks Now() {
        timespec wall{}, cpu{};
        clock_gettime(CLOCK_MONOTONIC, &wall);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return {Seconds(wall), Seconds(cpu)};
    }

private:
    static double Seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }
};

// Runs both sides of the pair in every iteration, their order alternating; the benchmark's own time
// (manual wall, and CPU with the other side paused) is the timed side's.
template <typename Host>
void RunInterleaved(benchmark::State& state, Host& h, const Pair<Host>& pair, bool componentTimed) {
    std::string why;
    if (!h.Ready(why) || (pair.ready != nullptr && !pair.ready(h, why))) {
        state.SkipWithError(why.c_str());
        return;
    }
    Clocks sums[2]; // the component's, the reference's
    bool componentFirst = true;
    const char* failed = nullptr;
    for (auto _ : state) {
        for (int turn = 0; turn < 2 && failed == nullptr; ++turn) {
            const bool component = (turn == 0) == componentFirst;
            const bool timed = component == componentTimed;
            state.PauseTiming();
            const typename Pair<Host>::Side prepare = component ? pair.componentPrepare : pair.referencePrepare;
            if (prepare != nullptr && !prepare(h)) {
                failed = component ? pair.component : pair.reference;
                state.ResumeTiming();
                break;
            }
            if (timed)
                state.ResumeTiming();
            const Clocks before = Clocks::Now();
            const bool ok = component ? pair.componentSide(h) : pair.referenceSide(h);
            const Clocks after = Clocks::Now();
            if (!timed)
                state.ResumeTiming();
            Clocks& sum = sums[component ? 0 : 1];
            sum.wall += after.wall - before.wall;
            sum.cpu += after.cpu - before.cpu;
            if (timed)
                state.SetIterationTime(after.wall - before.wall);
            if (!ok)
                failed = component ? pair.component : pair.reference;
        }
        if (failed != nullptr) {
            state.SkipWithError((std::string(failed) + " failed").c_str());
            break;
        }
        componentFirst = !componentFirst;
    }
    const auto average = [](double seconds) { return benchmark::Counter(seconds, benchmark::Counter::kAvgIterations); };
    state.counters["bus_wall"] = average(sums[0].wall);
    state.counters["bus_cpu"] = average(sums[0].cpu);
    state.counters["mi_wall"] = average(sums[1].wall);
    state.counters["mi_cpu"] = average(sums[1].cpu);
    state.counters["wall_x"] = sums[1].wall > 0 ? sums[0].wall / sums[1].wall : 0;
    state.counters["cpu_x"] = sums[1].cpu > 0 ? sums[0].cpu / sums[1].cpu : 0;
}

// Registers each pair's two benchmarks, in order, and their lines in the ratio table.
template <typename Host, std::size_t count>
std::vector<Compare> RegisterPairs(const Pair<Host> (&pairs)[count], Host& (*host)()) {
    std::vector<Compare> comparisons;
    for (const Pair<Host>& pair : pairs) {
        for (const bool componentTimed : {true, false}) {
            benchmark::internal::Benchmark* benchmark = benchmark::RegisterBenchmark(
                componentTimed ? pair.component : pair.reference,
                [&pair, componentTimed, host](benchmark::State& state) { RunInterleaved(state, host(), pair, componentTimed); });
            benchmark->UseManualTime()->Unit(pair.unit);
            if (pair.minSeconds > 0)
                benchmark->MinTime(pair.minSeconds);
        }
        // The names the library gives the runs.
        char options[48] = "/manual_time";
        if (pair.minSeconds > 0)
            std::snprintf(options, sizeof options, "/min_time:%.3f/manual_time", pair.minSeconds);
        comparisons.emplace_back(pair.component + std::string(options), pair.reference + std::string(options));
    }
    return comparisons;
}

} // namespace kwbench
