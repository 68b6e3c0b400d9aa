// The command history: unique lines oldest first within a limit, browsing by prefix, and its file
// found in one of three places, read leniently and written back whole or not at all.
#include "cmdwin/KWCmdHistory.h"
#include "cmdwin/KWCmdHistoryFile.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::u16string> Texts(const CKWCmdHistory& history) {
    std::vector<std::u16string> texts;
    for (const CKWStr& line : history.Lines())
        texts.push_back(line.Text());
    return texts;
}

void AddAll(CKWCmdHistory& history, std::initializer_list<const char16_t*> lines) {
    for (const char16_t* line : lines)
        history.Add(CKWStr(line));
}

std::u16string Or(const std::optional<CKWStr>& line, const char16_t* none = u"<none>") {
    return line ? line->Text() : std::u16string(none);
}

// Each case starts a fresh history with its own limit. For limit 3 with a to e added, the history
// is full after c, then d drops a and e drops b, leaving c, d, e. For limit 2 with ab, x, c, c,
// the first c takes the place of ab; the second c must be found as a repeat and only moved, so x
// survives.
TEST(CmdHistory, AddKeepsEachLineOnceOldestFirstWithinTheLimit) {
    const struct {
        int limit;
        std::initializer_list<const char16_t*> added;
        std::vector<std::u16string> kept;
    } cases[] = {
        {1000, {u"a", u"b", u"a"}, {u"b", u"a"}},                  // a repeat moves to the end
        {1000, {u"a", u"", u"b"}, {u"a", u"b"}},                   // an empty line is not added
        {1000, {u"make", u"Make", u"make "}, {u"make", u"Make", u"make "}}, // case and blanks count
        {3, {u"a", u"b", u"c", u"d", u"e"}, {u"c", u"d", u"e"}},   // the oldest go at the limit
        {3, {u"a", u"b", u"c", u"b"}, {u"a", u"c", u"b"}},         // a repeat at the limit drops nothing else
        {1, {u"a", u"b", u"b"}, {u"b"}},
        // the oldest line's place taken by a new text of another length, then that text again
        {2, {u"ab", u"x", u"c", u"c"}, {u"x", u"c"}},
        {2, {u"b", u"x", u"a much longer line", u"a much longer line"}, {u"x", u"a much longer line"}},
    };
    for (const auto& c : cases) {
        CKWCmdHistory history(c.limit);
        AddAll(history, c.added);
        // The message gives the limit and the number added, because the case list has no index to
        // tell failing cases apart.
        EXPECT_EQ(Texts(history), c.kept) << "limit " << c.limit << ", " << c.added.size() << " added";
        // Size is checked against the same list, so the count and Lines cannot drift apart.
        EXPECT_EQ(history.Size(), c.kept.size());
    }
}

