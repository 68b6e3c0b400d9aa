// KWShortcut and KWFont through the bus: the conflict check, the shortcut types, registration taking
// over a record, backup and recover, export and import files, the stored lines and their language,
// and the notifications a change posts.
#include "support/HostFixture.h"

#include "core/KWFile.h"
#include "core/KWUnicode.h"
#include "mainwnd/KWAcceleratorTables.h"
#include "mainwnd/KWFontTable.h"
#include "mainwnd/KWShortcutTable.h"
#include "services/KWProduct.h"
#include "services/KWRegistry.h"

#include <sys/stat.h>

#include <fstream>

#include <Qt>

namespace {

using Lines = std::vector<std::u16string>;

class CustomTables : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        SetApp(u"UserDir", Utf8ToUtf16(home.string()).c_str());
        CKWShortcutTable::Instance().Clear();
        CKWFontTable::Instance().Clear();
        // The menu file's type list.
        const int32_t types = db.GetKeyIdByName(db.Root(KWRoot::Menu), u"SCutType", true);
        for (const auto& [name, caption] : {std::pair{u"default", u"Standard"}, {u"ctm", u"Custom"}, {u"vi", u"Modal"}}) {
            const int32_t type = db.AddKey(types, u"Type");
            db.SetValue(type, u"name", name);
            db.SetValue(type, u"cap", caption);
        }
        ASSERT_EQ(Run(u"KWShortcut /AddList,MainWin,Main Window,FileSave,Save,Ctrl+S;vi:Ctrl+W\n"
                      u"MainWin,Main Window,FileOpen,Open,Ctrl+O\n"
                      u"MainWin,Main Window,Print,Print,Shift+Ctrl+P\n"
                      u"Editor,Editor,Find,Find,Ctrl+F")
                      .code,
                  0);
    }
    void TearDown() override {
        CKWShortcutTable::Instance().Clear();
        CKWFontTable::Instance().Clear();
        HostFixture::TearDown();
    }
    std::u16string Get(const std::u16string& window, const std::u16string& menu) {
        return Run((u"KWShortcut /Get," + window + u"," + menu).c_str()).text;
    }
    std::u16string Stored(const char16_t* key) const {
        return db.GetStr(db.GetKeyIdByName(db.Root(KWRoot::Customize), key), u"Data").Text();
    }
    int Notifications(std::u16string_view name) const {
        int count = 0;
        for (const auto& record : recorder->records)
            count += record.command == name ? 1 : 0;
        return count;
    }
    std::string File(const std::string& name) const { return (home / name).string(); }
    std::string Bytes(const std::string& path) const {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    void WriteBytes(const std::string& path, const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
};

// A shortcut taken by another command of the same window is refused and names that record; the same
// shortcut in another window is not; texts compare ignoring case but as written otherwise.
TEST_F(CustomTables, ChangesAreCheckedForConflictsInTheirWindow) {
    const struct {
        const char16_t* line;
        int32_t code;
        const char16_t* result;
    } cases[] = {
        {u"/ChangeWin,MainWin,FileOpen,Ctrl+S", -10, u"MainWin,FileSave,Ctrl+S"},
        {u"/ChangeWin,MainWin,FileOpen,ctrl+s", -10, u"MainWin,FileSave,Ctrl+S"},
        {u"/ChangeWin,Editor,Find,Ctrl+S", 0, u""},
        {u"/ChangeWin,MainWin,FileOpen,Ctrl+Shift+P", 0, u""}, // Print holds "Shift+Ctrl+P"
        {u"/ChangeWin,MainWin,FileSave,Ctrl+S", 0, u""},       // its own shortcut again
        {u"/ChangeWin,MainWin,FileSave,", 0, u""},             // cleared, no check
        {u"/ChangeWin,MainWin,NoSuch,Ctrl+Q", -10, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        const KWRunResult result = Run((std::u16string(u"KWShortcut ") + c.line).c_str());
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.text, c.result);
    }
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+Shift+P");
    EXPECT_EQ(Get(u"Editor", u"Find"), u"Ctrl+S");
    EXPECT_EQ(Get(u"MainWin", u"FileSave"), u"");
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"ctm");
}

