// Run control through the bus on the real qemu and gdb-multiarch: the notifications' order and the
// phases, refusals that leave the session usable, a lost target, and the end of threads.
#include "TargetFixture.h"

#include "services/KWMessagePump.h"

#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

namespace targettest {
namespace {

using TargetRun = TargetFixture;

TEST_F(TargetRun, ASessionTellsEachStepInOrderAndEndsInDesign) {
    ASSERT_EQ(Connect(elf).code, 0);
    EXPECT_EQ(App(u"CurPhase").Text(), u"Debug");
    const std::u16string program = Utf8ToUtf16(elf);
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyPreChangeMode DEBUG", u"KWNotifyPreLoadObject " + program, u"KWNotifyLoadObject " + program,
                                u"KWNotifyPostLoadObject " + program, u"KWNotifyChangePhase Debug", u"KWNotifyChangeMode debug"}));
    EXPECT_EQ(Run(u"KWGETBIOSSTATUS /DebugMode").text, u"DEBUG");
    const std::string versions = Utf16ToUtf8(Run(u"KWGETBIOSVER").text);
    EXPECT_TRUE(versions.starts_with("gdb-multiarch,qemu-system-arm,mps2-an385,GNU gdb")) << versions;
    const std::size_t emulator = versions.rfind(',');
    EXPECT_TRUE(emulator + 1 < versions.size() && std::isdigit(static_cast<unsigned char>(versions[emulator + 1]))) << versions; // qemu's "7.2..."

    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyPreTargetRun /go", u"KWNotifyTargetRun", u"KWNotifyTargetStop Temporary break",
                                u"KWNotifyPostTargetStop"}));

    const Lines step{u"KWNotifyPreTargetRun /step", u"KWNotifyTargetRun", u"KWNotifyTargetStop Step break", u"KWNotifyPostTargetStop"};
    for (const char16_t* line : {u"KWTARGETCTRL /StepIn", u"KWTARGETCTRL /StepOver", u"KWTARGETCTRL /StepOut"}) {
        const KWRunResult stepped = Run(line);
        EXPECT_EQ(stepped.code, 0) << Utf16ToUtf8(line);
        EXPECT_EQ(stepped.text, u"Step break") << Utf16ToUtf8(line);
        EXPECT_EQ(Notices(), step) << Utf16ToUtf8(line);
    }

    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    EXPECT_EQ(Run(u"KWGETBIOSSTATUS /RUN").code, 1);
    const KWRunResult stopped = Run(u"KWTARGETCTRL /Stop");
    EXPECT_EQ(stopped.code, 0);
    EXPECT_EQ(stopped.text, u"Break by user");
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyPreTargetRun /go", u"KWNotifyTargetRun", u"KWNotifyTargetStop Break by user",
                                u"KWNotifyPostTargetStop"}));

    EXPECT_EQ(Run(u"KWTARGETCTRL /Reset").code, 0);
    const KWRunResult reloaded = Run(u"KWTARGETCTRL /Load");
    EXPECT_EQ(reloaded.code, 0) << Utf16ToUtf8(reloaded.text);
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyPreTargetReset", u"KWNotifyTargetReset", u"KWNotifyPreLoadObject " + program,
                                u"KWNotifyLoadObject " + program, u"KWNotifyPostLoadObject " + program}));

    const auto [qemu, gdb] = Pids();
    ASSERT_GT(qemu, 0);
    ASSERT_GT(gdb, 0);
    // qemu reaches nothing but its GDB stub on a socket in the private folder: no network card, no monitor.
    std::string arguments;
    std::getline(std::ifstream("/proc/" + std::to_string(qemu) + "/cmdline"), arguments, '\x01');
    std::replace(arguments.begin(), arguments.end(), '\0', ' ');
    for (const char* expected : {" -gdb chardev:gdb0 ", " -nic none ", " -monitor none "})
        EXPECT_NE(arguments.find(expected), std::string::npos) << arguments;
    EXPECT_EQ(arguments.find("tcp"), std::string::npos) << arguments;
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_EQ(Sent(u"KWStatusBar"), Lines{u"target,Disconnected"});
    EXPECT_EQ(Notices(), (Lines{u"KWNotifyPreChangeMode DESIGN", u"KWNotifyChangePhase Design", u"KWNotifyChangeMode design"}));
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
}

