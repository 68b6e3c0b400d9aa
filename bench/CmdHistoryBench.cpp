// 100,000 command lines added to a history of at most 10,000, drawn from 30,000 distinct lines: in turn
// (no line is still held when it comes again; every add drops the oldest) and scattered (about a third
// find their line still held and move it to the end). Each beside appending the same lines to a
// std::deque and popping its front at 10,000, which keeps repeats and finds nothing.
#include "support/BenchMain.h"

#include "cmdwin/KWCmdHistory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kAdds = 100000;
constexpr int kDistinct = 30000;
constexpr int kLimit = 10000;

std::vector<CKWStr> MakeLines(bool scattered) {
    std::vector<CKWStr> distinct;
    for (int i = 0; i < kDistinct; ++i) {
        CKWStr line(u"KWDB /VALUE, \\DB_APP\\Build\\Target, Option");
        line.AppendInt(i);
        distinct.push_back(line);
    }
    std::vector<CKWStr> lines;
    uint32_t state = 12345; // a fixed sequence, the same in every run
    for (int i = 0; i < kAdds; ++i) {
        state = state * 1664525u + 1013904223u;
        lines.push_back(distinct[scattered ? (state >> 8) % kDistinct : i % kDistinct]);
    }
    return lines;
}

const std::vector<CKWStr>& Lines(bool scattered) {
    static const std::vector<CKWStr> inTurn = MakeLines(false), mixed = MakeLines(true);
    return scattered ? mixed : inTurn;
}

void History(benchmark::State& state, bool scattered) {
    const std::vector<CKWStr>& lines = Lines(scattered);
    for (auto _ : state) {
        CKWCmdHistory history(kLimit);
        for (const CKWStr& line : lines)
            history.Add(line);
        benchmark::DoNotOptimize(history.Size());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}

void Deque(benchmark::State& state, bool scattered) {
    const std::vector<CKWStr>& lines = Lines(scattered);
    for (auto _ : state) {
        std::deque<std::u16string> kept;
        for (const CKWStr& line : lines) {
            kept.push_back(line.Text());
            if (kept.size() > std::size_t(kLimit))
                kept.pop_front();
        }
        benchmark::DoNotOptimize(kept.size());
    }
    state.SetItemsProcessed(state.iterations() * kAdds);
}

BENCHMARK_CAPTURE(History, InTurn, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(History, Scattered, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Deque, InTurn, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Deque, Scattered, true)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareInTurn("History/InTurn", "Deque/InTurn");
const kwbench::Compare compareScattered("History/Scattered", "Deque/Scattered");

} // namespace