// The types: a change makes "ctm"; a preset gives every record its entry for it (empty without one);
// "ctm" keeps the shortcuts; /Init under "ctm" goes back to the defaults and "default".
TEST_F(CustomTables, TypesGiveTheirDefaults) {
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"default");
    EXPECT_EQ(Run(u"KWShortcut /TypeList").text, u"default:Standard,ctm:Custom,vi:Modal");
    EXPECT_EQ(Run(u"KWShortcut /Type,vi").code, 0);
    EXPECT_EQ(Get(u"MainWin", u"FileSave"), u"Ctrl+W");
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+O"); // no entry of its own: the "default" one
    EXPECT_EQ(Stored(u"ShortCutType"), u"vi");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,FileOpen,Ctrl+G").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"ctm");
    EXPECT_EQ(Run(u"KWShortcut /Type,def").code, 0);
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+O");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,FileOpen,Ctrl+G").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Type,ctm").code, 0);
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+G");
    EXPECT_EQ(Run(u"KWShortcut /Init").code, 0);
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+O");
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"default");
    EXPECT_EQ(Run(u"KWShortcut /Type,nosuch").code, -10);
    EXPECT_EQ(Run(u"KWShortcut /GetDefault,MainWin,FileSave").text, u"Ctrl+S;vi:Ctrl+W");
}

// A registration of known names takes over the record; /Backup, changes and /Recover leave the table as
// it was; the names list windows in the order they came.
TEST_F(CustomTables, RegistrationBackupAndNames) {
    EXPECT_EQ(Run(u"KWShortcut /Add,MainWin,Main Window,FileOpen,Open a file,Ctrl+Shift+O").code, 0);
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+Shift+O");
    // The conflict check knows the key the record took over with, and no longer the one it had.
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,Print,Ctrl+Shift+O").text, u"MainWin,FileOpen,Ctrl+Shift+O");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,Print,Ctrl+O").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Type,default").code, 0); // every record back to its default
    EXPECT_EQ(Run(u"KWShortcut /Add,all,All Windows,Help,Help,F1").code, 0);
    EXPECT_EQ(Get(u"Editor", u"Help"), u"F1"); // "all" answers for every window
    EXPECT_EQ(Run(u"KWShortcut /Add,,x,y,z,F2").code, -10);
    EXPECT_EQ(Run(u"KWShortcut /GetAllName").text, u"MainWin:FileSave,FileOpen,Print\nEditor:Find\nall:Help");
    EXPECT_EQ(Run(u"KWShortcut /GetAllName2").text,
              u"MainWin\tMain Window:FileSave\tSave,FileOpen\tOpen a file,Print\tPrint\nEditor\tEditor:Find\tFind\nall\tAll Windows:Help\tHelp");

    Run(u"KWShortcut /Backup");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,FileSave,F5").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,Editor,Find,F6").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Change,Help,F7").code, 0);
    Run(u"KWShortcut /Recover");
    EXPECT_EQ(Get(u"MainWin", u"FileSave"), u"Ctrl+S");
    EXPECT_EQ(Get(u"Editor", u"Find"), u"Ctrl+F");
    EXPECT_EQ(Get(u"Editor", u"Help"), u"F1");
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"default");

    // A window's own record of a command and the record of window "all" are two: the window finds its
    // own, the others the "all" one; each changes alone.
    EXPECT_EQ(Run(u"KWShortcut /Add,all,All Windows,Print,Print,F4").code, 0);
    EXPECT_EQ(Get(u"Editor", u"Print"), u"F4");
    EXPECT_EQ(Get(u"MainWin", u"Print"), u"Shift+Ctrl+P");
    EXPECT_EQ(Run(u"KWShortcut /GetAllName").text, u"MainWin:FileSave,FileOpen,Print\nEditor:Find\nall:Help,Print");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,all,Help,F4").code, -10);
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,Print,F8").code, 0);
    EXPECT_EQ(Get(u"all", u"Print"), u"F4");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,Print,Shift+Ctrl+P").code, 0);
}

