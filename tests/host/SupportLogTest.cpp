// The support log through the bus: the switch, what it sends and in which order, the desktop folder
// "KWFiles" (emptied of files only, never written through a link), the information text and the
// copies, and the tables of the operating system's name and the installed updates.
#include "support/HostFixture.h"

#include "host/KWSupportLog.h"
#include "project/KWProjectManager.h"
#include "services/KWInstallFolder.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns the whole content of the file as bytes. The tests use it to check what the log wrote or
// left alone.
std::string ReadText(const fs::path& file) {
    std::string content;
    ReadWholeFile(file.string(), content);
    return content;
}

// Writes in binary mode so that no line endings are translated, and truncates any existing file.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Gives the UTF-16 form of a path, since the bus commands and messages below carry paths in that
// form.
std::u16string Wide(const fs::path& path) { return path.u16string(); }

class SupportLog : public HostFixture {
protected:
    // The recorder captures only these commands, plus the KWNotifySupportLog notification
    // subscribed in SetUp. Sent() therefore lists just what the support log sends.
    std::vector<const char16_t*> RecordedCommands() const override {
        return {u"KWMsgLog", u"KWMainMenu", u"KWMsgBox", u"KWAddCmdLog", u"KWBuildSet", u"KWWin"};
    }
    // The Desktop folder is created under the fixture's home, because the log puts its KWFiles
    // folder there.
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_TRUE(recorder->Subscribe(u"KWNotifySupportLog"));
        fs::create_directories(Desktop());
    }
    void TearDown() override {
        // Clears the project a test made current before the fixture tears down, so the next test
        // starts with no current project.
        CKWProjectManager::Instance().Clear();
        HostFixture::TearDown();
    }
    fs::path Desktop() const { return home / "Desktop"; }
    fs::path Files() const { return Desktop() / "KWFiles"; }

    // "<command> <arguments>" of every request that reached the recorder, in order.
    std::vector<std::u16string> Sent() const {
        std::vector<std::u16string> lines;
        for (const auto& record : recorder->records)
            lines.push_back(record.command + u" " + record.arguments);
        return lines;
    }
    // This is the exact order a start sends. It redirects the message log to
    // KWFiles/KWCommandLog.txt on the desktop, sets the command filter, starts the log, switches
    // the Help menu item to "Stop Support Log", and finally notifies with the quoted KWFiles path.
    std::vector<std::u16string> StartLines() const {
        return {u"KWMsgLog /Fileout,/Desktop,KWFiles/KWCommandLog.txt",
                u"KWMsgLog /CmdFilter,KWCHECKTARGET,KWFileEncode,KWMainMenu,KWPathMacro,KWCParse,KWStatusBar,KWFont,"
                u"KWShortcut,KWSetMainTitle,KWStr,KWRegSvcCmd,KWRegNotificationNum,KWRegSvcNotification,KWPrjSrcFile",
                u"KWMsgLog /Start",
                u"KWMainMenu /change,HelpUserSupLog,Stop Support Log,KWSupportLog /Stop",
                u"KWNotifySupportLog /Start,\"" + Wide(Files()) + u"\""};
    }
    // A stop first asks for the compiler version and the memory, whose answers go into KWInfo.txt.
    // It then switches the menu back, notifies, closes the message log and shows the closing
    // message last.
    std::vector<std::u16string> StopLines() const {
        return {u"KWBuildSet /GetCCVersion",
                u"KWWin /Memory",
                u"KWMainMenu /change,HelpUserSupLog,Start Support Log,KWSupportLog /Start",
                u"KWNotifySupportLog /Stop,\"" + Wide(Files()) + u"\"",
                u"KWMsgLog /Close",
                u"KWMsgBox /INFO,\"The support log files have been saved in the KWFiles folder on your desktop.\n"
                u"Please attach them when you contact support.\",,OK"};
    }
};

