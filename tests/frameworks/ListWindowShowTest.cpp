// Showing and hiding a list window: Init with "init", the memory windows' menu entries, the step mode of
// the disassembly window, and timers that run only while the target runs, stop on "false" (any case)
// and keep running on an empty result.
#include "support/HostFixture.h"
#include "support/ManualEventLoop.h"

#include "TestWindowDefinition.h"
#include "frameworks/StaticListControl.h"
#include "host/TimerCallbacks.h"
#include "services/KWEventLoop.h"
#include "services/KWScriptEngine.h"

namespace {

class ListWindowShow : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWAddCmdLog", u"KWMainMenu", u"KWGETBIOSSTATUS", u"KWSTEPMODE", u"KWTestHide"};
    }
    void SetUp() override {
        clock = InstallManualEventLoop();
        HostFixture::SetUp();
        RegisterTimerCallbacks();
        ASSERT_TRUE(CKWScriptEngine::Instance().Load());
        recorder->Answer(u"KWGETBIOSSTATUS", 1, u"RUN");
    }
    void TearDown() override {
        control.reset();
        CKWScriptEngine::Instance().Unload();
        HostFixture::TearDown();
        SetKWEventLoop(nullptr);
    }
    // A window named name with Init and one timer (id 1, 100 ms) whose script counts its runs and
    // answers $answer, unless another script is given.
    void Make(const char16_t* name, const char16_t* timerScript = u"$ticks = $ticks + 1\nreturn $answer") {
        const KWTestWindowDefinition definition(name);
        definition.Table(u"ListViewTable", {{u"Init", u"$inits = $inits . $param . \";\""}});
        definition.Row(definition.Table(u"TimerTable"), {{u"ID", u"1"}, {u"Interval", u"100"}, {u"Script", timerScript}});
        control = std::make_unique<CStaticListControl>(CKWStr(name), kwguidef::FindWindow(name));
    }
    std::vector<std::u16string> Sent(const char16_t* command) {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            if (record.command == command)
                lines.push_back(record.arguments);
        return lines;
    }
    CKWStr Var(const char16_t* name) const { return control->Scope().GetVar(name); }

    CManualEventLoop* clock = nullptr;
    std::unique_ptr<CStaticListControl> control;
};

TEST_F(ListWindowShow, TimersRunWhileShownAndStopOnFalse) {
    Make(u"WatchWin");
    control->Shown(true);
    EXPECT_EQ(Var(u"$inits").Text(), u"init;");
    EXPECT_TRUE(control->Timers().Running(1));
    clock->Advance(100);
    clock->Advance(100);
    EXPECT_EQ(Var(u"$ticks").Text(), u"2"); // an empty result keeps it running
    control->Scope().SetVar(u"$answer", u"FALSE");
    clock->Advance(100);
    EXPECT_FALSE(control->Timers().Running(1));
    clock->Advance(1000);
    EXPECT_EQ(Var(u"$ticks").Text(), u"3");

    control->Shown(true); // shown again while the target runs: the timer starts again
    EXPECT_TRUE(control->Timers().Running(1));
    control->Shown(false);
    EXPECT_FALSE(control->Timers().Running(1));
}

TEST_F(ListWindowShow, NoDebuggerStartsNoTimer) {
    recorder->Answer(u"KWGETBIOSSTATUS", -1, u"");
    Make(u"WatchWin");
    control->Shown(true);
    EXPECT_FALSE(control->Timers().Running(1));
}

// A timer whose script hides its own window stays stopped, whatever the script answers.
TEST_F(ListWindowShow, ATimerThatHidesItsWindowStaysStopped) {
    Make(u"WatchWin", u"$ticks = $ticks + 1\n$Command(\"KWTestHide\")");
    recorder->OnRequest(u"KWTestHide", [this](const char16_t*, CKWStr&) {
        control->Shown(false);
        return 0;
    });
    control->Shown(true);
    clock->Advance(100);
    clock->Advance(1000);
    EXPECT_EQ(Var(u"$ticks").Text(), u"1");
    EXPECT_FALSE(control->Timers().Running(1));
}

// A timer that fires after its window is gone does nothing.
TEST_F(ListWindowShow, ATimerOfAWindowThatIsGoneStaysStopped) {
    Make(u"WatchWin");
    control->Shown(true);
    control.reset();
    clock->Advance(500); // nothing runs, nothing fails
    SUCCEED();
}

TEST_F(ListWindowShow, MemoryWindowsAddAndRemoveTheirMenuEntry) {
    Make(u"MemWin1");
    control->Shown(true);
    control->Shown(false);
    control->Shown(true);
    EXPECT_EQ(Sent(u"KWMainMenu"), (std::vector<std::u16string>{u"/addlast,ViewWinMemCre,MemWin1,MemWin1,\"KWGui /ShowView,MemWin1\"",
                                                                 u"/delete,MemWin1",
                                                                 u"/addlast,ViewWinMemCre,MemWin1,MemWin1,\"KWGui /ShowView,MemWin1\""}));
    control.reset();
    Make(u"DisasmWin");
    control->Shown(false); // never shown: nothing to take back
    EXPECT_TRUE(Sent(u"KWSTEPMODE").empty());
    control->Shown(true);
    control->Shown(false);
    EXPECT_EQ(Sent(u"KWSTEPMODE"), std::vector<std::u16string>{u"SRC"});
}

} // namespace
