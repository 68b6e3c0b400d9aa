// The failure log without a failure: records written by the handler's writer and read back, blocks made
// from records, the next start's finishing of a record folder, and what the user is told.
#include "support/HostFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWFile.h"
#include "host/KWFailureBlock.h"
#include "host/KWFailureContext.h"
#include "host/KWFailureQuestion.h"
#include "host/KWFailureRecord.h"
#include "host/KWFailureRecordWriter.h"
#include "host/KWFailureReport.h"
#include "host/KWFailureResolver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace kwfailure;

namespace {

// A function of this program whose address a record can carry.
__attribute__((noinline)) int KnownFunction(int value) { // known line
    return value * 3 + 1;
}

// The line of this file that carries the marker comment.
int LineOf(const std::string& marker) {
    // Not __FILE__: the compiler may be given the source by a path relative to the build folder.
    std::ifstream source(KW_FAILURE_LOG_TEST_SOURCE);
    std::string line;
    for (int number = 1; std::getline(source, line); ++number)
        if (line.find("// " + marker) != std::string::npos && line.find("LineOf") == std::string::npos)
            return number;
    return 0;
}

std::string ReadText(const fs::path& path) {
    std::string text;
    ReadWholeFile(path.string(), text);
    return text;
}

// A record as the handler writes it, with the given failing instruction; the process's own map.
KWFailureRecord WriteAndRead(const fs::path& file, uint64_t pc, const char* recovery = nullptr) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    siginfo_t info{};
    info.si_signo = SIGSEGV;
    info.si_code = SEGV_MAPERR;
    WriteRecord(fd, info, pc); // writes the record
    if (recovery != nullptr)
        WriteRecoveryLine(fd, recovery);
    close(fd);
    KWFailureRecord record;
    EXPECT_TRUE(ParseFailureRecord(ReadText(file), record));
    return record;
}

class FailureLog : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    void TearDown() override {
        SetKWPrompt(nullptr);
        HostFixture::TearDown();
    }
    std::shared_ptr<CScriptedPrompt::Script> UseScriptedPrompt() {
        auto prompt = std::make_unique<CScriptedPrompt>();
        auto script = prompt->script;
        SetKWPrompt(std::move(prompt));
        return script;
    }
};

} // namespace

TEST_F(FailureLog, TheHandlersWriterRecordsWhatTheNextStartReads) {
    SetContext("/groups/g/Error\\Log.log", "/p/Demo\nx.kwp5", "/bin/kwstudio");
    const KWFailureRecord record =
        WriteAndRead(home / "one.rec", reinterpret_cast<uint64_t>(&KnownFunction), "/p/main.c.recovered");
    EXPECT_EQ(record.signal, SIGSEGV);
    EXPECT_EQ(record.code, SEGV_MAPERR);
    EXPECT_EQ(record.pc, reinterpret_cast<uint64_t>(&KnownFunction));
    EXPECT_NEAR(double(record.time), double(std::time(nullptr)), 5.0);
    EXPECT_EQ(record.log, "/groups/g/Error\\Log.log");
    EXPECT_EQ(record.project, "/p/Demo\nx.kwp5");
    EXPECT_EQ(record.program, "/bin/kwstudio");
    EXPECT_EQ(record.cwd, fs::current_path().string());
    EXPECT_EQ(record.recoveries, std::vector<std::string>{"/p/main.c.recovered"});
    // The writer was not called from a handler: the failing instruction leads the frames it found.
    ASSERT_GE(record.frames.size(), 2u);
    EXPECT_EQ(record.frames.front(), record.pc);
    // The module of the instruction is this program, stamped as it is on disk.
    const KWMappedModule* module = record.ModuleAt(record.pc);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fs::path(module->path), fs::read_symlink("/proc/self/exe"));
    EXPECT_TRUE(ModuleUnchanged(*module));
}

