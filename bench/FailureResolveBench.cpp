// The next start's work on a failure record of 64 frames: the frames resolved with libdw into
// functions, source files and lines, and the block made, beside "addr2line -f -C" run on the same
// offsets of the same module, in the same run. The record is written by the failure handler's own
// writer from 80 calls deep in this program, which is built with debugging information so that both
// find lines.
#include "support/BenchMain.h"

#include "host/KWFailureBlock.h"
#include "host/KWFailureRecord.h"
#include "host/KWFailureRecordWriter.h"
#include "host/KWFailureResolver.h"

#include "core/KWFile.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t kFrames = 64;

using namespace kwfailure;

__attribute__((noinline)) void Descend(int depth, int fd) {
    if (depth == 0) {
        siginfo_t info{};
        info.si_signo = SIGSEGV;
        info.si_code = SEGV_MAPERR;
        WriteRecord(fd, info, reinterpret_cast<uint64_t>(&Descend));
        return;
    }
    Descend(depth - 1, fd);
    asm volatile(""); // keeps the call from becoming a jump
}

struct KWBenchRecord {
    KWFailureRecord record;
    std::string module;
    std::vector<std::string> offsets; // as addr2line reads them: the module's own addresses
};

KWBenchRecord MakeRecord() {
    char path[] = "/tmp/kwbench-failure-XXXXXX";
    const int fd = mkstemp(path);
    Descend(int(kFrames) + 16, fd);
    close(fd);
    std::string text;
    ReadWholeFile(path, text);
    unlink(path);
    KWBenchRecord bench;
    ParseFailureRecord(text, bench.record);
    bench.module = std::filesystem::read_symlink("/proc/self/exe").string();
    const uint64_t base = bench.record.LoadAddress(bench.module);
    // The frames of this program only, so that one addr2line reads them all.
    std::vector<uint64_t> frames;
    for (std::size_t i = 0; i < bench.record.frames.size() && frames.size() < kFrames; ++i) {
        const uint64_t frame = bench.record.frames[i];
        const KWMappedModule* module = bench.record.ModuleAt(frame);
        if (module == nullptr || module->path != bench.module)
            continue;
        frames.push_back(frame);
        char offset[32];
        std::snprintf(offset, sizeof offset, "0x%llx", static_cast<unsigned long long>(frame - (i > 0 ? 1 : 0) - base));
        bench.offsets.push_back(offset);
    }
    bench.record.frames = frames;
    return bench;
}

const KWBenchRecord& TheRecord() {
    static const KWBenchRecord record = MakeRecord();
    return record;
}

// addr2line's output: two lines per address.
std::string RunAddr2line(const KWBenchRecord& bench) {
    std::vector<std::string> words = {"addr2line", "-f", "-C", "-e", bench.module};
    words.insert(words.end(), bench.offsets.begin(), bench.offsets.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int output[2];
    if (pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "addr2line", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t got; spawned == 0 && (got = read(output[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(got));
    close(output[0]);
    if (spawned == 0)
        waitpid(child, nullptr, 0);
    return text;
}

void ResolveRecord(benchmark::State& state) {
    const KWBenchRecord& bench = TheRecord();
    if (bench.record.frames.size() != kFrames) {
        state.SkipWithError("the record has too few frames");
        return;
    }
    std::string block;
    for (auto _ : state) {
        block = FormatFailureBlock(bench.record, ResolveFrames(bench.record));
        benchmark::DoNotOptimize(block.data());
    }
    if (block.find("Descend():[") == std::string::npos || block.find("FailureResolveBench.cpp:") == std::string::npos)
        state.SkipWithError("the frames were not resolved");
}

void Addr2line(benchmark::State& state) {
    const KWBenchRecord& bench = TheRecord();
    std::string text;
    for (auto _ : state) {
        text = RunAddr2line(bench);
        benchmark::DoNotOptimize(text.data());
    }
    if (text.find("FailureResolveBench.cpp:") == std::string::npos)
        state.SkipWithError("addr2line did not resolve the frames");
}

BENCHMARK(ResolveRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(Addr2line)->Unit(benchmark::kMillisecond);

const kwbench::Compare compare("ResolveRecord", "Addr2line");

} // namespace
