// The message log component loaded as the studio loads it: the lines it writes for requests and
// answers, its filter, where /Fileout puts the file, and that a stopped log leaves the bus untold.
#include "support/HostFixture.h"

#include "core/KWUnicode.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

class MsgLog : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_EQ(Run(u"KWAddDLLComponent KWMsgLog.so").code, 0);
    }
    void TearDown() override {
        Run(u"KWRemoveDLLComponent KWMsgLog.so");
        HostFixture::TearDown();
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream file(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line.substr(line.find(' ') + 1)); // without the time
        return lines;
    }
};

// /Start with a filter, three commands and /Close: the file holds the unfiltered requests and their
// answers, one line each, and nothing after /Close.
TEST_F(MsgLog, WritesTheUnfilteredTraffic) {
    const std::string file = (home / "logs" / "bus.txt").string();
    ASSERT_EQ(Run((u"KWMsgLog /Fileout," + Utf8ToUtf16(file)).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWMsgLog /CmdFilter,KWDB,KWStr").code, 0);
    ASSERT_EQ(Run(u"KWMsgLog /Col,12").code, 0);
    ASSERT_EQ(Run(u"KWMsgLog /Start").code, 0);
    Run(u"KWDB /VALUE,\\DB_APP\\Log,Seen,1");
    Run(u"KWGuid /Gen");
    Run(u"KWListCmd /Help,KWExit");
    ASSERT_EQ(Run(u"KWMsgLog /Close").code, 0);
    Run(u"KWGuid /Gen");
    const std::vector<std::string> lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "-> KWGuid /Gen");
    EXPECT_EQ(lines[1].substr(0, 5), "<- 0 ");
    EXPECT_EQ(lines[2], "-> KWListCmd /Help,KWExit");
    EXPECT_EQ(lines[3], "<- 0 KWExit\\nKWEx..."); // line breaks written as \n, cut at 12 characters
    // Stopped, the bus has no monitor; a monitor must be an exported function.
    EXPECT_EQ(Run(u"KWSetMonitor 0x1234").code, -10);
}

// /Fileout takes "\" as a separator and the desktop or documents folder for a relative name; a form
// it does not know, a bad width, a missing name or a file that cannot be opened is refused with why.
TEST_F(MsgLog, FileoutAndBadForms) {
    ASSERT_EQ(Run(u"KWMsgLog /Fileout,/Document,KWFiles\\KWCommandLog.txt").code, 0);
    ASSERT_EQ(Run(u"KWMsgLog /Start").code, 0);
    Run(u"KWGuid /Gen");
    ASSERT_EQ(Run(u"KWMsgLog /Close").code, 0);
    const std::string file = (home / "Documents" / "KWFiles" / "KWCommandLog.txt").string();
    EXPECT_EQ(Lines(file).size(), 2u) << file;
    const std::string blocked = (home / "blocked").string();
    std::ofstream(blocked) << "a file where the log's folder would be\n";
    const std::string pipe = (home / "pipe").string(); // opened for writing, it would wait for a reader
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::u16string line;
        std::u16string why; // the answer begins so; empty: the line is taken
    } refusals[] = {
        {u"KWMsgLog /Col,wide", u"The width is a whole number of characters, 0 for whole texts: wide"},
        {u"KWMsgLog /Col,-3", u"The width is a whole number of characters, 0 for whole texts: -3"},
        {u"KWMsgLog /Fileout,", u"The log file's name is missing."},
        {u"KWMsgLog /Fileout,/Desktop", u"The log file's name is missing."},
        {u"KWMsgLog /Nonsense", u"This form of the command is not known: /Nonsense"},
        {u"KWMsgLog /Fileout," + Utf8ToUtf16(blocked) + u"/log.txt", u""},
        {u"KWMsgLog /Start", u"The log file could not be opened: " + Utf8ToUtf16(blocked) + u"/log.txt: "},
        {u"KWMsgLog /Fileout," + Utf8ToUtf16(pipe), u""},
        {u"KWMsgLog /Start", u"The log file could not be opened: " + Utf8ToUtf16(pipe) + u": not a regular file"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(Utf16ToUtf8(refusal.line));
        const KWRunResult answer = Run(refusal.line.c_str());
        EXPECT_EQ(answer.code, refusal.why.empty() ? 0 : -10);
        EXPECT_EQ(answer.text.rfind(refusal.why, 0), 0u) << Utf16ToUtf8(answer.text);
    }
}

// Requests made while another runs, notifications too, are written indented under it.
TEST_F(MsgLog, NestedRequestsAreIndented) {
    const std::string file = (home / "nested.txt").string();
    ASSERT_EQ(Run((u"KWMsgLog /Fileout," + Utf8ToUtf16(file)).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWMsgLog /Start").code, 0);
    std::filesystem::create_directories(home / "p");
    Run((u"KWProject /Create,Demo,/Path=" + Utf8ToUtf16((home / "p").string()) + u",/Series=KM32").c_str());
    ASSERT_EQ(Run(u"KWMsgLog /Close").code, 0);
    const std::vector<std::string> lines = Lines(file);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front().rfind("-> KWProject /Create,Demo", 0), 0u) << lines.front();
    bool nestedNotice = false;
    for (const std::string& line : lines)
        nestedNotice = nestedNotice || line.rfind("  -> KWNotifyInitProject ", 0) == 0;
    EXPECT_TRUE(nestedNotice) << testing::PrintToString(lines);
    EXPECT_EQ(lines.back().rfind("<- ", 0), 0u) << lines.back(); // the outer answer, not indented
}

} // namespace