TEST_F(FailureLog, FramesResolveToFunctionModuleSourceAndLine) {
    const KWFailureRecord record = WriteAndRead(home / "one.rec", reinterpret_cast<uint64_t>(&KnownFunction));
    const std::vector<KWResolvedFrame> frames = ResolveFrames(record);
    ASSERT_EQ(frames.size(), record.frames.size());
    EXPECT_EQ(ReadableFunctionName(frames[0].symbol), "(anonymous namespace)::KnownFunction");
    EXPECT_EQ(fs::path(frames[0].modulePath).filename(), "host_tests");
    EXPECT_EQ(fs::path(frames[0].sourcePath).filename(), "FailureLogTest.cpp");
    EXPECT_EQ(frames[0].line, LineOf("known line"));
    // Return addresses name the line of the call: the writer was called by WriteAndRead.
    const auto caller = std::find_if(frames.begin(), frames.end(), [](const KWResolvedFrame& frame) {
        return ReadableFunctionName(frame.symbol) == "(anonymous namespace)::WriteAndRead";
    });
    ASSERT_NE(caller, frames.end());
    EXPECT_EQ(caller->line, LineOf("writes the record"));
}

TEST_F(FailureLog, BlocksFollowTheLogsTable) {
    KWFailureRecord record;
    record.time = 86400 + 3723; // 1970-01-02 01:02:03 UTC
    record.signal = SIGSEGV;
    record.code = SEGV_MAPERR;
    record.pc = 0x1234;
    const std::vector<KWResolvedFrame> frames = {
        {"_ZN2ns4Type3RunEi", "/opt/kw/Bin/Lib.so", "/src/lib/Type.cpp", 42},
        {"", "/opt/kw/Bin/Lib.so", "", 0},
        {"", "", "", 0},
    };
    EXPECT_EQ(FormatFailureBlock(record, frames), "A error occurred at 1970/01/02 01:02:03\n"
                                                  "ErrorCode:0000000B SIGSEGV/SEGV_MAPERR\n"
                                                  "Address:00001234\n"
                                                  "CallStack:\n"
                                                  "ns::Type::Run():[Lib.so] (Type.cpp:42)\n"
                                                  "N/A():[Lib.so] (N/A:N/A)\n"
                                                  "N/A():[N/A] (N/A:N/A)\n" +
                                                      std::string(70, '-') + "\n\n");
}

TEST_F(FailureLog, CodesAddressesAndFieldsOfABlock) {
    const struct {
        int signal, code;
        uint64_t pc;
        const char* codeLine;
        const char* addressLine;
    } kCases[] = {
        {SIGSEGV, SEGV_ACCERR, 0x7F0012345678, "ErrorCode:0000000B SIGSEGV/SEGV_ACCERR", "Address:7F0012345678"},
        {SIGABRT, SI_TKILL, 0xABCDEF12, "ErrorCode:00000006 SIGABRT/SI_TKILL", "Address:ABCDEF12"},
        {SIGBUS, BUS_ADRERR, 0, "ErrorCode:00000007 SIGBUS/BUS_ADRERR", "Address:00000000"},
        {SIGFPE, FPE_INTDIV, 0x10, "ErrorCode:00000008 SIGFPE/FPE_INTDIV", "Address:00000010"},
        {SIGILL, ILL_ILLOPN, 0x10, "ErrorCode:00000004 SIGILL/ILL_ILLOPN", "Address:00000010"},
        {SIGSEGV, SI_KERNEL, 0x10, "ErrorCode:0000000B SIGSEGV/SI_KERNEL", "Address:00000010"},
        {SIGSEGV, 99, 0x10, "ErrorCode:0000000B SIGSEGV/99", "Address:00000010"},
    };
    for (const auto& c : kCases) {
        KWFailureRecord record;
        record.signal = c.signal;
        record.code = c.code;
        record.pc = c.pc;
        const std::string block = FormatFailureBlock(record, {});
        EXPECT_NE(block.find(std::string("\n") + c.codeLine + "\n" + c.addressLine + "\n"), std::string::npos) << block;
    }
    // Each field of a frame is cut at 1023 bytes, never inside a character; paths are not.
    const std::string longName(2000, 'f');
    const std::string wide = std::string(1022, 'a') + "\xC3\xA9" + "tail"; // "é" would end at byte 1024
    KWFailureRecord record;
    const std::string block = FormatFailureBlock(record, {{longName, "/m/" + longName, "/s/" + wide, 7}});
    EXPECT_NE(block.find("\n" + std::string(1023, 'f') + "():[" + std::string(1023, 'f') + "] (" + std::string(1022, 'a') + ":7)\n"),
              std::string::npos);
}

