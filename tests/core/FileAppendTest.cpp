// The append writer and the stepwise replacement: only regular files are written, a FIFO is refused
// without waiting, and a symbolic link is followed only when this user or root made it.
#include "core/KWFile.h"
#include "core/KWFileAppend.h"
#include "core/KWFileReplacement.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileWriters : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kwappend-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(Path("log.txt")) << "old\n";
        std::ofstream(Path("victim.txt")) << "precious\n";
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static std::string Content(const std::string& path) {
        std::string text;
        ReadWholeFile(path, text);
        return text;
    }
    static bool IsRoot() { return geteuid() == 0; }
    // A link that uid 65534 made, as root can make it.
    void ForeignLink(const std::string& target, const std::string& name) const {
        fs::create_symlink(target, Path(name));
        ASSERT_EQ(lchown(Path(name).c_str(), 65534, 65534), 0);
    }

    fs::path folder;
};

TEST_F(FileWriters, AppendWritesOnlyRegularFilesAndFollowsOnlyTrustedLinks) {
    const struct {
        const char* name;
        std::function<void()> make; // what stands at "name" before the append
        KWAppendOptions options;
        KWWriteFailureKind failure;
        const char* logAfter;    // log.txt afterwards
        const char* nameAfter;   // what reading "name" gives afterwards (nullptr: not read)
        bool needsRoot;
    } cases[] = {
        {"log.txt", {}, {}, KWWriteFailureKind::None, "old\nnew\n", nullptr, false},
        {"fresh.txt", {}, {}, KWWriteFailureKind::None, "old\n", "new\n", false},
        {"log.txt", {}, {.fresh = true}, KWWriteFailureKind::None, "new\n", nullptr, false},
        {"own-link", [this] { fs::create_symlink("log.txt", Path("own-link")); }, {},
         KWWriteFailureKind::None, "old\nnew\n", nullptr, false},
        {"chain", [this] {
             fs::create_symlink("log.txt", Path("own-link"));
             fs::create_symlink(Path("own-link"), Path("chain"));
         }, {}, KWWriteFailureKind::None, "old\nnew\n", nullptr, false},
        {"own-link", [this] { fs::create_symlink("log.txt", Path("own-link")); }, {.followLinks = false},
         KWWriteFailureKind::LinkNotFollowed, "old\n", nullptr, false},
        {"loop-a", [this] {
             fs::create_symlink("loop-b", Path("loop-a"));
             fs::create_symlink("loop-a", Path("loop-b"));
         }, {}, KWWriteFailureKind::EndlessLinks, "old\n", nullptr, false},
        {"pipe", [this] { ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0); }, {},
         KWWriteFailureKind::NotARegularFile, "old\n", nullptr, false},
        {"link-to-pipe", [this] {
             ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
             fs::create_symlink("pipe", Path("link-to-pipe"));
         }, {}, KWWriteFailureKind::NotARegularFile, "old\n", nullptr, false},
        {"a-folder", [this] { fs::create_directories(Path("a-folder")); }, {},
         KWWriteFailureKind::NotARegularFile, "old\n", nullptr, false},
        {"null", [this] { fs::create_symlink("/dev/null", Path("null")); }, {},
         KWWriteFailureKind::NotARegularFile, "old\n", nullptr, false},
        {"foreign", [this] { ForeignLink(Path("victim.txt"), "foreign"); }, {},
         KWWriteFailureKind::UntrustedLink, "old\n", "precious\n", true},
        // A trusted link that leads on to one another user made.
        {"own-to-foreign", [this] {
             ForeignLink(Path("victim.txt"), "foreign");
             fs::create_symlink("foreign", Path("own-to-foreign"));
         }, {}, KWWriteFailureKind::UntrustedLink, "old\n", "precious\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !IsRoot())
            continue; // only root can make a link that another user owns; the unprivileged pass skips it
        TearDown();
        SetUp();
        if (c.make)
            c.make();
        KWWriteFailure failure;
        const bool appended = AppendToFile(Path(c.name), "new\n", c.options, &failure);
        EXPECT_EQ(appended, c.failure == KWWriteFailureKind::None);
        EXPECT_EQ(failure.kind, c.failure) << failure.Text();
        EXPECT_EQ(Content(Path("log.txt")), c.logAfter);
        EXPECT_EQ(Content(Path("victim.txt")), "precious\n");
        if (c.nameAfter != nullptr) {
            EXPECT_EQ(Content(Path(c.name)), c.nameAfter);
        }
    }
    const mode_t mask = umask(022);
    const bool made = AppendToFile(Path("fresh.txt"), "new\n");
    umask(mask);
    ASSERT_TRUE(made);
    struct stat info {};
    ASSERT_EQ(stat(Path("fresh.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u); // a log holds what the user did, whatever the usual mode
}

// A FIFO with a reader waiting would take the bytes: it is refused all the same, before it is opened.
TEST_F(FileWriters, AFifoWithAReaderIsRefusedToo) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CKWAppendFile file;
    EXPECT_FALSE(file.Open(Path("pipe")));
    EXPECT_EQ(file.Failure().kind, KWWriteFailureKind::NotARegularFile);
    char byte = 0;
    EXPECT_EQ(read(reader, &byte, 1), 0);
    close(reader);
}

TEST_F(FileWriters, AReplacementMadeInStepsTakesThePlaceOfTheFileOnlyWhenCommitted) {
    {
        CKWFileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(Path("log.txt")));
        EXPECT_TRUE(replacement.Write("first\n"));
        EXPECT_EQ(Content(Path("log.txt")), "old\n"); // readers see the old file meanwhile
    } // abandoned: the old file stays and nothing is left beside it
    EXPECT_EQ(Content(Path("log.txt")), "old\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);

    CKWFileReplacement replacement;
    ASSERT_TRUE(replacement.Begin(Path("log.txt")));
    EXPECT_TRUE(replacement.Write("first\n"));
    EXPECT_TRUE(replacement.Write("second\n"));
    EXPECT_TRUE(replacement.Commit());
    EXPECT_EQ(Content(Path("log.txt")), "first\nsecond\n");

    // What cannot be replaced is refused at the start, with its reason, and a FIFO is not waited on.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(replacement.Begin(Path("pipe")));
    EXPECT_EQ(replacement.Failure().kind, KWWriteFailureKind::NotARegularFile);
    KWWriteFailure failure;
    EXPECT_FALSE(ReplaceWholeFile(Path("no/such/folder/file"), "x", failure));
    EXPECT_EQ(failure.kind, KWWriteFailureKind::System);
    EXPECT_EQ(failure.Text(), "No such file or directory");
    if (!IsRoot())
        return;
    ForeignLink(Path("victim.txt"), "foreign");
    EXPECT_FALSE(replacement.Begin(Path("foreign")));
    EXPECT_EQ(replacement.Failure().kind, KWWriteFailureKind::UntrustedLink);
    EXPECT_EQ(Content(Path("victim.txt")), "precious\n");
}

} // namespace
