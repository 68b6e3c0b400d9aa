// The cost of the bus: a send by name to a function handler with a short result, and a notification
// to ten subscribers, each read against calling the same handlers directly.
#include "support/BenchMain.h"

#include "core/KWBusClient.h"
#include "core/KWFunctionAddress.h"
#include "core/KWSock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Exported, as the bus calls no other function.
KW_BUS_CALLABLE int32_t BenchEcho(int32_t, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    // The reply is "ok" whatever the arguments. The code is -10 only for an empty argument text.
    // Every caller here passes "argument", so each call returns 0.
    result = u"ok";
    return arguments[0] == 0 ? -10 : 0;
}

namespace {

// Attach and Detach do nothing. Receive counts each delivery before passing it to the same handler
// the command uses, so the bus path and the direct path run the same work.
class CBenchSock : public CKWSock {
public:
    CBenchSock() : CKWSock(u"Bench") {}
    void Attach() override {}
    void Detach() override {}
    int32_t Receive(int32_t number, const char16_t* arguments, CKWStr& result, int32_t, int32_t) override {
        ++received;
        return BenchEcho(number, arguments, result, 0, 0);
    }
    // Raised once per Receive call, whether the call comes from the bus or directly from
    // DirectReceiveOfTen.
    int64_t received = 0;
};

struct BusFixture {
    BusFixture() {
        RegisterCommand(&sender, u"KWBenchEcho", u"KWBenchEcho <text>\n=> ok", &BenchEcho, 1, u"Bench");
        OfferNotification(&sender, u"KWNotifyBench", u"KWNotifyBench <text>", 0, u"Bench");
        for (int i = 0; i < 10; ++i) {
            subscribers.push_back(std::make_unique<CBenchSock>());
            // Ten subscribers to the notification, all kept alive by the fixture for the life of
            // the program.
            SubscribeNotification(subscribers.back().get(), u"KWNotifyBench", 1);
        }
    }
    CBenchSock sender;
    std::vector<std::unique_ptr<CBenchSock>> subscribers;
};

// A function-local static, so the command, the notification and the subscriptions are registered
// once, on first use, and shared by every benchmark that calls this.
BusFixture& Fixture() {
    static BusFixture fixture;
    return fixture;
}

void DirectHandlerCall(benchmark::State& state) {
    CKWStr result;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BenchEcho(1, u"argument", result, 0, 0));
        // Keeps the assignment to result from being optimised away along with the call.
        benchmark::DoNotOptimize(result.c_str());
    }
}

void SendByName(benchmark::State& state) {
    BusFixture& fixture = Fixture();
    CKWStr result;
    for (auto _ : state)
        benchmark::DoNotOptimize(SendForResult(&fixture.sender, u"KWBenchEcho", u"argument", &result));
    // Checked once after the timed loop, so the check adds nothing to the figure.
    if (result.Text() != u"ok")
        state.SkipWithError("the bus did not deliver");
}

void DirectReceiveOfTen(benchmark::State& state) {
    BusFixture& fixture = Fixture();
    CKWStr result;
    // Calling Receive directly also raises each subscriber's received count, which is why
    // NotificationToTen measures a difference and not a total.
    for (auto _ : state)
        for (const auto& subscriber : fixture.subscribers)
            benchmark::DoNotOptimize(subscriber->Receive(1, u"argument", result, 0, 0));
}

void NotificationToTen(benchmark::State& state) {
    BusFixture& fixture = Fixture();
    // This is a snapshot, since earlier direct calls already raised the count. With 1,000
    // iterations the front subscriber must show exactly 1,000 more. Only the front subscriber is
    // checked.
    const int64_t before = fixture.subscribers.front()->received;
    for (auto _ : state)
        benchmark::DoNotOptimize(Send(&fixture.sender, u"KWNotifyBench", u"argument"));
    if (fixture.subscribers.front()->received - before != int64_t(state.iterations()))
        state.SkipWithError("the notification did not arrive");
}

BENCHMARK(DirectHandlerCall);
BENCHMARK(SendByName);
BENCHMARK(DirectReceiveOfTen);
BENCHMARK(NotificationToTen);

// Each name must match a registered benchmark, with the bus case first and the direct case second.
const kwbench::Compare compareSend("SendByName", "DirectHandlerCall");
const kwbench::Compare compareNotify("NotificationToTen", "DirectReceiveOfTen");

} // namespace