// Each refusal answers -10 with a message, tells nothing, and leaves the session as it was.
TEST_F(TargetRun, RefusalsTellNothingAndKeepTheSession) {
    for (const char16_t* line : {u"KWTARGETCTRL /Go", u"KWTARGETCTRL /StepIn", u"KWTARGETCTRL /Stop", u"KWTARGETCTRL /Reset",
                                 u"KWTARGETCTRL /Wait,10", u"KWTARGETCTRL /Load", u"G main"}) {
        const KWRunResult answer = Run(line);
        EXPECT_EQ(answer.code, -10) << Utf16ToUtf8(line);
        EXPECT_EQ(answer.text, u"No target is connected.") << Utf16ToUtf8(line);
    }
    const KWRunResult missing = Connect(folder + "/none.elf");
    EXPECT_EQ(missing.code, -10);
    EXPECT_TRUE(missing.text.starts_with(u"The program to debug cannot be found:"));
    {
        const std::string path = std::getenv("PATH");
        setenv("PATH", "/nonexistent", 1);
        const KWRunResult noTools = Connect(elf);
        setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(noTools.code, -10);
        EXPECT_NE(noTools.text.find(u"(qemu-system-arm)"), std::u16string::npos) << Utf16ToUtf8(noTools.text);
    }
    EXPECT_EQ(Notices(), Lines{});
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");

    ConnectAtMain();
    const KWRunResult out = Run(u"KWTARGETCTRL /StepOut");
    EXPECT_EQ(out.code, -10);
    EXPECT_NE(out.text.find(u"outermost frame"), std::u16string::npos);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Go,no_such_function").code, -10);
    EXPECT_EQ(Notices(), Lines{});

    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    for (const char16_t* line : {u"KWTARGETCTRL /Go", u"KWTARGETCTRL /StepOver", u"KWTARGETCTRL /Reset"}) {
        const KWRunResult answer = Run(line);
        EXPECT_EQ(answer.code, -10) << Utf16ToUtf8(line);
        EXPECT_EQ(answer.text, u"The target is running.") << Utf16ToUtf8(line);
    }
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Break by user");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Reset").code, 0); // still usable
    EXPECT_EQ(Run(u"G add").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run(u"KWCloseTarget").code, 0);
}

// qemu, then gdb, ending mid-run: the reason, the Design half, a message, nothing left.
TEST_F(TargetRun, ALostTargetEndsCleanly) {
    for (const bool killQemu : {true, false}) {
        ConnectAtMain();
        ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
        const auto [qemu, gdb] = Pids();
        const std::string socket = GdbSocketOf(qemu);
        ASSERT_FALSE(socket.empty());
        ASSERT_EQ(::kill(killQemu ? qemu : gdb, SIGKILL), 0);
        ASSERT_TRUE(Within(5000, [this] { return Run(u"KWTARGETCTRL /Status").text == u"Disconnected" && App(u"CurPhase").Text() == u"Design"; }));
        const Lines log = Sent(u"KWAddCmdLog");
        const Lines notices = Notices();
        ASSERT_GE(notices.size(), 4u);
        EXPECT_EQ(Lines(notices.end() - 4, notices.end()), (Lines{u"KWNotifyTargetStop Target lost", u"KWNotifyPreChangeMode DESIGN",
                                                                  u"KWNotifyChangePhase Design", u"KWNotifyChangeMode design"}));
        EXPECT_TRUE(Within(2000, [&] { return Gone(qemu) && Gone(gdb); }));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(socket))) << socket; // a killed qemu leaves it
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(log.back().starts_with(u"Target lost: ")) << Utf16ToUtf8(log.back());
        EXPECT_NE(log.back().find(killQemu ? u"qemu" : u"gdb"), std::u16string::npos) << Utf16ToUtf8(log.back());
        recorder->records.clear();
    }
}

// The end of threads disconnects before it returns; KWCloseTarget leaves Design even with nothing connected.
TEST_F(TargetRun, TheEndOfThreadsAndCloseTargetLeaveDesign) {
    ConnectAtMain();
    const auto [qemu, gdb] = Pids();
    SendAsHost(u"KWNotifyCloseAllThread", u"");
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");

    SetApp(u"CurPhase", u"Debug");
    EXPECT_EQ(Run(u"KWCloseTarget").code, 0);
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");

    db.SetInt(db.Root(KWRoot::App), u"InhibitThread", 1);
    EXPECT_EQ(Connect(elf).code, -10);
    db.SetInt(db.Root(KWRoot::App), u"InhibitThread", 0);
}