TEST_F(FailureLog, FunctionNamesAreWrittenWithoutParameters) {
    const std::pair<const char*, const char*> kNames[] = {
        {"_ZN2ns4Type3RunEi", "ns::Type::Run"},
        {"_ZNK1A1fEv", "A::f"},
        {"_ZN12_GLOBAL__N_110FailBySegvEv", "(anonymous namespace)::FailBySegv"},
        {"_ZN1AclEi", "A::operator()"},
        {"_Z3fooPFviE", "foo"}, // a function pointer among the parameters
        {"_Z3fooi.cold", "foo"},
        {"main", "main"},
        {"_Znotmangled", "_Znotmangled"},
    };
    for (const auto& [symbol, name] : kNames)
        EXPECT_EQ(ReadableFunctionName(symbol), name) << symbol;
}

// Oldest first, each record removed once its block is written; a log that cannot be written is
// replaced by the user's own; what is no record goes.
TEST_F(FailureLog, TheNextStartFinishesEachRecordInOrder) {
    const fs::path records = home / "failures";
    const fs::path user = home / "user";
    const fs::path locked = home / "locked";
    fs::create_directories(records);
    fs::create_directories(user);
    fs::create_directories(locked / "ErrorLog.log"); // a folder in its place: nobody writes it, root neither
    const auto write = [&](const char* name, const std::string& text) { std::ofstream(records / name) << text; };
    write("failure-000000000002-000000000-0000000001.rec",
          "KWFailure 1\ntime 2\nsignal 8 1\npc 10\nlog " + (home / "group" / "ErrorLog.log").string() + "\nproject /p/B.kwp5\n");
    write("failure-000000000001-000000000-0000000001.rec",
          "KWFailure 1\ntime 1\nsignal 11 1\npc 10\nlog " + (home / "group" / "ErrorLog.log").string() +
              "\nproject /p/A.kwp5\nrecovery /p/a.c.recovered\n");
    write("failure-000000000003-000000000-0000000001.rec",
          "KWFailure 1\ntime 3\nsignal 4 2\npc 10\nlog " + (locked / "ErrorLog.log").string() + "\n");
    write("failure-000000000004-000000000-0000000001.rec", ""); // the handler died before its first line
    write("failure-000000000000-000000000-0000000001.rec.finishing", "KWFailure 1\n");
    write("notes.txt", "kept");
    fs::create_directories(home / "group");

    const std::vector<KWFinishedFailure> finished = FinishRecords(records.string(), user.string() + "/");

    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished[0].project, "/p/A.kwp5");
    EXPECT_EQ(finished[0].recoveries, std::vector<std::string>{"/p/a.c.recovered"});
    EXPECT_EQ(finished[1].project, "/p/B.kwp5");
    EXPECT_EQ(finished[2].log, (user / "ErrorLog.log").string());
    const std::string group = ReadText(home / "group" / "ErrorLog.log");
    EXPECT_EQ(group.find("ErrorCode:0000000B"), group.find("ErrorCode:")); // SIGSEGV's block first
    EXPECT_NE(group.find("ErrorCode:00000008 SIGFPE/FPE_INTDIV"), std::string::npos);
    EXPECT_NE(ReadText(user / "ErrorLog.log").find("ErrorCode:00000004 SIGILL/ILL_ILLOPN"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(locked / "ErrorLog.log"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(records))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
}

// A block is appended whole, after what the log held, or not at all: a file that takes only part of it
// (here: a file size limit, as a full disk would) gives it back.
TEST_F(FailureLog, BlocksAreAppendedWholeOrNotAtAll) {
    const fs::path log = home / "ErrorLog.log";
    std::ofstream(log) << "earlier\n";
    EXPECT_TRUE(AppendBlock(log.string(), "block\n"));
    EXPECT_EQ(ReadText(log), "earlier\nblock\n");
    EXPECT_FALSE(AppendBlock((home / "missing" / "ErrorLog.log").string(), "block\n"));

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const rlimit small{14 + 5, before.rlim_max};
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool appended = AppendBlock(log.string(), "0123456789\n");
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(appended);
    EXPECT_EQ(ReadText(log), "earlier\nblock\n");
}

// A record is the work of a failed process and may be damaged or made to harm: it is refused beyond
// the frames and maps a process leaves, read only as far as its last whole line, and names a log only
// as an absolute "ErrorLog.log".
TEST_F(FailureLog, DamagedRecordsAreRefusedOrReadAsFarAsTheyAreWhole) {
    const std::string head = "KWFailure 1\n";
    const auto repeated = [](const std::string& line, std::size_t count) {
        std::string lines;
        for (std::size_t i = 0; i < count; ++i)
            lines += line;
        return lines;
    };
    const std::string mapLine = "map 0 0 -1 1000-2000 r-xp 00000000 00:00 0\n";
    const struct {
        const char* name;
        std::string text;
        bool read;
        const char* logPath;
        const char* project;
        std::size_t frames, maps;
    } kCases[] = {
        {"as many frames as the handler writes", head + repeated("frame 10\n", kMaxFrames), true, "", "", kMaxFrames, 0},
        {"one frame more", head + repeated("frame 10\n", kMaxFrames + 1), false, "", "", 0, 0},
        {"as many maps as allowed", head + repeated(mapLine, kMaxMaps), true, "", "", 0, kMaxMaps},
        {"one map more", head + repeated(mapLine, kMaxMaps + 1), false, "", "", 0, 0},
        {"last line cut", head + "log /g/ErrorLog.log\nproject /p/A.kw", true, "/g/ErrorLog.log", "", 0, 0},
        {"header cut", "KWFailure 1", false, "", "", 0, 0},
        {"another header", "KWFailure 2\nlog /g/ErrorLog.log\n", false, "", "", 0, 0},
        {"relative log", head + "cwd /w\nlog g/ErrorLog.log\n", true, "", "", 0, 0},
        {"log of another name", head + "log /home/u/.profile\nproject /p/A.kwp5\n", true, "", "/p/A.kwp5", 0, 0},
        {"log in a folder of that name", head + "log /g/ErrorLog.log/x\n", true, "", "", 0, 0},
        {"no log: the folder the studio was in", head + "cwd /w\n", true, "/w/ErrorLog.log", "", 0, 0},
        {"no log, relative folder", head + "cwd w\n", true, "", "", 0, 0},
        {"no log, no folder", head, true, "", "", 0, 0},
    };
    for (const auto& c : kCases) {
        KWFailureRecord record;
        EXPECT_EQ(ParseFailureRecord(c.text, record), c.read) << c.name;
        if (!c.read)
            continue;
        EXPECT_EQ(record.LogPath(), c.logPath) << c.name;
        EXPECT_EQ(record.project, c.project) << c.name;
        EXPECT_EQ(record.frames.size(), c.frames) << c.name;
        EXPECT_EQ(record.maps.size(), c.maps) << c.name;
    }

    // Maps out of order are found all the same; a gap between them holds no module.
    KWFailureRecord record;
    ASSERT_TRUE(ParseFailureRecord(head + "map 0 0 -1 3000-4000 r-xp 00000000 08:01 7 /b.so\n" +
                                       "map 0 0 -1 1000-2000 r-xp 00001000 08:01 9 /a.so\n",
                                   record));
    ASSERT_NE(record.ModuleAt(0x1fff), nullptr);
    EXPECT_EQ(record.ModuleAt(0x1fff)->path, "/a.so");
    EXPECT_EQ(record.ModuleAt(0x1fff)->inode, 9u);
    EXPECT_EQ(record.ModuleAt(0x2000), nullptr);
    EXPECT_EQ(record.ModuleAt(0x3000)->path, "/b.so");
    EXPECT_EQ(record.ModuleAt(0xfff), nullptr);
    EXPECT_EQ(record.LoadAddress("/a.so"), 0u);
}

// Whatever a record names, the next start neither waits on it (a FIFO), nor follows a link to write,
// nor reads a module that is not the very file the failed process had mapped.
TEST_F(FailureLog, NamesInARecordAreOpenedWithoutWaitingAndOnlyAsRegularFiles) {
    fs::create_directories(home / "fifo");
    fs::create_directories(home / "link");
    const fs::path fifo = home / "fifo" / "ErrorLog.log";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path target = home / "target.txt";
    std::ofstream(target) << "kept\n";
    fs::create_symlink(target, home / "link" / "ErrorLog.log");
    EXPECT_FALSE(AppendBlock(fifo.string(), "block\n"));
    EXPECT_FALSE(AppendBlock((home / "link" / "ErrorLog.log").string(), "block\n"));
    EXPECT_EQ(ReadText(target), "kept\n");

    // A mapping of the FIFO with its very stamp, and one of this program under another inode.
    struct stat fifoStat {}, programStat {};
    ASSERT_EQ(stat(fifo.c_str(), &fifoStat), 0);
    ASSERT_EQ(stat("/proc/self/exe", &programStat), 0);
    const auto mapLine = [](const struct stat& file, uint64_t start, uint64_t inode, const std::string& path) {
        char line[128];
        std::snprintf(line, sizeof line, "map %lld %lld %lld %llx-%llx r-xp 00000000 08:01 %llu ", (long long)file.st_mtim.tv_sec,
                      (long long)file.st_mtim.tv_nsec, (long long)file.st_size, (unsigned long long)start,
                      (unsigned long long)start + 0x1000, (unsigned long long)inode);
        return line + path + "\n";
    };
    const std::string program = fs::read_symlink("/proc/self/exe").string();
    KWFailureRecord record;
    ASSERT_TRUE(ParseFailureRecord("KWFailure 1\nframe 1010\nframe 2010\n" + mapLine(fifoStat, 0x1000, fifoStat.st_ino, fifo.string()) +
                                       mapLine(programStat, 0x2000, programStat.st_ino + 1, program),
                                   record));
    EXPECT_FALSE(ModuleUnchanged(record.maps[0]));
    EXPECT_FALSE(ModuleUnchanged(record.maps[1]));
    const std::vector<KWResolvedFrame> frames = ResolveFrames(record);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].modulePath, fifo.string());
    EXPECT_EQ(frames[0].symbol, "");
    EXPECT_EQ(frames[1].symbol, "");

    // The block of a record whose log is the FIFO goes to the user's folder.
    const fs::path records = home / "failures";
    fs::create_directories(records);
    std::ofstream(records / "failure-000000000001-000000000-0000000001.rec") << "KWFailure 1\nlog " << fifo.string() << "\n";
    const std::vector<KWFinishedFailure> finished = FinishRecords(records.string(), home.string() + "/");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].log, (home / "ErrorLog.log").string());
}