// The bare command toggles, so the first call starts and the second stops and shows the folder
// once through the shell. "/start", in any case, starts without touching the toggle, so the next
// bare call starts again. Unknown switches such as "/other" or "/Start2x" send nothing but still
// answer 0.
TEST_F(SupportLog, TheSwitchStartsAndStopsAndOnlyTheBareFormFlipsIt) {
    EXPECT_EQ(Run(u"KWSupportLog").code, 0);
    EXPECT_EQ(Sent(), StartLines());
    recorder->records.clear();
    EXPECT_EQ(Run(u"KWSupportLog").code, 0);
    EXPECT_EQ(Sent(), StopLines());
    ASSERT_EQ(shellCalls->size(), 1u);
    EXPECT_EQ(shellCalls->back().kind + u" " + shellCalls->back().target, u"show " + Wide(Files()));
    EXPECT_TRUE(fs::is_regular_file(Files() / "KWInfo.txt"));

    // "/Start" leaves the switch off, so the bare form starts again.
    recorder->records.clear();
    EXPECT_EQ(Run(u"KWSupportLog /start").code, 0);
    EXPECT_EQ(Run(u"KWSupportLog").code, 0);
    std::vector<std::u16string> twice = StartLines();
    const std::vector<std::u16string> again = StartLines();
    twice.insert(twice.end(), again.begin(), again.end());
    EXPECT_EQ(Sent(), twice);
    recorder->records.clear();
    for (const char16_t* line : {u"KWSupportLog /other", u"KWSupportLog /Start2x"})
        EXPECT_EQ(Run(line).code, 0) << std::string(line, line + 12);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Run(u"KWSupportLog").code, 0); // stops, back to off for the next test
}

// Start is expected to delete the regular files in KWFiles, hidden ones included. It leaves
// sub-folders with their contents, links, and the files those links point to.
TEST_F(SupportLog, StartEmptiesTheFolderOfItsFilesOnlyAndStopEmptiesNothing) {
    const fs::path outside = home / "outside.txt";
    WriteText(outside, "keep");
    fs::create_directories(Files() / "sub");
    WriteText(Files() / "old.txt", "old");
    WriteText(Files() / ".hidden", "old");
    WriteText(Files() / "sub" / "inner.txt", "inner");
    fs::create_symlink(outside, Files() / "link.txt");

    Run(u"KWSupportLog /Start");
    EXPECT_FALSE(fs::exists(Files() / "old.txt"));
    EXPECT_FALSE(fs::exists(Files() / ".hidden"));
    EXPECT_EQ(ReadText(Files() / "sub" / "inner.txt"), "inner");
    EXPECT_TRUE(fs::is_symlink(Files() / "link.txt"));
    EXPECT_EQ(ReadText(outside), "keep");

    // A link planted under the name of a file the log writes is replaced, not written through.
    fs::create_symlink(outside, Files() / "KWInfo.txt");
    // Stop empties nothing, so a file it did not write stays.
    WriteText(Files() / "mine.txt", "mine");
    Run(u"KWSupportLog /Stop");
    EXPECT_EQ(ReadText(Files() / "mine.txt"), "mine");
    // Stop leaves KWInfo.txt as a regular file while the link's old target still reads "keep".
    EXPECT_FALSE(fs::is_symlink(Files() / "KWInfo.txt"));
    EXPECT_EQ(ReadText(outside), "keep");
}

// When KWFiles is a link to a folder, both start and stop still answer 0 and send the refusal
// line. They write nothing into the target folder and make no shell call.
TEST_F(SupportLog, AKWFilesThatIsALinkOrAFileIsRefusedWithALogLine) {
    const fs::path elsewhere = home / "elsewhere";
    fs::create_directories(elsewhere);
    WriteText(elsewhere / "precious.txt", "precious");
    fs::create_directory_symlink(elsewhere, Files());
    for (const char16_t* line : {u"KWSupportLog /Start", u"KWSupportLog /Stop"}) {
        recorder->records.clear();
        EXPECT_EQ(Run(line).code, 0);
        const std::u16string refusal = u"KWAddCmdLog The support log was not written: KWFiles on the desktop is a "
                                       u"link, not a folder, or another user's: " + Wide(Files());
        const std::vector<std::u16string> sent = Sent();
        EXPECT_NE(std::find(sent.begin(), sent.end(), refusal), sent.end());
    }
    EXPECT_EQ(ReadText(elsewhere / "precious.txt"), "precious");
    EXPECT_EQ(fs::directory_iterator(elsewhere)->path().filename(), "precious.txt");
    EXPECT_TRUE(shellCalls->empty());

    fs::remove(Files());
    // With KWFiles replaced by a plain file, start sends only the refusal and leaves that file's
    // content as it was.
    WriteText(Files(), "a file");
    recorder->records.clear();
    Run(u"KWSupportLog /Start");
    EXPECT_EQ(Sent().size(), 1u); // the refusal, and no redirection of the message log
    EXPECT_EQ(ReadText(Files()), "a file");

    if (geteuid() != 0)
        return; // only root can give a folder to another user
    fs::remove(Files());
    fs::create_directory(Files());
    WriteText(Files() / "theirs.txt", "theirs");
    // Changing the folder's owner and group to another id makes KWFiles another user's. The call
    // has to succeed for the rest of the check to mean anything.
    ASSERT_EQ(chown(Files().c_str(), 65534, 65534), 0);
    recorder->records.clear();
    Run(u"KWSupportLog /Start");
    EXPECT_EQ(Sent().size(), 1u) << "a folder of another user is refused";
    EXPECT_EQ(ReadText(Files() / "theirs.txt"), "theirs");
}