// The cases show that a fresh history takes the default of 1000 and that only limits from 1 to
// 10000 are accepted.
TEST(CmdHistory, LimitOutOfRangeIsRefusedAndALowerOneTrimsAtOnce) {
    CKWCmdHistory history;
    EXPECT_EQ(history.Limit(), CKWCmdHistory::kDefaultLimit);
    AddAll(history, {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"});
    const struct {
        int limit;
        bool accepted;
        int after;
    } cases[] = {{10001, false, 1000}, {0, false, 1000}, {-5, false, 1000}, {10000, true, 10000}, {1, true, 1}};
    for (const auto& c : cases) {
        // Each case uses a fresh probe, so a refused value is compared with the default rather
        // than with a limit accepted in an earlier case.
        CKWCmdHistory probe;
        EXPECT_EQ(probe.SetLimit(c.limit), c.accepted) << c.limit;
        EXPECT_EQ(probe.Limit(), c.after) << c.limit;
    }
    // Unlike SetLimit, the constructor falls back to the default for 0 instead of refusing it.
    EXPECT_EQ(CKWCmdHistory(0).Limit(), CKWCmdHistory::kDefaultLimit);

    // Lowering the limit from 1000 to 5 over eight lines drops the three oldest (1, 2, 3) at once,
    // not on the next add.
    ASSERT_TRUE(history.SetLimit(5));
    EXPECT_EQ(Texts(history), (std::vector<std::u16string>{u"4", u"5", u"6", u"7", u"8"}));
    // The lower limit also holds for later adds: 9 pushes out 4, so 5 becomes the oldest.
    history.Add(CKWStr(u"9"));
    EXPECT_EQ(Texts(history).front(), u"5");
    // A refused limit leaves both the limit and the lines as they were, so five lines remain.
    ASSERT_FALSE(history.SetLimit(0));
    EXPECT_EQ(history.Size(), 5u);
}

// The steps share one history and run in order, so each result depends on where the step before
// left the cursor. Oldest first the lines are make all, ls, make clean, cd src, make.
// Older("make") walks make, make clean, make all and then finds nothing. Newer("make") then gives
// make clean, and Newer("") gives cd src.
TEST(CmdHistory, BrowsingWalksTheLinesWithThePrefixFromTheCursor) {
    CKWCmdHistory history;
    AddAll(history, {u"make all", u"ls", u"make clean", u"cd src", u"make"});
    EXPECT_EQ(Or(history.Newer(u"")), u"<none>"); // the cursor starts after the newest
    const struct {
        bool older;
        const char16_t* prefix;
        const char16_t* found;
    } steps[] = {
        {true, u"make", u"make"},        {true, u"make", u"make clean"}, {true, u"make", u"make all"},
        {true, u"make", u"<none>"},      // the cursor stays on "make all"
        {false, u"make", u"make clean"}, {false, u"", u"cd src"},        {false, u"cd", u"<none>"},
        {true, u"l", u"ls"},             {false, u"make", u"make clean"}, {false, u"make", u"make"},
        {false, u"make", u"<none>"},     {true, u"MAKE", u"<none>"},     // case counts
        {true, u"", u"cd src"},
    };
    // The prefix is converted to UTF-8 so gtest can print it in the failure message.
    for (const auto& s : steps)
        EXPECT_EQ(Or(s.older ? history.Older(s.prefix) : history.Newer(s.prefix)), s.found)
            << (s.older ? "older " : "newer ") << Utf16ToUtf8(s.prefix);

    // The repeated ls moves to the newest place, so Older("") gives ls and then make.
    history.Add(CKWStr(u"ls")); // an add puts the cursor back after the newest
    EXPECT_EQ(Or(history.Older(u"")), u"ls");
    EXPECT_EQ(Or(history.Older(u"")), u"make");
    // ResetCursor puts the cursor after the newest without adding a line, so Older("make") finds
    // make again instead of going on to make clean.
    history.ResetCursor();
    EXPECT_EQ(Or(history.Older(u"make")), u"make");

    // The newest line starting with "make c" is make clean; make itself is skipped because it is
    // shorter than the prefix.
    EXPECT_EQ(Or(history.Newest(u"make c")), u"make clean");
    EXPECT_EQ(Or(history.Newest(u"")), u"ls");
    EXPECT_EQ(Or(history.Newest(u"rm")), u"<none>");
}

// The cursor is placed on a. SetLimit(1) then drops a and b, and the cursor is left after the
// newest: Newer finds nothing and Older finds c.
TEST(CmdHistory, LinesDroppedUnderTheCursorLeaveItAfterTheNewest) {
    CKWCmdHistory history;
    AddAll(history, {u"a", u"b", u"c"});
    ASSERT_EQ(Or(history.Older(u"a")), u"a");
    ASSERT_TRUE(history.SetLimit(1));
    EXPECT_EQ(Or(history.Newer(u"")), u"<none>");
    EXPECT_EQ(Or(history.Older(u"")), u"c");
    history.Clear();
    EXPECT_EQ(history.Size(), 0u);
    EXPECT_EQ(Or(history.Older(u"")), u"<none>");
    history.Add(CKWStr(u"c")); // the index was emptied too: no stale entry hides it
    EXPECT_EQ(Texts(history), std::vector<std::u16string>{u"c"});
}

// Each test works in a folder of its own, made in SetUp and removed with everything in it in
// TearDown.
class CmdHistoryFile : public testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test, so tests never see each other's files.
        root = fs::path(std::getenv("HOME")) / testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner rights on the locked folder are restored first, since remove_all cannot delete
        // what lies in a folder without write permission. Errors are ignored because most tests
        // never make that folder.
        fs::permissions(root / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    // Parent folders are made first, and the bytes are written in binary mode so line ends are
    // stored as given. The temporary stream closes at the end of the statement, so the file is
    // complete before the next step.
    static void Write(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A read failure is recorded without stopping the test, and whatever was read is returned.
    static std::string Bytes(const fs::path& file) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(file.string(), bytes)) << file;
        return bytes;
    }
    static CKWStr Str(const fs::path& path) { return CKWStr::FromUtf8(path.string()); }

    fs::path root;
};

// The cases show the order of places: the user folder's Conf first, then the current folder under
// documents, then the former one. When no place holds the file, the first place that counts is
// still returned.
TEST_F(CmdHistoryFile, FirstOfThreePlacesThatHoldsTheFileIsRead) {
    const fs::path user = root / "user" / "Conf" / "CommandLog.txt";
    const fs::path current = root / "docs" / "Corvane" / "KWX5" / "Conf" / "CommandLog.txt";
    const fs::path former = root / "docs" / "Ostrell" / "KWX5" / "Conf" / "CommandLog.txt";
    const struct {
        const char* userDir;
        const char* documents;
        std::vector<fs::path> present;
        std::string expected; // empty: no place counts
    } cases[] = {
        {"/user/", "/docs", {}, user},
        {"/user", "/docs", {former}, former}, // the user folder without its trailing "/"
        {"/user/", "/docs", {former, current}, current},
        {"/user/", "/docs", {former, current, user}, user},
        {"user/", "/docs", {user}, current}, // a relative folder does not count
        {"/user/", "docs", {current}, user},
        {"", "", {}, ""},
    };
    for (const auto& c : cases) {
        // Both trees are cleared for each case, so files from an earlier case cannot be found.
        fs::remove_all(root / "user");
        fs::remove_all(root / "docs");
        for (const fs::path& file : c.present)
            Write(file, "from " + file.string() + "\n");
        // A folder starting with "/" is put under the test folder and stays absolute. Any other
        // folder is passed unchanged, so a relative one stays relative and an empty one stays
        // empty.
        const auto place = [&](const char* folder) {
            return *folder == '/' ? Str(root.string() + folder) : CKWStr::FromUtf8(folder);
        };
        const CKWStr found = kwcmdhistory::FindFile(place(c.userDir), place(c.documents));
        const std::string what = std::string(c.userDir) + " " + c.documents + ", " + std::to_string(c.present.size());
        EXPECT_EQ(found.ToUtf8(), c.expected) << what;
        CKWCmdHistory history;
        // Load should succeed only when the found path is a file this case wrote. The
        // relative-folder cases and the empty case find a path that holds no file.
        const bool present = std::find(c.present.begin(), c.present.end(), fs::path(c.expected)) != c.present.end();
        EXPECT_EQ(kwcmdhistory::Load(found, history), present) << what;
        if (present) {
            // Each file holds "from" and its own path, so the newest line tells which file was
            // read.
            EXPECT_EQ(Or(history.Newest(u"")), u"from " + Utf8ToUtf16(c.expected)) << what;
        }
    }
}

TEST_F(CmdHistoryFile, LoadDropsTheMarkCrsAndEmptyLinesAndKeepsTheNewestWithinTheLimit) {
    const fs::path file = root / "CommandLog.txt";
    // The content has the mark, CR LF endings, empty lines, a line with spaces at both ends and
    // non-ASCII bytes, a repeat of one, and a last line with no end.
    Write(file, "\xEF\xBB\xBF" "one\r\n\r\n\ntwo\n  t\xC3\xA9l\xC3\xA9 \r\n\r\none\nlast without end");
    CKWCmdHistory history;
    // A line already present stays, because Load adds lines to the history instead of replacing
    // it.
    history.Add(CKWStr(u"before"));
    ASSERT_TRUE(kwcmdhistory::Load(Str(file), history));
    // Spaces are kept and only line-end CRs go. The second one moves to the end, as with Add.
    EXPECT_EQ(Texts(history),
              (std::vector<std::u16string>{u"before", u"two", u"  t\u00E9l\u00E9 ", u"one", u"last without end"}));

    // With limit 3, only the last three lines of the file are kept.
    CKWCmdHistory small(3);
    ASSERT_TRUE(kwcmdhistory::Load(Str(file), small));
    EXPECT_EQ(Texts(small), (std::vector<std::u16string>{u"  t\u00E9l\u00E9 ", u"one", u"last without end"}));

    // A file that cannot be read changes nothing.
    EXPECT_FALSE(kwcmdhistory::Load(Str(root / "missing.txt"), small));
    // A folder cannot be read as a file either.
    EXPECT_FALSE(kwcmdhistory::Load(Str(root), small));
    EXPECT_EQ(small.Size(), 3u);
}

TEST_F(CmdHistoryFile, SaveWritesEveryLineWithAMarkAndReadsBackEqual) {
    const fs::path file = root / "new" / "Conf" / "CommandLog.txt"; // its folder is made
    CKWCmdHistory history;
    AddAll(history, {u"cd /tmp", u"echo \u65E5\u672C", u"make", u"cd /tmp"});
    // The folders above the file do not exist yet.
    ASSERT_TRUE(kwcmdhistory::Save(Str(file), history));
    // Lines are saved oldest first, each ending in a newline. The repeated cd /tmp appears once,
    // at its newest place.
    EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF" "echo \xE6\x97\xA5\xE6\x9C\xAC\nmake\ncd /tmp\n");
    CKWCmdHistory reread;
    ASSERT_TRUE(kwcmdhistory::Load(Str(file), reread));
    EXPECT_EQ(Texts(reread), Texts(history));

    history.Clear();
    history.Add(CKWStr(u"x"));
    ASSERT_TRUE(kwcmdhistory::Save(Str(file), history)); // replaced whole, nothing of the longer file left
    EXPECT_EQ(Bytes(file), "\xEF\xBB\xBF" "x\n");
}

TEST_F(CmdHistoryFile, SaveThatCannotWriteAnswersFalseAndKeepsTheOldFile) {
    CKWCmdHistory history;
    AddAll(history, {u"a line longer than the few bytes a file may grow to", u"another"});

    // A file stands where the folder should be made.
    const fs::path blocker = root / "Conf";
    Write(blocker, "not a folder");
    // Making the folder fails because Conf is a file, and that file is left untouched.
    EXPECT_FALSE(kwcmdhistory::Save(Str(blocker / "CommandLog.txt"), history));
    EXPECT_EQ(Bytes(blocker), "not a folder");

    // The disk fills up half-way through: files may not grow beyond a few bytes for a moment.
    const fs::path file = root / "kept" / "CommandLog.txt";
    const std::string old = "\xEF\xBB\xBF" "old\n";
    Write(file, old);
    // With the file size limit lowered to 16 bytes, the history cannot be written in full. SIGXFSZ
    // is ignored so that the oversized write fails instead of ending the process.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16, limit.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = kwcmdhistory::Save(Str(file), history);
    // The limit and the handler are restored before the checks, so that reading the file
    // afterwards is not affected.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(Bytes(file), old);
    // Besides the old content, the folder must still hold exactly one entry, so nothing else
    // written during the failed save is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

    if (geteuid() == 0)
        return; // root writes into any folder
    const fs::path locked = root / "locked" / "CommandLog.txt";
    Write(locked, old);
    // Read and exec only: the old file can still be read, but nothing can be created or renamed in
    // the folder.
    fs::permissions(locked.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(kwcmdhistory::Save(Str(locked), history));
    EXPECT_EQ(Bytes(locked), old);
}

} // namespace
