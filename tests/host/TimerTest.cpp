// Command timers, Esc-key events and the message pump, on a manual clock; one timer on Qt's loop.
#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"

#include "core/KWBusClient.h"
#include "host/TimerCallbacks.h"
#include "services/KWCallbacks.h"
#include "services/KWMessagePump.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>

namespace {

// SetUp installs the manual loop before the fixture's own setup and registers the timer callbacks
// and the bus link after it. TearDown unhooks the loop only once the fixture is gone. KWProbe is
// served so that the commands timers send to it are recorded.
class Timers : public HostFixture {
protected:
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        ConnectBusToEventLoop();
        ASSERT_TRUE(recorder->Serve(u"KWProbe"));
    }
    void TearDown() override {
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }

    // Returns the arguments of each KWProbe request in the order they arrived, leaving out any
    // other recorded command.
    std::vector<std::u16string> Probes() const {
        std::vector<std::u16string> arguments;
        for (const auto& record : recorder->records)
            if (record.command == u"KWProbe")
                arguments.push_back(record.arguments);
        return arguments;
    }

    CManualEventLoop* clock = nullptr;
    CKWMessagePump& pump = CKWMessagePump::Instance();
};

using Args = std::vector<std::u16string>;

TEST_F(Timers, OneShotTimerFiresOnceAndIsGone) {
    // In "id,ms,command" everything after the second comma is the command, commas included.
    ASSERT_EQ(Run(u"KWTimerEvent 7,500,KWProbe hello, world").code, 0);
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"7,Enabled,500,KWProbe hello, world\n");
    clock->Advance(499);
    EXPECT_TRUE(Probes().empty());
    // The timer fires at exactly 500 ms and not at 499. It is then removed, so both the listing
    // and the query for id 7 answer empty.
    clock->Advance(1);
    EXPECT_EQ(Probes(), (Args{u"hello, world"}));
    clock->Advance(10000);
    EXPECT_EQ(Probes().size(), 1u);
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"");
    EXPECT_EQ(Run(u"KWTimerEvent 7").text, u"");
}

TEST_F(Timers, RepeatingTimerFiresEveryIntervalUntilStopped) {
    // /Repeat fires once per interval, so 1500 ms gives three calls. While the timer is disabled
    // no calls come. After "/ENABLE", in any case, 1000 ms add two more, and /stop removes the
    // timer.
    Run(u"KWTimerEvent /Repeat,7,500,KWProbe tick");
    clock->Advance(1500);
    EXPECT_EQ(Probes().size(), 3u);
    EXPECT_EQ(Run(u"KWTimerEvent 7").text, u"Enabled,500,KWProbe tick,repeat");
    Run(u"KWTimerEvent 7,/disable");
    EXPECT_EQ(Run(u"KWTimerEvent 7").text, u"Disabled,500,KWProbe tick,repeat");
    clock->Advance(2000);
    EXPECT_EQ(Probes().size(), 3u);
    Run(u"KWTimerEvent 7,/ENABLE");
    clock->Advance(1000);
    EXPECT_EQ(Probes().size(), 5u);
    Run(u"KWTimerEvent 7,/stop");
    clock->Advance(5000);
    EXPECT_EQ(Probes().size(), 5u);
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"");
}

// A second request for id 3 from the same requester keeps the first command. Another socket may
// still use id 3, and each requester's query sees its own timer. Both id 0 timers are kept, and
// all four fire at 100 ms in the order they were made.
TEST_F(Timers, IdsBelongToTheirRequesterAndIdZeroIsNeverUnique) {
    CRecorderSock other(u"Other");
    Run(u"KWTimerEvent 3,100,KWProbe first");
    Run(u"KWTimerEvent 3,100,KWProbe again"); // taken by the same requester
    EXPECT_EQ(SendForResult(&other, u"KWTimerEvent", u"3,100,KWProbe other", nullptr), 0);
    Run(u"KWTimerEvent 0,100,KWProbe zero");
    Run(u"KWTimerEvent 0,100,KWProbe zero");
    CKWStr mine, theirs;
    SendForResult(recorder.get(), u"KWTimerEvent", u"3", &mine);
    SendForResult(&other, u"KWTimerEvent", u"3", &theirs);
    EXPECT_EQ(mine.Text(), u"Enabled,100,KWProbe first");
    EXPECT_EQ(theirs.Text(), u"Enabled,100,KWProbe other");
    clock->Advance(100);
    EXPECT_EQ(Probes(), (Args{u"first", u"other", u"zero", u"zero"}));
}

