// The user's customisation file: defaults when there is none, the former maker's file read when ours is
// missing, and a save that cannot be written leaving the old file as it was.
#include "support/HostFixture.h"

#include "mainwnd/KWCustomizationFile.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Points UserDir at a folder under the fixture's home, so Load and Save in the test read and write
// there.
class CustomizationFile : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        userDir = (home / "Documents" / "Corvane" / "Kilnworks Studio5").string() + "/";
        SetApp(u"UserDir", CKWStr::FromUtf8(userDir).c_str());
    }
    // Reads a whole file into a string; a file that cannot be opened gives an empty string.
    static std::string Content(const std::string& path) {
        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        return text.str();
    }
    std::string userDir;
};

TEST_F(CustomizationFile, DefaultsFormerLocationAndAFailedSave) {
    // With no customisation file present, Load reports nothing and the database gets the defaults,
    // 18 toolbar keys among them.
    EXPECT_TRUE(kwcustomize::Load().IsEmpty());
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Customize\\WindowToolBar\\Project_Tree"), u"showtoolbar").Text(), u"true");
    EXPECT_EQ(db.GetKeyCount(db.GetKeyId(u"\\DB_Customize\\WindowToolBar")), 18);
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Customize\\Customize\\General"), u"SaveDebugPosition").Text(), u"1");

    // Ours missing: the former maker's file is read.
    const std::string former = kwcustomize::FormerFilePath().ToUtf8();
    EXPECT_NE(former.find("/Ostrell/"), std::string::npos) << former;
    std::filesystem::create_directories(std::filesystem::path(former).parent_path());
    std::ofstream(former) << "<?xml version=\"1.0\"?>\n<kwdb version=\"1\" n=\"C\"><key n=\"Old\"><v n=\"x\" t=\"1\" /></key></kwdb>\n";
    EXPECT_TRUE(kwcustomize::Load().IsEmpty());
    EXPECT_EQ(db.GetStr(db.GetKeyId(u"\\DB_Customize\\Old"), u"x").Text(), u"1");

    ASSERT_TRUE(kwcustomize::Save());
    const std::string ours = kwcustomize::FilePath().ToUtf8();
    const std::string saved = Content(ours);
    // A 4096-character value makes the next save far larger than the 64-byte file-size limit set
    // below.
    db.SetValue(db.GetKeyId(u"\\DB_Customize\\Old"), u"x", std::u16string(4096, u'y').c_str());
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit shrinks; the hard limit stays so the old limit can be restored
    // afterwards.
    const rlimit small{64, limit.rlim_max};
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the test
    // process.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = kwcustomize::Save();
    // Restored at once, so later writes such as test output are not cut short.
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Content(ours), saved);
}

} // namespace