// Stop builds KWInfo.txt from the app values, the registry UPID, the current project and the
// recorder's answers. Fields the skeleton project lacks stay empty. "/Log" answers the same text.
TEST_F(SupportLog, StopWritesTheInformationTextAndCopiesWhatExists) {
    const fs::path project = home / "work" / "Demo";
    fs::create_directories(project);
    CKWProjectManager& manager = CKWProjectManager::Instance();
    CKWProjectManager::RegisterCallbacks();
    CKWProjectRecord* record = manager.CreateSkeleton(CKWStr(u"Demo"), CKWStr(Wide(project)), CKWStr(u"KM32"));
    ASSERT_NE(record, nullptr);
    manager.MakeCurrent(*record);
    SetApp(u"Ver", u"5.1.0");
    SetApp(u"BuildTime", u"2026-12-13");
    SetApp(u"Lang", u"Eng");
    // The UPID "19A2BC" appears in the text as "Post Number: 0x19a2bc", in lower case with a 0x
    // prefix.
    ASSERT_TRUE(CKWRegistry::SetString(kKWConfRegistryKey, u"UPID", u"19A2BC"));
    // These canned answers serve the stop's KWBuildSet /GetCCVersion and KWWin /Memory requests.
    // They appear after "Compiler Version:" and on the line after "Memory:".
    recorder->Answer(u"KWBuildSet", 0, u"arm-none-eabi-gcc 12.2.1");
    recorder->Answer(u"KWWin", 0, u"Physical: 1 MB");
    WriteText(project / "Demo.kwp5", "<project/>");
    WriteText(project / "A.ENV", "upper");
    WriteText(project / "b.env", "lower");
    WriteText(project / "c.txt", "other");

    Run(u"KWSupportLog /Stop");
    // The text has no newline after its last line. The project file path appears twice, once as
    // Current Project and once as Project.
    const std::string expected = "OS: " + kwsupportlog::OperatingSystemName().ToUtf8() +
                                 "\nKW Version: 5.1.0 (2026-12-13)\nKW Lang: Eng\nPost Number: 0x19a2bc"
                                 "\nCurrent Project: " + (project / "Demo.kwp5").string() +
                                 "\nKW Series: KM32\nCPU Type: \nCore Type: \nTarget Type: \nMakefile: "
                                 "\nCompiler Version: arm-none-eabi-gcc 12.2.1\nMemory:\nPhysical: 1 MB"
                                 "\nKW Install Dir: " + InstallFolder().ToUtf8() +
                                 "\nProject Group: \nProject: " + (project / "Demo.kwp5").string();
    EXPECT_EQ(ReadText(Files() / "KWInfo.txt"), expected);
    EXPECT_EQ(Run(u"KWSupportLog /Log").text, CKWStr::FromUtf8(expected).Text());
    EXPECT_EQ(ReadText(Files() / "Demo.kwp5"), "<project/>");
    // The build's environment files of the project folder come along, whatever the case of their ending.
    EXPECT_EQ(ReadText(Files() / "A.ENV"), "upper");
    EXPECT_EQ(ReadText(Files() / "b.env"), "lower");
    EXPECT_FALSE(fs::exists(Files() / "c.txt")) << "no file of the studio's";
    EXPECT_FALSE(fs::exists(Files() / "Demo.User1.kwt5")); // passed over: it is not there
}