TEST_F(Timers, CommandLineKeepsItsCommasQuotesAndProjectId) {
    // Project id 9, sent with the request, is carried along on the command the timer sends.
    SendForResult(recorder.get(), u"KWTimerEvent", u"3,100,KWProbe a, \"b,c\" ,d", nullptr, 9);
    clock->Advance(100);
    ASSERT_EQ(Probes(), (Args{u"a, \"b,c\" ,d"}));
    EXPECT_EQ(recorder->records.back().projectId, 9);

    // The timed command can be any bus command, here one that writes the app's Lang value.
    Run(u"KWTimerEvent 4,100,KWDB /VALUE,\\DB_APP,Lang,Jpn");
    clock->Advance(100);
    EXPECT_EQ(App(u"Lang").Text(), u"Jpn");
}

TEST_F(Timers, MalformedNumbersAndEmptyCommandsCreateNothing) {
    // A non-numeric or negative interval, an empty command, a bare "0x", an unknown switch and a
    // stop of an unknown id all create nothing, yet each still answers 0.
    for (const char16_t* line :
         {u"KWTimerEvent 1,abc,KWProbe x", u"KWTimerEvent 1,-5,KWProbe x", u"KWTimerEvent 1,100,",
          u"KWTimerEvent 1,0x,KWProbe x", u"KWTimerEvent 5,/bogus", u"KWTimerEvent 99,/stop"})
        EXPECT_EQ(Run(line).code, 0) << std::string(line, line + 20);
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"");
    Run(u"KWTimerEvent x,0x10,KWProbe odd id"); // a malformed id counts as -1
    // "0x10" is read as hexadecimal, giving an interval of 16 ms.
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"-1,Enabled,16,KWProbe odd id\n");
}

TEST_F(Timers, BreakStopsTheNestedPumpsAndTheNextPumpRunsNormally) {
    // KWNested pumps from inside a timer's command, and the break timer then runs in that inner
    // pump. Both pumps return, "KWProbe later" stays pending, and the outermost pump clears the
    // break. A later KWProcessMessage therefore pumps normally and runs it.
    ASSERT_TRUE(recorder->Serve(u"KWNested"));
    recorder->OnRequest(u"KWNested", [&](const char16_t*, CKWStr&) {
        pump.Pump(); // a command that pumps while it works
        return 0;
    });
    Run(u"KWTimerEvent 1,100,KWNested");
    Run(u"KWTimerEvent 2,100,KWProcessMessage /Break");
    Run(u"KWTimerEvent 3,100,KWProbe later");
    clock->MoveClock(100);
    pump.Pump(); // runs KWNested, whose pump runs the break: both pumps stop
    EXPECT_TRUE(Probes().empty());
    EXPECT_FALSE(pump.BreakRequested()); // cleared by the outermost pump
    EXPECT_EQ(pump.Depth(), 0);
    EXPECT_EQ(Run(u"KWProcessMessage").code, 0);
    EXPECT_EQ(Probes(), (Args{u"later"}));
}

// Globals let a plain function pointer report how often it was called and with what argument.
int g_calls = 0, g_lastArgument = 0;
void CountCall(int32_t argument) {
    ++g_calls;
    g_lastArgument = argument;
}

TEST_F(Timers, CallbackTimersCallTheirFunctionOnce) {
    const auto add = db.Callback<KWAddTimerEventProc>(u"KWAddTimerEvent");
    const auto remove = db.Callback<KWDeleteTimerEventProc>(u"KWDeleteTimerEvent");
    ASSERT_NE(add, nullptr);
    ASSERT_NE(remove, nullptr);
    // The last argument, 42, is handed back to the function when the timer fires.
    const int32_t first = add(&CountCall, 50, 42);
    EXPECT_GE(first, 2); // the counter is increased before each use, from 1
    const int32_t second = add(&CountCall, 50, 43);
    // Removing the second timer before it is due leaves exactly one call, made with 42.
    remove(second);
    clock->Advance(1000);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastArgument, 42);
}