// A record is renamed from ".rec.part" when its writer is done; one whose writer died first is finished
// as far as it got, and one whose writer still runs is left to it.
TEST_F(FailureLog, AnUnfinishedRecordIsTakenOnlyOnceItsWriterIsGone) {
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const fs::path records = home / "failures";
    fs::create_directories(records);
    fs::create_directories(home / "g");
    const auto name = [](pid_t pid, int time) {
        char text[96];
        std::snprintf(text, sizeof text, "failure-%012d-000000000-%010d.rec.part", time, int(pid));
        return std::string(text);
    };
    std::ofstream(records / name(gone, 1)) << "KWFailure 1\nsignal 11 1\nlog " << (home / "g" / "ErrorLog.log").string()
                                          << "\nproject /p/A.kwp5\nrecovery /p/a.c.recov";
    std::ofstream(records / name(getpid(), 2)) << "KWFailure 1\nsignal 8 1\n";
    std::ofstream(records / name(getppid(), 3)) << "KWFailure 1\nsignal 4 1\n";

    const std::vector<KWFinishedFailure> finished = FinishRecords(records.string(), home.string() + "/");

    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].project, "/p/A.kwp5");
    EXPECT_TRUE(finished[0].recoveries.empty()); // its line was being written
    EXPECT_NE(ReadText(home / "g" / "ErrorLog.log").find("ErrorCode:0000000B"), std::string::npos);
    EXPECT_FALSE(fs::exists(records / name(gone, 1)));
    EXPECT_TRUE(fs::exists(records / name(getpid(), 2)));
    EXPECT_TRUE(fs::exists(records / name(getppid(), 3)));
}