// Esc pressed while /Wait waits (posted, so it comes inside the wait) ends the wait with its answer; the
// target runs on and the session stays usable.
TEST_F(TargetRun, EscEndsAWaitingRequest) {
    ConnectAtMain();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { CKWMessagePump::Instance().EscPressed(); }, Qt::QueuedConnection);
    // Were the Esc missed, the wait would last until its limit: then qemu goes, and the answer says so.
    const int qemu = Pids().first;
    QTimer missed;
    missed.setSingleShot(true);
    QObject::connect(&missed, &QTimer::timeout, [qemu] { ::kill(qemu, SIGKILL); });
    missed.start(30000);
    const KWRunResult waited = Run(u"KWTARGETCTRL /Wait");
    missed.stop();
    EXPECT_EQ(waited.code, 0);
    EXPECT_EQ(waited.text, u"running");
    EXPECT_TRUE(Run(u"KWTARGETCTRL /Status").text.starts_with(u"Running,"));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Break by user");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// Handlers run while a connect or a disconnect waits on GDB: another connect is then refused as busy and
// the session stays the first one; a close ends the session, and the connect gives up telling nothing more.
TEST_F(TargetRun, RequestsWhileTheSessionChanges) {
    std::vector<KWRunResult> nested;
    recorder->OnRequest(u"KWNotifyPreChangeMode", [&](const char16_t*, CKWStr&) {
        nested.push_back(Connect(elf));
        return 0;
    });
    ASSERT_EQ(Connect(elf).code, 0);
    const auto [qemu, gdb] = Pids();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Pids(), std::make_pair(qemu, gdb));
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
    ASSERT_EQ(nested.size(), 2u); // DEBUG, then DESIGN
    for (const KWRunResult& answer : nested) {
        EXPECT_EQ(answer.code, -10);
        EXPECT_TRUE(answer.text.starts_with(u"The debugger is busy")) << Utf16ToUtf8(answer.text);
    }
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
    recorder->OnRequest(u"KWNotifyPreChangeMode", nullptr);

    std::pair<int, int> closedPids;
    KWRunResult closed;
    recorder->OnRequest(u"KWNotifyPreLoadObject", [&](const char16_t*, CKWStr&) {
        closedPids = Pids();
        closed = Run(u"KWCloseTarget");
        return 0;
    });
    recorder->records.clear();
    const KWRunResult connect = Connect(elf);
    EXPECT_EQ(connect.code, -10);
    EXPECT_EQ(closed.code, 0);
    const Lines notices = Notices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.back(), u"KWNotifyChangeMode design");
    for (const std::u16string& notice : notices)
        EXPECT_TRUE(notice != u"KWNotifyChangeMode debug" && notice != u"KWNotifyChangePhase Debug" && !notice.starts_with(u"KWNotifyLoadObject"))
            << Utf16ToUtf8(notice);
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
    ASSERT_GT(closedPids.first, 0);
    EXPECT_TRUE(Gone(closedPids.first) && Gone(closedPids.second));
    recorder->OnRequest(u"KWNotifyPreLoadObject", nullptr);
}

// A stop or a disconnect asked while a form waits for a stop (a posted request inside /Wait, a handler of
// the step's run inside the step) is not refused: a stop interrupts and both answer with it; a disconnect
// ends the session and the waiting form answers that it was lost.
TEST_F(TargetRun, StopAndDisconnectGoThroughWhileAFormWaits) {
    struct Case {
        const char16_t* waiting;
        bool fromHandler; // else posted
        const char16_t* nested;
        int waitingCode;
        std::u16string waitingText;
        int nestedCode;
        std::u16string nestedText;
    };
    const Case cases[] = {
        {u"KWTARGETCTRL /Wait,20000", false, u"KWTARGETCTRL /Stop", 0, u"Break by user", 0, u"Break by user"},
        {u"KWTARGETCTRL /StepOver", true, u"KWTARGETCTRL /Stop", 0, u"Break by user", 0, u"Break by user"},
        {u"KWTARGETCTRL /Wait,20000", false, u"KWTARGETCTRL /Disconnect", -10, u"Target lost", 0, u""},
        {u"KWTARGETCTRL /StepOver", true, u"KWTARGETCTRL /Disconnect", -10, u"Target lost", 0, u""},
    };
    for (const Case& c : cases) {
        const std::string label = Utf16ToUtf8(c.waiting) + " / " + Utf16ToUtf8(c.nested);
        ConnectAtMain();
        const auto [qemu, gdb] = Pids();
        std::optional<KWRunResult> nested;
        const auto ask = [&] {
            if (!nested)
                nested = Run(c.nested);
        };
        if (c.fromHandler) {
            // Fault_Handler's endless loop: a step over its line never ends by itself.
            ASSERT_EQ(Run(u"KWCPUREG PC,Fault_Handler").code, 0);
            ASSERT_EQ(Run(u"KWTARGETCTRL /Go,Fault_Handler").code, 0);
            ASSERT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
            recorder->OnRequest(u"KWNotifyTargetRun", [&](const char16_t*, CKWStr&) {
                ask();
                return 0;
            });
        } else {
            ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
            QMetaObject::invokeMethod(QCoreApplication::instance(), ask, Qt::QueuedConnection);
        }
        const KWRunResult waited = Run(c.waiting);
        recorder->OnRequest(u"KWNotifyTargetRun", nullptr);
        ASSERT_TRUE(nested.has_value()) << label;
        EXPECT_EQ(nested->code, c.nestedCode) << label << ": " << Utf16ToUtf8(nested->text);
        EXPECT_EQ(nested->text, c.nestedText) << label;
        EXPECT_EQ(waited.code, c.waitingCode) << label << ": " << Utf16ToUtf8(waited.text);
        EXPECT_EQ(waited.text, c.waitingText) << label;
        if (c.waitingCode == 0) {
            EXPECT_TRUE(Run(u"KWTARGETCTRL /Status").text.starts_with(u"Stopped,")) << label;
            EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0) << label;
        } else {
            EXPECT_EQ(App(u"CurPhase").Text(), u"Design") << label;
        }
        EXPECT_TRUE(Gone(qemu) && Gone(gdb)) << label;
    }
}

