// The user's configuration folder: what an earlier version wrote to "conf" joins "Conf", a newer file
// replacing an older one and an older one kept beside the newer, each move told.
#include "services/KWUserConfFolder.h"

#include "core/KWUnicode.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text, std::chrono::hours age) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

std::string Read(const fs::path& file) {
    std::stringstream content;
    content << std::ifstream(file, std::ios::binary).rdbuf();
    return content.str();
}

class UserConfFolder : public testing::Test {
protected:
    void SetUp() override {
        user = UseNewTestHome() / "KW";
        fs::create_directories(user);
    }
    std::vector<CKWStr> Merge() const { return kwuserconf::MergeCaseVariants(CKWStr(Utf8ToUtf16(user.string()))); }

    fs::path user;
};

TEST_F(UserConfFolder, CaseVariantsJoinTheOneFolderAndNeverReplaceANewerFile) {
    using std::chrono::hours;
    Write(user / "conf" / "KWX5Customize_u.conf", "customised", hours(1));
    Write(user / "conf" / "CommandLog.txt", "newer history", hours(1));
    Write(user / "conf" / "SystemCmdLog.txt", "older log", hours(5));
    Write(user / "conf" / "sub" / "kept.txt", "in a folder", hours(1));
    Write(user / "Conf" / "CommandLog.txt", "older history", hours(5));
    Write(user / "Conf" / "SystemCmdLog.txt", "newer log", hours(1));
    Write(user / "Conf" / "sub" / "other.txt", "beside it", hours(1));
    Write(user / "Conf" / "SystemCmdLog.txt.older", "an earlier merge's", hours(9));
    const std::vector<CKWStr> lines = Merge();

    const fs::path conf = user / "Conf";
    EXPECT_EQ(Read(conf / "KWX5Customize_u.conf"), "customised");
    EXPECT_EQ(Read(conf / "CommandLog.txt"), "newer history");
    EXPECT_EQ(Read(conf / "SystemCmdLog.txt"), "newer log");
    EXPECT_EQ(Read(conf / "sub" / "kept.txt"), "in a folder");
    EXPECT_EQ(Read(conf / "sub" / "other.txt"), "beside it");
    // The older log is kept beside the newer one (past an earlier merge's copy), and the emptied folder goes.
    EXPECT_EQ(Read(conf / "SystemCmdLog.txt.older"), "an earlier merge's");
    EXPECT_EQ(Read(conf / "SystemCmdLog.txt.older2"), "older log");
    EXPECT_FALSE(fs::exists(fs::symlink_status(user / "conf")));
    // One line per file that moved or stayed, naming it.
    ASSERT_EQ(lines.size(), 4u);
    std::u16string all;
    for (const CKWStr& line : lines)
        all += line.Text() + u"\n";
    for (const char* name : {"conf/KWX5Customize_u.conf", "conf/CommandLog.txt", "conf/SystemCmdLog.txt", "conf/sub/kept.txt"})
        EXPECT_NE(all.find(Utf8ToUtf16((user / name).string())), std::u16string::npos) << name;
    EXPECT_NE(all.find(Utf8ToUtf16((conf / "SystemCmdLog.txt.older2").string())), std::u16string::npos);

    EXPECT_TRUE(Merge().empty()); // the next start finds nothing new to move
}

// A variant alone becomes the folder; a link named like it is never followed or moved.
TEST_F(UserConfFolder, AVariantAloneIsRenamedAndALinkIsLeftAlone) {
    Write(user / "CONF" / "CommandLog.txt", "history", std::chrono::hours(1));
    fs::create_directories(user / "elsewhere");
    Write(user / "elsewhere" / "x.txt", "not ours", std::chrono::hours(1));
    fs::create_directory_symlink(user / "elsewhere", user / "conf");
    const std::vector<CKWStr> lines = Merge();
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Read(user / "Conf" / "CommandLog.txt"), "history");
    EXPECT_FALSE(fs::exists(user / "CONF"));
    EXPECT_TRUE(fs::is_symlink(user / "conf"));
    EXPECT_EQ(Read(user / "elsewhere" / "x.txt"), "not ours");
    EXPECT_FALSE(fs::exists(user / "Conf" / "x.txt"));
}

} // namespace