// The handler's texts are published whole lines at a time: a line too long for its buffer is left out
// rather than cut into another value.
TEST_F(FailureLog, AContextLineTooLongIsLeftOutWhole) {
    SetContext("/g/ErrorLog.log", "/p/" + std::string(kContextCapacity, 'p') + ".kwp5", "/bin/kwstudio");
    const KWContextText lines = ContextLines();
    EXPECT_EQ(std::string(lines.text, lines.length), "log /g/ErrorLog.log\nprogram /bin/kwstudio\n");
}

TEST_F(FailureLog, TheUserIsAskedToOpenTheProjectAgain) {
    auto script = UseScriptedPrompt();
    const std::vector<KWFinishedFailure> failures = {{"/g/ErrorLog.log", "/p/A.kwp5", {"/p/a.c.recovered"}},
                                                     {"/g/ErrorLog.log", "/p/\"B\".kwp5", {"/p/b.c.recovered"}}};
    script->answers.push_back({CScriptedPrompt::Answer::How::Button, u"Yes(&Y)"});
    EXPECT_EQ(TellAboutFailures(failures, true).Text(), u"/p/\"B\".kwp5");
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"An error occurred in the Kilnworks Studio!\n"
                                               u"Its report was written in /g/ErrorLog.log\n"
                                               u"Modified documents were saved as recovery copies:\n"
                                               u"/p/a.c.recovered\n/p/b.c.recovered\n"
                                               u"Do you want to restart it with the project /p/\"B\".kwp5 ?");
    EXPECT_EQ(script->boxes[0].icon, KWMessageBoxRequest::Icon::Error);

    script->answers.push_back({CScriptedPrompt::Answer::How::Button, u"No(&N)"});
    EXPECT_TRUE(TellAboutFailures(failures, true).IsEmpty());
}

TEST_F(FailureLog, WithoutAProjectOrSomeoneToAskTheUserIsOnlyTold) {
    auto script = UseScriptedPrompt();
    EXPECT_TRUE(TellAboutFailures({{"/g/ErrorLog.log", "", {}}}, true).IsEmpty());
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].buttons.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"An error occurred in the Kilnworks Studio!\nIts report was written in /g/ErrorLog.log");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(TellAboutFailures({{"/g/ErrorLog.log", "/p/A.kwp5", {}}}, false).IsEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "kwstudio: An error occurred in the Kilnworks Studio!\nIts report was written in /g/ErrorLog.log\n");
    EXPECT_EQ(script->boxes.size(), 1u);
    EXPECT_TRUE(TellAboutFailures({}, true).IsEmpty());
    EXPECT_EQ(script->boxes.size(), 1u);
}