// What a connect, a load or a reset did is told once the session is complete: a handler of those
// notices may run the target.
TEST_F(TargetRun, HandlersOfWhatWasDoneMayRunTheTarget) {
    struct Case {
        const char16_t* notice;
        const char16_t* argument; // the notice's arguments that start the handler; empty: any
        const char16_t* trigger;  // sent connected, or to connect
    };
    const Case cases[] = {
        {u"KWNotifyChangeMode", u"debug", nullptr},
        {u"KWNotifyPostLoadObject", u"", u"KWTARGETCTRL /Load"},
        {u"KWNotifyTargetReset", u"", u"KWTARGETCTRL /Reset"},
    };
    for (const Case& c : cases) {
        const std::string label = Utf16ToUtf8(c.notice);
        if (c.trigger)
            ASSERT_EQ(Connect(elf).code, 0) << label;
        std::optional<KWRunResult> go;
        recorder->OnRequest(c.notice, [&](const char16_t* arguments, CKWStr&) {
            if (!go && (*c.argument == 0 || std::u16string_view(arguments) == c.argument))
                go = Run(u"KWTARGETCTRL /Go,main");
            return 0;
        });
        const KWRunResult triggered = c.trigger ? Run(c.trigger) : Connect(elf);
        recorder->OnRequest(c.notice, nullptr);
        EXPECT_EQ(triggered.code, 0) << label << ": " << Utf16ToUtf8(triggered.text);
        ASSERT_TRUE(go.has_value()) << label;
        EXPECT_EQ(go->code, 0) << label << ": " << Utf16ToUtf8(go->text);
        EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break") << label;
        EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0) << label;
    }
}

// A /Go place not reached (the run stopped by the user) is forgotten: a later run passes it.
TEST_F(TargetRun, AnInterruptedGoForgetsItsPlace) {
    ConnectAtMain();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,Fault_Handler").code, 0); // never called
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Break by user");
    ASSERT_EQ(Run(u"KWCPUREG PC,Fault_Handler").code, 0);
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,1000").text, u"running");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Break by user");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// /Go's place is a name only when the program has it, else an address by KWCALC's rules.
TEST_F(TargetRun, GoPlacesFollowKwcalc) {
    ConnectAtMain();
    const std::u16string add = Run(u"KWCALC add").text;
    ASSERT_EQ(Run((u"KWTARGETCTRL /Go," + add + u" + 0").c_str()).code, 0) << Utf16ToUtf8(add);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run(u"KWCPUREG PC").text, add);
    // A0 is no name of the program: the address 0xA0, in the code, whose breakpoint is set.
    const KWRunResult a0 = Run(u"G A0");
    EXPECT_EQ(a0.code, 0) << Utf16ToUtf8(a0.text);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// A connect, a reset and a load leave the target stopped with no reason of an earlier stop.
TEST_F(TargetRun, NoStaleStopReason) {
    ConnectAtMain();
    for (const char16_t* line : {u"KWTARGETCTRL /Reset", u"KWTARGETCTRL /Load"}) {
        ASSERT_EQ(Run(line).code, 0) << Utf16ToUtf8(line);
        EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10").text, u"Stopped") << Utf16ToUtf8(line);
        EXPECT_EQ(Run(u"G main").code, 0);
        EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    }
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Break by user");
    ASSERT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
    ASSERT_EQ(Connect(elf).code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10").text, u"Stopped");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Stop").text, u"Stopped");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// The component removed while its telling of a run waits for the loop: the programs end and the loop
