// A tool that prints 1,000,000 lines, from KWRunApp until its last line has reached KWAddCmdLog (each
// line a request on the bus), beside the same program read alone through a QProcess in the same run.
#include "support/BenchHost.h"
#include "support/BenchMain.h"

#include "core/KWSock.h"
#include "host/KWProgramRunner.h"

#include <benchmark/benchmark.h>

#include <QProcess>

#include <string>

namespace {

constexpr const char* kLines = "1000000";

// Serves KWAddCmdLog as the command window would (under a number no other component takes), counting
// lines and keeping the last.
class CLogWatcher : public CKWSock {
public:
    CLogWatcher() : CKWSock(u"RunAppBenchLog") {}
    void Attach() override { RegisterCommand(this, u"KWAddCmdLog", u"", kKWCommandNumberBase + 0x7100, 1, u"Bench"); }
    void Detach() override {}
    int32_t Receive(int32_t, const char16_t* arguments, CKWStr&, int32_t, int32_t) override {
        last = arguments != nullptr ? arguments : u"";
        ++lines;
        return 0;
    }
    long lines = 0;
    std::u16string last;
};

struct Host : kwbench::BenchHost {
    Host() : BenchHost("/tmp/kwbench-runapp-XXXXXX") { watcher.Attach(); }
    ~Host() { CKWProgramRunner::Instance().EndAll(); }
    CLogWatcher watcher;
};

Host& TheHost() {
    static Host host;
    return host;
}

void RunAppToTheLog(benchmark::State& state) {
    Host& h = TheHost();
    for (auto _ : state) {
        h.watcher.lines = 0;
        h.Run(u"KWRunApp /usr/bin/seq," + Utf8ToUtf16(kLines));
        while (h.watcher.last != u"seq: exit 0")
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        h.watcher.last.clear();
    }
    // Every line and the closing one.
    if (h.watcher.lines != std::stol(kLines) + 1)
        state.SkipWithError("lines were lost");
    state.SetItemsProcessed(state.iterations() * std::stol(kLines));
}

void QProcessReadAlone(benchmark::State& state) {
    long lines = 0;
    for (auto _ : state) {
        QProcess seq;
        seq.start(QStringLiteral("/usr/bin/seq"), {QString::fromLatin1(kLines)});
        lines = 0;
        while (seq.waitForReadyRead(-1) || seq.canReadLine())
            while (seq.canReadLine()) {
                benchmark::DoNotOptimize(seq.readLine());
                ++lines;
            }
        seq.waitForFinished(-1);
    }
    if (lines != std::stol(kLines))
        state.SkipWithError("lines were lost");
    state.SetItemsProcessed(state.iterations() * std::stol(kLines));
}

BENCHMARK(RunAppToTheLog)->Unit(benchmark::kMillisecond);
BENCHMARK(QProcessReadAlone)->Unit(benchmark::kMillisecond);

const kwbench::Compare compareLines("RunAppToTheLog", "QProcessReadAlone");

} // namespace
