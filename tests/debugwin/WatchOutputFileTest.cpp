// The watch window's output file: records of tab-separated names and values, the header only when the
// names change, the file emptied only by the first record of a run with OverWrite, a missing folder
// made, and a file that cannot be opened reported.
#include "debugwin/watch/WatchOutputFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

class WatchOutputFileTest : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kw-watch-output-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    KWWatchOutputSettings Settings(const std::filesystem::path& file, bool overWrite) const {
        KWWatchOutputSettings settings;
        settings.fileName = CKWStr::FromUtf8(file.string());
        settings.overWrite = overWrite;
        settings.outputType = u"Disp";
        settings.continueOutput = true;
        return settings;
    }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void WriteText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    bool Record(CWatchOutputFile& output, const KWWatchOutputSettings& settings, std::vector<CKWStr> names,
                std::vector<CKWStr> values, int64_t now) {
        CKWStr why;
        const bool written = output.Write(settings, names, values, now, why);
        reason = why.ToUtf8();
        return written;
    }

    std::filesystem::path folder;
    std::string reason;
};

} // namespace

TEST_F(WatchOutputFileTest, OverWriteEmptiesTheFileAtTheFirstRecordOfARunOnly) {
    const std::filesystem::path file = folder / "out.txt";
    WriteText(file, "old records\n");
    CWatchOutputFile output;
    output.Start(1000);
    ASSERT_TRUE(Record(output, Settings(file, true), {u"ticks_ms", u"fval"}, {u"5", u"1.5"}, 1000)) << reason;
    ASSERT_TRUE(Record(output, Settings(file, true), {u"ticks_ms", u"fval"}, {u"9", u"1.5"}, 1500)) << reason;
    EXPECT_EQ(Read(file), "time[ms]\tticks_ms\tfval\n0\t5\t1.5\n500\t9\t1.5\n");

    // The next run starts the file anew.
    output.Stop();
    output.Start(7000);
    ASSERT_TRUE(Record(output, Settings(file, true), {u"ticks_ms", u"fval"}, {u"12", u"1.5"}, 7250))
        << reason;
    EXPECT_EQ(Read(file), "time[ms]\tticks_ms\tfval\n250\t12\t1.5\n");
}

TEST_F(WatchOutputFileTest, WithoutOverWriteRecordsFollowWhatTheFileHeldAndHeadersFollowTheNames) {
    const std::filesystem::path file = folder / "out.txt";
    WriteText(file, "old records\n");
    CWatchOutputFile output;
    output.Start(0);
    ASSERT_TRUE(Record(output, Settings(file, false), {u"a"}, {u"1"}, 10)) << reason;
    ASSERT_TRUE(Record(output, Settings(file, false), {u"a"}, {u"2"}, 20)) << reason;
    // A node opened: the names change, a header says so. A tab in a text would split the record.
    ASSERT_TRUE(Record(output, Settings(file, false), {u"a", u"b\tc"}, {u"3", u"x\ny"}, 30)) << reason;
    EXPECT_EQ(Read(file), "old records\ntime[ms]\ta\n10\t1\n20\t2\ntime[ms]\ta\tb c\n30\t3\tx y\n");
}

TEST_F(WatchOutputFileTest, AMissingFolderIsMadeAndAFileThatCannotBeOpenedSaysWhy) {
    CWatchOutputFile output;
    output.Start(0);
    const std::filesystem::path deep = folder / "logs" / "today" / "out.txt";
    ASSERT_TRUE(Record(output, Settings(deep, true), {u"a"}, {u"1"}, 0)) << reason;
    EXPECT_EQ(Read(deep), "time[ms]\ta\n0\t1\n");
    output.Stop();

    // Under a regular file no folder can be made; a folder is no file to write.
    WriteText(folder / "plain", "x");
    for (const std::filesystem::path& bad : {folder / "plain" / "out.txt", folder / "logs"}) {
        CWatchOutputFile failing;
        failing.Start(0);
        EXPECT_FALSE(Record(failing, Settings(bad, true), {u"a"}, {u"1"}, 0)) << bad;
        EXPECT_NE(reason.find(bad.string()), std::string::npos) << reason;
        EXPECT_FALSE(failing.IsOpen());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "logs"));
}