// runs on without it.
TEST_F(TargetRun, RemovedWithATellingPosted) {
    ConnectAtMain();
    const auto [qemu, gdb] = Pids();
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go").code, 0); // its "*running" posted a telling
    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWTarget.so").code, 0);
    QCoreApplication::processEvents(); // the posted telling's turn
    EXPECT_TRUE(Gone(qemu) && Gone(gdb));
}

// A stop's handler reads memory while the stop is told: its answer comes at once, the session goes on; a
// long answer arrives whole however the pipe cuts it.
TEST_F(TargetRun, HandlersReadAndLongAnswersArriveWhole) {
    ConnectAtMain();
    KWRunResult read;
    recorder->OnRequest(u"KWNotifyTargetStop", [&](const char16_t*, CKWStr&) {
        read = Run(u"KWMEMREAD 0x20000000,4,1");
        return 0;
    });
    ASSERT_EQ(Run(u"KWTARGETCTRL /Go,add").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(read.code, 0) << Utf16ToUtf8(read.text);
    EXPECT_EQ(read.text.size(), 8u) << Utf16ToUtf8(read.text);
    recorder->OnRequest(u"KWNotifyTargetStop", nullptr);
    const KWRunResult block = Run(u"KWMEMREAD 0x20000000,1,65536");
    EXPECT_EQ(block.code, 0);
    EXPECT_EQ(block.text.size(), 65536u * 3 - 1);
    EXPECT_TRUE(Run(u"KWTARGETCTRL /Status").text.starts_with(u"Stopped,"));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

// A file that is no program fails after "DEBUG" was told: the Design half follows, nothing is left.
TEST_F(TargetRun, AFailedConnectSendsTheDesignHalf) {
    const std::string notProgram = folder + "/not-a-program.elf";
    std::ofstream(notProgram) << "not a program";
    const KWRunResult connect = Connect(notProgram);
    EXPECT_EQ(connect.code, -10);
    const Lines notices = Notices();
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(notices.front(), u"KWNotifyPreChangeMode DEBUG");
    EXPECT_EQ(notices.back(), u"KWNotifyChangeMode design");
    EXPECT_EQ(App(u"CurPhase").Text(), u"Design");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
}

// GDB silent past its limit (a stand-in on PATH drops one request before it reaches gdb-multiarch): the
// session ends cleanly, with the reason in the command log and nothing left running.
TEST_F(TargetRun, SilentGdbEndsTheSession) {
    const std::string bin = folder + "/silent-bin";
    std::filesystem::create_directories(bin);
    const QString real = QStandardPaths::findExecutable("gdb-multiarch");
    ASSERT_FALSE(real.isEmpty());
    {
        std::ofstream script(bin + "/gdb-multiarch");
        script << "#!/bin/sh\ngrep --line-buffered -v -e '-gdb-version' | exec '" << real.toStdString() << "' \"$@\"\n";
    }
    std::filesystem::permissions(bin + "/gdb-multiarch", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin + ":" + path).c_str(), 1);
    setenv("KW_TARGET_ANSWER_LIMIT_MS", "2000", 1);
    const KWRunResult connected = Connect(elf);
    unsetenv("KW_TARGET_ANSWER_LIMIT_MS");
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(connected.code, 0) << Utf16ToUtf8(connected.text);
    const auto [qemu, gdb] = Pids();
    recorder->records.clear();
    Run(u"KWGETBIOSVER"); // asks "-gdb-version", which never arrives
    EXPECT_TRUE(Within(5000, [this] { return App(u"CurPhase").Text() == u"Design"; }));
    EXPECT_EQ(Run(u"KWTARGETCTRL /Status").text, u"Disconnected");
    const Lines log = Sent(u"KWAddCmdLog");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(u"did not answer"), std::u16string::npos) << Utf16ToUtf8(log.back());
    EXPECT_TRUE(Within(2000, [&] { return Gone(qemu) && Gone(gdb); }));
}

// A program in a folder with a blank and letters beyond ASCII.
TEST_F(TargetRun, AProgramInAFolderWithABlankAndAccents) {
    const std::string other = BuildTiny(folder + "/Prüfung ünd Tëst");
    ASSERT_FALSE(other.empty());
    ASSERT_EQ(Connect(other).code, 0);
    ASSERT_EQ(Run(u"G add").code, 0);
    EXPECT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
    EXPECT_EQ(Run(u"KWTARGETCTRL /Disconnect").code, 0);
}

} // namespace
} // namespace targettest
