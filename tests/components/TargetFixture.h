// The target component on the bus with a tiny Cortex-M program built for the test by arm-none-eabi-gcc:
// a few functions (main calls add, which calls twice), globals of several widths, RAM at 0x20000000,
// for qemu's mps2-an385. The host serves projects and the phases; a recorder takes the status bar and
// the command log and hears every target notification and KWNotifyChangePhase. The session runs on
// Qt's loop, as in the studio.
#pragma once

#include "project/ProjectsFixture.h"
#include "support/TinyBoard.h"

#include "core/KWFile.h"
#include "mainwnd/KWPerspectives.h"
#include "services/KWHostSock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>

namespace targettest {

using namespace projecttest;

inline const std::string kTinySource = std::string(R"(volatile int counter;
int total = 5;
struct point { int x; short y; } where = {1, 2};
unsigned char bytes[4] = {0x11, 0x22, 0x33, 0x44};

static int twice(int value) {
    return value * 2;
}

int add(int a, int b) {
    int sum = a + twice(b);
    return sum;
}

int main(void) {
    total = add(1, 2);
    for (;;)
        counter++;
}
)") + tinyboard::kStartup;

// The lines of main.c the tests stop at.
inline constexpr int kAddCallLine = 16; // total = add(1, 2);
inline constexpr int kSumLine = 11;     // int sum = a + twice(b);

// Builds the tiny program (or another source that brings its start-up) in folder (made when missing); its
// absolute name, empty when gcc failed.
inline std::string BuildTiny(const std::string& folder, const std::string& source = kTinySource) {
    std::string log;
    std::string elf = tinyboard::Build(folder, source, log);
    if (elf.empty())
        ADD_FAILURE() << log;
    return elf;
}

inline constexpr const char16_t* kTargetNotifications[] = {
    u"KWNotifyPreChangeMode",  u"KWNotifyChangeMode",     u"KWNotifyPreLoadObject", u"KWNotifyLoadObject",
    u"KWNotifyPostLoadObject", u"KWNotifyPreTargetRun",   u"KWNotifyTargetRun",     u"KWNotifyTargetStop",
    u"KWNotifyPostTargetStop", u"KWNotifyPreTargetReset", u"KWNotifyTargetReset",   u"KWNotifyChangePhase"};

class TargetFixture : public Projects {
protected:
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMakefile", u"KWBuildFunc", u"Build", u"KWSetMainTitle", u"KWMainMenu", u"KWPrjSrcFile", u"KWStatusBar", u"KWAddCmdLog"};
    }
    void SetUp() override {
        Projects::SetUp();
        application = std::make_unique<QCoreApplication>(argc, argv);
        SetKWEventLoop(nullptr); // Qt's loop, which the processes report to
        KWEventLoop().SetTimerHandler([this](int32_t timerId) { host->Timers().Fire(timerId); }); // the host's timers on it
        SetApp(u"PhaseList", u"Design,Debug");
        SetApp(u"CurPhase", u"Design");
        CKWPerspectives::Instance().SetPhaseChanged([](const CKWStr& phase) { SendAsHost(u"KWNotifyChangePhase", phase.c_str()); });
        ASSERT_EQ(Run(u"KWAddDLLComponent KWTarget.so").code, 0);
        for (const char16_t* notification : kTargetNotifications)
            ASSERT_TRUE(recorder->Subscribe(notification));
        elf = BuildTiny(folder + "/tiny");
        ASSERT_FALSE(elf.empty());
        recorder->records.clear();
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWTarget.so");
        CKWPerspectives::Instance().SetPhaseChanged(nullptr);
        Projects::TearDown();
        application.reset();
    }

