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

TEST_F(Files, ReadingRefusesWhatIsNoRegularFileWithoutWaiting) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string content = "left over";
    EXPECT_FALSE(ReadWholeFile(fifo, content)); // would block for ever if it waited for a writer
    EXPECT_TRUE(content.empty());
    EXPECT_FALSE(ReadWholeFile(folder.string(), content));
    EXPECT_FALSE(ReadWholeFile(Path("missing"), content));
}

TEST_F(Files, SettingsFilesAreUtf16WithAMarkAndCrLf) {
    const std::string path = Path("startup.ini");
    ASSERT_TRUE(WriteSettingsFile(path, u"a:1\nb:\u00e9\r\nc\r"));
    EXPECT_EQ(Content(path), std::string("\xFF\xFE" "a\0:\0" "1\0\r\0\n\0" "b\0:\0\xE9\0\r\0\n\0" "c\0\r\0\n\0", 28));
    EXPECT_EQ(ReadSettingsFile(path), std::u16string(u"a:1\r\nb:\u00e9\r\nc\r\n"));
    EXPECT_FALSE(ReadSettingsFile(Path("missing")).has_value());
}

} // namespace
