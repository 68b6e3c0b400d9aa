// The file helpers: whole-file reading that never waits on a FIFO, and the atomic replacement that
// keeps the replaced file's mode and replaces what a symbolic link points to.
#include "core/KWFile.h"
#include "core/KWSettingsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class Files : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kwfile-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    static std::string Content(const std::string& path) {
        std::string text;
        EXPECT_TRUE(ReadWholeFile(path, text)) << path;
        return text;
    }
    static mode_t ModeOf(const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path folder;
};

TEST_F(Files, ReplacedFileKeepsItsModeAndNothingIsLeftBeside) {
    const struct {
        mode_t mode;
    } cases[] = {{0600}, {0640}, {0755}};
    for (const auto& c : cases) {
        const std::string path = Path("settings.txt");
        std::ofstream(path) << "old";
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        ASSERT_TRUE(ReplaceFile(path, "new content"));
        EXPECT_EQ(Content(path), "new content");
        EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.mode;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(Files, NewFileGetsTheUsualModeOfTheUser) {
    const mode_t mask = umask(022);
    ASSERT_TRUE(ReplaceFile(Path("fresh.txt"), "x"));
    umask(mask);
    EXPECT_EQ(ModeOf(Path("fresh.txt")), 0644u);
}

TEST_F(Files, SaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    fs::create_directories(folder / "real");
    const std::string target = Path("real/project.kwp5");
    std::ofstream(target) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    fs::create_symlink("real/project.kwp5", folder / "link.kwp5");      // relative
    fs::create_symlink(folder / "link.kwp5", folder / "second-link.kwp5"); // a chain of links

    ASSERT_TRUE(ReplaceFile(Path("second-link.kwp5"), "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "second-link.kwp5"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.kwp5"));
    EXPECT_EQ(Content(target), "new");
    EXPECT_EQ(ModeOf(target), 0600u);

    fs::create_symlink("missing.txt", folder / "dangling.txt"); // a link to a file yet to be made
    ASSERT_TRUE(ReplaceFile(Path("dangling.txt"), "made"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.txt"));
    EXPECT_EQ(Content(Path("missing.txt")), "made");
}

// Another user who may write to the folder plants links where a save might write: at names a
// temporary file could have, and in place of the file itself. The file the links point to stays as it is.
TEST_F(Files, PlantedLinksDoNotRedirectASave) {
    const std::string victim = Path("victim.txt");
    std::ofstream(victim) << "precious";
    const std::string path = Path("project.kwp5");
    for (const std::string& planted : {path + ".kwtmp" + std::to_string(getpid()), path + ".tmp", path + "~"})
        fs::create_symlink(victim, planted);
    ASSERT_TRUE(ReplaceFile(path, "saved"));
    EXPECT_EQ(Content(path), "saved");
    EXPECT_EQ(Content(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(path + ".kwtmp" + std::to_string(getpid())));

    if (geteuid() != 0)
        return; // a link of another user can only be made by root
    const std::string foreign = Path("foreign.kwp5");
    fs::create_symlink(victim, foreign);
    ASSERT_EQ(lchown(foreign.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ReplaceFile(foreign, "redirected"));
    EXPECT_EQ(Content(victim), "precious");
    // Also in a folder of the planter's own that the user may write to.
    fs::create_directories(folder / "shared");
    ASSERT_EQ(chown((folder / "shared").c_str(), 65534, 65534), 0);
    const std::string planted = Path("shared/project.kwp5");
    fs::create_symlink(victim, planted);
    ASSERT_EQ(lchown(planted.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(ReplaceFile(planted, "redirected"));
    EXPECT_EQ(Content(victim), "precious");
}

TEST_F(Files, ReplacingWhatIsNoFileFailsAndChangesNothing) {
    fs::create_directories(folder / "a-folder");
    EXPECT_FALSE(ReplaceFile(Path("a-folder"), "x"));
    EXPECT_TRUE(fs::is_directory(folder / "a-folder"));
    EXPECT_FALSE(ReplaceFile(Path("no/such/folder/file"), "x"));
    EXPECT_FALSE(ReplaceFile("", "x"));
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    EXPECT_FALSE(ReplaceFile(Path("loop-a"), "x"));
}

TEST_F(Files, ReadingRefusesWhatIsNoRegularFileOrTooLargeWithoutWaiting) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    std::ofstream(Path("five")) << "12345";
    std::ofstream(Path("huge-settings.ini")).close();
    fs::resize_file(Path("huge-settings.ini"), kKWMaxSettingsFileBytes + 1); // sparse: no disk used
    const struct {
        std::string path;
        std::size_t limit;
        KWReadFailure failure;
    } cases[] = {
        {Path("pipe"), kKWMaxWholeFileBytes, KWReadFailure::NotARegularFile}, // would block waiting for a writer
        {"/dev/zero", kKWMaxWholeFileBytes, KWReadFailure::NotARegularFile},  // would never end
        {folder.string(), kKWMaxWholeFileBytes, KWReadFailure::NotARegularFile},
        {Path("missing"), kKWMaxWholeFileBytes, KWReadFailure::CannotOpen},
        {Path("five"), 4, KWReadFailure::TooLarge},
        {Path("five"), 5, KWReadFailure::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string content = "left over";
        KWReadFailure failure{};
        EXPECT_EQ(ReadWholeFile(c.path, content, c.limit, &failure), c.failure == KWReadFailure::None);
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(WholeFileFailure(c.path, c.limit), c.failure);
        EXPECT_EQ(content, c.failure == KWReadFailure::None ? "12345" : "");
    }
    EXPECT_FALSE(ReadSettingsFile(Path("huge-settings.ini")).has_value());
}

TEST_F(Files, SettingsFilesAreUtf16WithAMarkAndCrLf) {
    const std::string path = Path("startup.ini");
    ASSERT_TRUE(WriteSettingsFile(path, u"a:1\nb:\u00e9\r\nc\r"));
    EXPECT_EQ(Content(path), std::string("\xFF\xFE" "a\0:\0" "1\0\r\0\n\0" "b\0:\0\xE9\0\r\0\n\0" "c\0\r\0\n\0", 28));
    EXPECT_EQ(ReadSettingsFile(path), std::u16string(u"a:1\r\nb:\u00e9\r\nc\r\n"));
    EXPECT_FALSE(ReadSettingsFile(Path("missing")).has_value());
}

} // namespace