// After Detach, neither the repeating timer nor the Esc event fires, and both listings answer
// empty.
TEST_F(Timers, DetachStopsEveryTimerAndEvent) {
    Run(u"KWTimerEvent /Repeat,1,100,KWProbe x");
    Run(u"KWEscKeyDownEvent 1,KWProbe");
    host->Detach();
    clock->Advance(1000);
    pump.EscPressed();
    EXPECT_TRUE(Probes().empty());
    EXPECT_EQ(Run(u"KWTimerEvent").text, u"");
    EXPECT_EQ(Run(u"KWEscKeyDownEvent").text, u"");
}

TEST_F(Timers, EscKeyEventsSendTheirCommandWithParamAndId) {
    // An Esc event sends its command with the param and the id joined by a comma, or with the id
    // alone when there is no param. A repeated id keeps the first registration. Disabled events
    // are skipped and stopped ones are removed, so the third press reaches only 5.
    Run(u"KWEscKeyDownEvent 5,KWProbe,x");
    Run(u"KWEscKeyDownEvent 6,KWProbe");
    Run(u"KWEscKeyDownEvent 6,KWProbe,again"); // taken
    EXPECT_EQ(Run(u"KWEscKeyDownEvent").text, u"5,Enabled,KWProbe\n6,Enabled,KWProbe\n");
    pump.EscPressed();
    EXPECT_EQ(Probes(), (Args{u"x,5", u"6"}));
    Run(u"KWEscKeyDownEvent 5,/disable");
    EXPECT_EQ(Run(u"KWEscKeyDownEvent 5").text, u"Disabled,KWProbe");
    pump.EscPressed();
    EXPECT_EQ(Probes().size(), 3u);
    Run(u"KWEscKeyDownEvent 6,/stop");
    Run(u"KWEscKeyDownEvent 5,/enable");
    pump.EscPressed();
    EXPECT_EQ(Probes(), (Args{u"x,5", u"6", u"6", u"x,5"}));
}

TEST_F(Timers, EscCheckSeesAnEscPressedWhileItPumps) {
    EXPECT_EQ(Run(u"KWProcessMessage /EscCheck").text, u"false");
    // The posted key press waits in the loop until /EscCheck pumps it.
    clock->PostTask([&] { pump.EscPressed(); }); // the key press waits in the loop
    const KWRunResult check = Run(u"KWProcessMessage /escCheck");
    // The check answers "true" with code 1, whatever the switch's case. The flag is used up, so
    // the next check answers false.
    EXPECT_EQ(check.text, u"true");
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(Run(u"KWProcessMessage /EscCheck").text, u"false");
}

TEST_F(Timers, PostedRequestsRunOnTheNextTurnOfTheLoop) {
    // Post answers 0 at once, but the request is delivered only when the loop turns, even with no
    // time passing.
    EXPECT_EQ(Post(recorder.get(), u"KWProbe", u"posted"), 0);
    EXPECT_TRUE(Probes().empty());
    clock->Advance(0);
    EXPECT_EQ(Probes(), (Args{u"posted"}));
}

// Runs one timer on a real Qt loop. It waits in steps of up to 100 ms, for at most ten seconds,
// until the 50 ms timer's probe arrives.
TEST(QtTimers, TimerFiresOnQtsEventLoop) {
    int argc = 1;
    char name[] = "timer_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    CMainSock host;
    host.Attach();
    CRecorderSock probe(u"Probe");
    ASSERT_TRUE(probe.Serve(u"KWProbe"));
    ASSERT_EQ(Send(&probe, u"KWTimerEvent", u"1,50,KWProbe fired"), 0);
    QElapsedTimer waited;
    waited.start();
    while (probe.records.empty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    ASSERT_EQ(probe.records.size(), 1u);
    EXPECT_EQ(probe.records[0].arguments, u"fired");
}

} // namespace