// Records bound to a window's commands make that window's accelerator table, changed with them.
TEST_F(CustomTables, BoundRecordsMakeTheWindowsAcceleratorTable) {
    const auto entries = [](int32_t window) {
        std::vector<std::pair<int32_t, int>> found;
        for (const KWAcceleratorTable& table : CKWAcceleratorTables::Instance().Tables())
            if (table.window == window)
                for (const KWAccelerator& entry : table.entries)
                    found.emplace_back(entry.id, entry.combination);
        return found;
    };
    ASSERT_EQ(Run(u"KWShortcut /AddCmdList,0x5001,40,Memory,Memory Window,GoTo,Go To,Ctrl+G\n"
                  u"0x5001,41,Memory,Memory Window,Fill,Fill,Ctrl+L;Shift+F3")
                  .code,
              0);
    using Entries = std::vector<std::pair<int32_t, int>>;
    EXPECT_EQ(entries(0x5001), (Entries{{40, Qt::CTRL | Qt::Key_G}, {41, Qt::CTRL | Qt::Key_L}, {41, Qt::SHIFT | Qt::Key_F3}}));
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,Memory,GoTo,F5").code, 0);
    EXPECT_EQ(entries(0x5001), (Entries{{40, Qt::Key_F5}, {41, Qt::CTRL | Qt::Key_L}, {41, Qt::SHIFT | Qt::Key_F3}}));
    EXPECT_EQ(Run(u"KWShortcut /AddCmd,0,1,Memory,Memory Window,X,X,F6").code, -10); // no window
    CKWAcceleratorTables::Instance().Set(0x5001, {});
}

// The stored lines are what a record registered later finds, so a choice survives a restart; /Adjust
// posts one notification.
TEST_F(CustomTables, StoredChoicesComeBack) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyShortcutAdjusted"));
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,FileSave,Ctrl+Alt+S").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Adjust").code, 0);
    EXPECT_EQ(Notifications(u"KWNotifyShortcutAdjusted"), 1);
    EXPECT_EQ(Stored(u"KWShortcut"),
              u"MainWin,FileSave,Ctrl+Alt+S\nMainWin,FileOpen,Ctrl+O\nMainWin,Print,Shift+Ctrl+P\nEditor,Find,Ctrl+F");
    CKWShortcutTable::Instance().Clear(); // a new start, where only one window registers before storing
    Run(u"KWShortcut /AddList,MainWin,Main Window,FileSave,Save,Ctrl+S");
    EXPECT_EQ(Get(u"MainWin", u"FileSave"), u"Ctrl+Alt+S");
    EXPECT_EQ(Run(u"KWShortcut /Type").text, u"ctm");
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,MainWin,FileSave,Ctrl+Shift+Alt+S").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Adjust").code, 0);
    // The lines of windows not registered yet are kept.
    EXPECT_EQ(Stored(u"KWShortcut"),
              u"MainWin,FileSave,Ctrl+Shift+Alt+S\nMainWin,FileOpen,Ctrl+O\nMainWin,Print,Shift+Ctrl+P\nEditor,Find,Ctrl+F");
    CKWShortcutTable::Instance().Clear();
    Run(u"KWShortcut /Add,Editor,Editor,Find,Find,Ctrl+F");
    EXPECT_EQ(Get(u"Editor", u"Find"), u"Ctrl+F");

    // Cancel takes back what was stored and told since the backup.
    Run(u"KWShortcut /Backup");
    recorder->records.clear();
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,Editor,Find,F3").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Adjust").code, 0);
    EXPECT_EQ(Run(u"KWShortcut /Recover").code, 0);
    EXPECT_EQ(Notifications(u"KWNotifyShortcutAdjusted"), 2);
    EXPECT_NE(Stored(u"KWShortcut").find(u"Editor,Find,Ctrl+F"), std::u16string::npos) << Utf16ToUtf8(Stored(u"KWShortcut"));
}