    KWRunResult Connect(const std::string& program) { return Run((u"KWTARGETCTRL /Connect,\"" + Utf8ToUtf16(program) + u"\"").c_str()); }
    // Connected and stopped at main's first line, the notices so far forgotten.
    void ConnectAtMain() {
        ASSERT_EQ(Connect(elf).code, 0);
        ASSERT_EQ(Run(u"KWTARGETCTRL /Go,main").code, 0);
        ASSERT_EQ(Run(u"KWTARGETCTRL /Wait,10000").text, u"Temporary break");
        recorder->records.clear();
    }
    // The notices received, in order, as "<name> <arguments>"; forgotten after.
    Lines Notices() {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command.starts_with(u"KWNotify"))
                lines.push_back(record.command + (record.arguments.empty() ? u"" : u" " + record.arguments));
        recorder->records.clear();
        return lines;
    }
    using Projects::Answer; // the scripted prompt's answers
    // Runs the line; its answer text when it succeeded, else "(<code>) <text>".
    std::u16string Answer(const std::u16string& line) {
        const KWRunResult answer = Run(line.c_str());
        return answer.code == 0 ? answer.text : u"(" + Utf8ToUtf16(std::to_string(answer.code)) + u") " + answer.text;
    }
    // The memory's change notices so far (the test subscribes to KWNotifyChangeMem), waited for until
    // there are count of them or 2 s have passed.
    Lines MemoryNotices(std::size_t count) {
        Within(2000, [&] { return Sent(u"KWNotifyChangeMem").size() >= count; });
        return Sent(u"KWNotifyChangeMem");
    }
    // The texts sent to a recorded command.
    Lines Sent(const std::u16string& command) const {
        Lines lines;
        for (const auto& record : recorder->records)
            if (record.command == command)
                lines.push_back(record.arguments);
        return lines;
    }
    // The session's pids from /Status ("<state>,<board>,<qemu>,<gdb>"); both 0 when disconnected.
    std::pair<int, int> Pids() {
        const std::string status = Utf16ToUtf8(Run(u"KWTARGETCTRL /Status").text);
        int qemu = 0, gdb = 0;
        if (const std::size_t comma = status.find(',', status.find(',') + 1); comma != std::string::npos)
            std::sscanf(status.c_str() + comma + 1, "%d,%d", &qemu, &gdb);
        return {qemu, gdb};
    }
    static bool Gone(int pid) { return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH); }
    // The socket qemu's GDB stub listens on, from qemu's "-chardev socket,...,path=<file>,..."; empty
    // when qemu has no such argument.
    static std::string GdbSocketOf(int qemu) {
        std::ifstream file("/proc/" + std::to_string(qemu) + "/cmdline");
        for (std::string argument; std::getline(file, argument, '\0');) {
            if (!argument.starts_with("socket,"))
                continue;
            const std::size_t start = argument.find(",path=");
            const std::size_t end = argument.find(",server=");
            if (start != std::string::npos && end != std::string::npos && end > start)
                return argument.substr(start + 6, end - start - 6);
        }
        return {};
    }
    // Lets the loop run until done or the limit; whether done.
    static bool Within(int ms, const std::function<bool()>& done) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::string elf;

private:
    int argc = 1;
    char name[13] = "target_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
};

// The MI log of the sessions connected while it lives (KW_TARGET_MI_LOG names the file): every line the
// component sends to GDB.
class CMiLog {
public:
    explicit CMiLog(std::string file) : m_file(std::move(file)) { ::setenv("KW_TARGET_MI_LOG", m_file.c_str(), 1); }
    ~CMiLog() { ::unsetenv("KW_TARGET_MI_LOG"); }
    CMiLog(const CMiLog&) = delete;
    CMiLog& operator=(const CMiLog&) = delete;

    const std::string& File() const { return m_file; }
    // The lines logged since the last call that hold text (every line for an empty text), each as sent;
    // the log emptied.
    std::vector<std::string> Take(std::string_view text = {}) {
        std::ifstream file(m_file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            if (line.find(text) != std::string::npos)
                lines.push_back(line);
        std::ofstream(m_file, std::ios::trunc);
        return lines;
    }

private:
    std::string m_file;
};

} // namespace targettest