// A user sends the folder to strangers: a project holding ".env", whose makefile setting or a link in its
// folder (a makefile, an environment file "board.env") leads to the user's SSH key, gets neither copied, while the studio's own files are; the folder
// is 0700 and its files 0600, also when both were there before; the closing message names each copy.
TEST_F(SupportLog, CopiesOnlyTheStudiosOwnFilesPrivatelyAndNamesThem) {
    const fs::path key = home / ".ssh" / "id_ed25519";
    fs::create_directories(key.parent_path());
    WriteText(key, "PRIVATE KEY");
    const fs::path project = home / "work" / "Demo";
    fs::create_directories(project / "sub");
    CKWProjectManager& manager = CKWProjectManager::Instance();
    CKWProjectManager::RegisterCallbacks();
    CKWProjectRecord* record = manager.CreateSkeleton(CKWStr(u"Demo"), CKWStr(Wide(project)), CKWStr(u"KM32"));
    ASSERT_NE(record, nullptr);
    manager.MakeCurrent(*record);
    WriteText(project / "Demo.kwp5", "<project/>");
    WriteText(project / ".env", "TOKEN=secret");
    WriteText(project / "Demo.mak", "all:");
    // Links from the project to the key, one under a makefile's name and one under an environment
    // file's name.
    fs::create_symlink(key, project / "Linked.mak");
    fs::create_symlink(key, project / "board.env");
    // A link with an environment file's name to a key inside the project is no environment file either.
    WriteText(project / "sub" / "server.key", "PRIVATE KEY inside");
    fs::create_symlink(project / "sub" / "server.key", project / "keys.env");
    const fs::path user = home / "user";
    // Appending an empty path element makes UserDir end with a separator. Its Conf folder holds
    // the customize file and the command log that stop copies.
    SetApp(u"UserDir", Wide(user / "").c_str());
    fs::create_directories(user / "Conf");
    WriteText(user / "Conf" / "KWX5Customize_User1.conf", "<customize/>");
    WriteText(user / "Conf" / "SystemCmdLog.txt", "make: done");
    fs::create_directories(Files());
    // These loose modes on an existing folder and file must be tightened by the stop.
    fs::permissions(Files(), fs::perms(0755));
    WriteText(Files() / "KWInfo.txt", "old");
    fs::permissions(Files() / "KWInfo.txt", fs::perms(0644));

    // One makefile key is added under the current project's MakeEnv\MakeFileList and recorded as
    // CurMakefileKey. Each case below sets its path and name.
    const int32_t top = db.ProjectTop(u"GetCurrentDBProjTop", 0);
    const int32_t list = db.GetKeyIdByName(db.GetKeyIdByName(top, u"MakeEnv", true), u"MakeFileList", true);
    const int32_t makefile = db.AddKey(list, u"0");
    db.SetInt(list, u"CurMakefileKey", makefile);
    // The cases that copy Demo.mak come last, because stop deletes nothing and a copied Demo.mak
    // would otherwise still be there in a later case that must not copy it.
    const struct {
        fs::path folder;
        const char16_t* name;
        bool copied;
    } makefiles[] = {
        {key.parent_path(), u"id_ed25519", false}, // a setting that leads out of the project
        {project, u"Linked.mak", false},           // a link in the project that leads out of it
        {project, u"board.env", false},            // an environment file's name does not help
        {project, u".env", false},                 // hidden
        {project / "sub" / "..", u"Demo.mak", true},
        {".", u"Demo.mak", true}, // kept relative to the project, as the build component stores it
    };
    // Each case runs a stop and checks three things. Demo.mak must exist only when the setting
    // resolves to a file inside the project. The files must hold neither key nor token text. The
    // closing message must list the copies as project file, customize file, makefile if copied,
    // then command log.
    for (const auto& test : makefiles) {
        SCOPED_TRACE(Utf16ToUtf8(test.name));
        db.SetValue(makefile, u"MakeFilePath", Wide(test.folder).c_str());
        db.SetValue(makefile, u"MakeFileName", test.name);
        recorder->records.clear();
        Run(u"KWSupportLog /Stop");

        // owner_all is mode 0700, and owner_read with owner_write is 0600. Both are required even
        // though the folder and KWInfo.txt began looser.
        EXPECT_EQ(fs::status(Files()).permissions(), fs::perms::owner_all);
        for (const auto& entry : fs::directory_iterator(Files())) {
            SCOPED_TRACE(entry.path().filename().string());
            const std::string content = ReadText(entry.path());
            EXPECT_EQ(content.find("PRIVATE KEY"), std::string::npos);
            EXPECT_EQ(content.find("TOKEN"), std::string::npos);
            EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(fs::exists(Files() / "Demo.mak"), test.copied);
        std::vector<std::u16string> copied = {Wide(project / "Demo.kwp5"), Wide(user / "Conf" / "KWX5Customize_User1.conf")};
        if (test.copied)
            copied.push_back(Wide(project / "Demo.mak"));
        copied.push_back(Wide(user / "Conf" / "SystemCmdLog.txt"));
        std::u16string message = u"KWMsgBox /INFO,\"The support log files have been saved in the KWFiles folder on "
                                 u"your desktop.\nPlease attach them when you contact support.\n\nThese files were "
                                 u"copied there:";
        for (const std::u16string& file : copied)
            message += u"\n" + file;
        message += u"\",,OK";
        ASSERT_FALSE(Sent().empty());
        EXPECT_EQ(Sent().back(), message);
    }
    EXPECT_EQ(ReadText(Files() / "Demo.kwp5"), "<project/>");
    EXPECT_EQ(ReadText(Files() / "SystemCmdLog.txt"), "make: done");

    // The project file itself a link to the key: it is no project file.
    fs::remove(project / "Demo.kwp5");
    // The earlier copy is removed as well, so its absence afterwards shows that this stop copied
    // nothing through the link.
    fs::remove(Files() / "Demo.kwp5");
    fs::create_symlink(key, project / "Demo.kwp5");
    Run(u"KWSupportLog /Stop");
    EXPECT_FALSE(fs::exists(Files() / "Demo.kwp5"));
    // The key is not copied under its own name either.
    EXPECT_FALSE(fs::exists(Files() / "id_ed25519"));
}

// With OutOfSight set to "1", stop still writes KWInfo.txt but makes no shell call to show the
// folder.
TEST_F(SupportLog, RunsOutOfSightShowNoFolder) {
    SetApp(u"OutOfSight", u"1");
    Run(u"KWSupportLog /Stop");
    EXPECT_TRUE(shellCalls->empty());
    EXPECT_TRUE(fs::is_regular_file(Files() / "KWInfo.txt"));
}

// OperatingSystemName takes the value of PRETTY_NAME with either kind of quotes removed and
// appends " (Linux <kernel>)". An empty kernel drops that part, as in "Plain". A key that only
// starts with PRETTY_NAME is not matched. Without PRETTY_NAME the result is "(Linux 5.10)" with no
// leading space, and empty input gives empty text.
TEST(SupportLogTables, OperatingSystemName) {
    const struct {
        const char* osRelease;
        const char* kernel;
        const char16_t* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "6.1.0-28-amd64",
         u"Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-28-amd64)"},
        {"PRETTY_NAME='Alpine'\n", "6.6", u"Alpine (Linux 6.6)"},
        {"PRETTY_NAME=Plain\nPRETTY_NAME_X=no", "", u"Plain"},
        {"NAME=x\n", "5.10", u"(Linux 5.10)"},
        {"", "", u""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(kwsupportlog::OperatingSystemName(test.osRelease, test.kernel).Text(), test.name) << test.osRelease;
}

// In the first case only the values 0xF0000000 and 0xF0000001 are listed, numbered from 1 after
// one space, and 100 is left out. A list whose entries are all left out still gives the header and
// its newline. An empty update list, empty install text or unparsable install text gives no answer
// at all.
TEST(SupportLogTables, PatchList) {
    const std::vector<kwsupportlog::KWInstalledUpdate> updates = {
        {CKWStr(u"Update1"), 100u}, {CKWStr(u"Update2"), 0xF0000000u}, {CKWStr(u"Update3"), 0xF0000001u}};
    const struct {
        const char16_t* installed;
        std::vector<kwsupportlog::KWInstalledUpdate> updates;
        const char16_t* list; // null: no answer
    } cases[] = {
        {u"2020/01/02 03:04:05", updates, u"Patch List\n 1: Update2\n 2: Update3"},
        {u"1970/01/01 00:00:00", {{CKWStr(u"Old"), 0u}}, u"Patch List\n"},
        {u"2020/01/02 03:04:05", {}, nullptr},
        {u"", updates, nullptr},
        {u"yesterday", updates, nullptr},
    };
    for (const auto& test : cases) {
        const auto list = kwsupportlog::PatchList(test.installed, test.updates);
        // The length of the install text is streamed, since the empty case would otherwise print
        // nothing visible.
        ASSERT_EQ(list.has_value(), test.list != nullptr) << std::u16string(test.installed).size();
        if (list) {
            EXPECT_EQ(list->Text(), test.list);
        }
    }
}

// Without IntallDateTime in the registry, /PatchList answers empty. Once it is set, each update
// under the installed-updates key is read with its InstallDateTime as a number. 4026531840 equals
// 0xF0000000, so only KW-Fix-2 is listed, matching the table test.
TEST_F(SupportLog, PatchListReadsTheRegistry) {
    EXPECT_EQ(Run(u"KWSupportLog /PatchList").text, u"");
    ASSERT_TRUE(CKWRegistry::SetString(kKWConfRegistryKey, u"IntallDateTime", u"2020/01/02 03:04:05"));
    const std::u16string updates = std::u16string(kKWInstalledUpdatesRegistryKey) + u"\\";
    ASSERT_TRUE(CKWRegistry::SetString((updates + u"KW-Fix-1").c_str(), u"InstallDateTime", u"100"));
    ASSERT_TRUE(CKWRegistry::SetString((updates + u"KW-Fix-2").c_str(), u"InstallDateTime", u"4026531840"));
    EXPECT_EQ(Run(u"KWSupportLog /PatchList").text, u"Patch List\n 1: KW-Fix-2");
}

} // namespace