// An import is one change: a swap of two shortcuts goes in; the header line is skipped whatever it
// says, lines of two or four fields are ignored, a line in conflict is listed and left out; a UTF-8
// file without a mark reads too. Export then import then export gives the same bytes.
TEST_F(CustomTables, ImportIsJudgedAsAWhole) {
    const std::string file = File("keys.txt");
    WriteBytes(file, "MainWin,FileSave,F9\n"     // taken as the header: lost
                     "MainWin,FileSave,Ctrl+O\n" // the swap
                     "MainWin,FileOpen,Ctrl+S\n"
                     "MainWin,Print\n"
                     "MainWin,Print,Ctrl+P,x\n"
                     "Editor,Find,F3\n"
                     "MainWin,Print,Ctrl+O\n");   // conflicts with the new FileSave
    const KWRunResult result = Run((u"KWShortcut /Import," + Utf8ToUtf16(file)).c_str());
    EXPECT_EQ(result.code, -10);
    EXPECT_NE(result.text.find(u"MainWin,Print,Ctrl+O: MainWin,FileSave,Ctrl+O"), std::u16string::npos) << Utf16ToUtf8(result.text);
    EXPECT_EQ(Get(u"MainWin", u"FileSave"), u"Ctrl+O");
    EXPECT_EQ(Get(u"MainWin", u"FileOpen"), u"Ctrl+S");
    EXPECT_EQ(Get(u"MainWin", u"Print"), u"Shift+Ctrl+P");
    EXPECT_EQ(Get(u"Editor", u"Find"), u"F3");

    ASSERT_EQ(Run(u"KWShortcut /Export,out1.txt").code, 0); // relative: the user folder
    const std::string first = Bytes(File("out1.txt"));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first.substr(0, 2), std::string("\xFF\xFE"));
    EXPECT_EQ(first.substr(2, 52), std::string("w\0i\0n\0n\0a\0m\0e\0,\0m\0e\0n\0u\0n\0a\0m\0e\0,\0s\0h\0o\0r\0t\0c\0u\0t\0\r\0\n\0", 52));
    EXPECT_EQ(Run(u"KWShortcut /ChangeWin,Editor,Find,F4").code, 0);
    ASSERT_EQ(Run((u"KWShortcut /Import," + Utf8ToUtf16(File("out1.txt"))).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWShortcut /Export,out2.txt").code, 0);
    EXPECT_EQ(Bytes(File("out2.txt")), first);

    EXPECT_EQ(Run(u"KWShortcut /Import,nosuch.txt").code, -10);
    EXPECT_FALSE(Run(u"KWShortcut /Export,").text.empty()); // no file name: said so

    // A window's own record beside the record of window "all" goes out and comes back as it was.
    ASSERT_EQ(Run(u"KWShortcut /AddList,all,All,FileSave,Save,Ctrl+S\nEd,Editor,FileSave,Save in editor,Ctrl+E").code, 0);
    ASSERT_EQ(Run(u"KWShortcut /Export,out3.txt").code, 0);
    Run(u"KWShortcut /Init");
    ASSERT_EQ(Run((u"KWShortcut /Import," + Utf8ToUtf16(File("out3.txt"))).c_str()).code, 0);
    ASSERT_EQ(Run(u"KWShortcut /Export,out4.txt").code, 0);
    EXPECT_EQ(Bytes(File("out4.txt")), Bytes(File("out3.txt")));
    EXPECT_EQ(Get(u"Ed", u"FileSave"), u"Ctrl+E");
    EXPECT_EQ(Get(u"all", u"FileSave"), u"Ctrl+S");
}

// An export that cannot be written answers -10 with the file's name; one into a read-only folder leaves
// the old file (root writes there, so that part needs another user).
TEST_F(CustomTables, FailedExportKeepsTheOldFile) {
    WriteBytes(File("plain"), "x");
    const KWRunResult underAFile = Run((u"KWShortcut /Export," + Utf8ToUtf16(File("plain")) + u"/keys.txt").c_str());
    EXPECT_EQ(underAFile.code, -10);
    EXPECT_NE(underAFile.text.find(u"plain/keys.txt"), std::u16string::npos) << Utf16ToUtf8(underAFile.text);

    const std::string folder = File("locked");
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/keys.txt", "old");
    chmod(folder.c_str(), 0555);
    const KWRunResult result = Run((u"KWShortcut /Export," + Utf8ToUtf16(folder) + u"/keys.txt").c_str());
    chmod(folder.c_str(), 0755);
    if (geteuid() == 0)
        return;
    EXPECT_EQ(result.code, -10);
    EXPECT_EQ(Bytes(folder + "/keys.txt"), "old");
}

// Fonts: /Get answers the seven values, ", " between them (stored lines have bare commas); a change,
// /Init and /Adjust post one notification each; with the next start's language not the running one,
// stored lines carry no font name; /Lang picks the language of the default names; a name with a comma
// is refused.
TEST_F(CustomTables, FontsAndTheirLanguage) {
    ASSERT_TRUE(recorder->Subscribe(u"KWNotifyFontAdjusted"));
    SetApp(u"CurLang", u"Eng");
    ASSERT_EQ(Run(u"KWFont /AddList,Memory,Memory Window,Text,Text,Eng:DejaVu Sans Mono;Jpn:Noto Sans Mono CJK JP,10,,0x000000,0xFFFFFF,1,\n"
                  u"Memory,Memory Window,Address,Address,Courier,9,Bold,0x800000,0xFFFFFF,1,")
                  .code,
              0);
    EXPECT_EQ(Run(u"KWFont /Get,Memory,Text").text, u"DejaVu Sans Mono, 10, , 0x000000, 0xFFFFFF, 1, ");
    EXPECT_EQ(Run(u"KWFont /ChangeWin,Memory,Text,Liberation Mono,12,Bold,0x0000FF,0xFFFFFF,1,").code, 0);
    EXPECT_EQ(Run(u"KWFont /Get,Memory,Text").text, u"Liberation Mono, 12, Bold, 0x0000FF, 0xFFFFFF, 1, ");
    EXPECT_EQ(Run(u"KWFont /ChangeWin,Memory,Text,Bad, Name,12,Bold,0x0000FF,0xFFFFFF,1,").code, -10);
    EXPECT_EQ(Run(u"KWFont /Adjust").code, 0);
    EXPECT_EQ(Stored(u"KWFontSet"), u"Memory,Text,Liberation Mono,12,Bold,0x0000FF,0xFFFFFF,1,\n"
                                    u"Memory,Address,Courier,9,Bold,0x800000,0xFFFFFF,1,");
    CKWRegistry::SetString(kKWConfRegistryKey, u"KWLang", u"Jpn");
    EXPECT_EQ(Run(u"KWFont /Adjust").code, 0);
    EXPECT_EQ(Stored(u"KWFontSet"), u"Memory,Text,,12,Bold,0x0000FF,0xFFFFFF,1,\nMemory,Address,,9,Bold,0x800000,0xFFFFFF,1,");
    CKWRegistry::SetString(kKWConfRegistryKey, u"KWLang", u"Eng");
    EXPECT_EQ(Run(u"KWFont /Lang,Jpn").code, 0);
    EXPECT_EQ(Run(u"KWFont /Init").code, 0);
    EXPECT_EQ(Run(u"KWFont /Get,Memory,Text").text, u"Noto Sans Mono CJK JP, 10, , 0x000000, 0xFFFFFF, 1, ");
    EXPECT_EQ(Run(u"KWFont /Get,Memory,Address").text, u"Courier, 9, Bold, 0x800000, 0xFFFFFF, 1, ");
    EXPECT_EQ(Notifications(u"KWNotifyFontAdjusted"), 4); // the change, two /Adjust, /Init
    EXPECT_EQ(Run(u"KWFont /GetAllName").text, u"Memory:Text,Address");
    CKWFontTable::Instance().Clear(); // a session in which the memory window is not opened
    EXPECT_EQ(Run(u"KWFont /Adjust").code, 0);
    EXPECT_NE(Stored(u"KWFontSet").find(u"Memory,Text,"), std::u16string::npos) << Utf16ToUtf8(Stored(u"KWFontSet"));
}

} // namespace
