// The macro window: the project's list of macro files (Init.mcr first, kept in the project's
// settings), KWMacroExecByIndex running them through the command window, the Macro menu made from the
// list and following whether macros may run, the editor's file reading and saving, and the window
// itself on the offscreen platform with a screenshot.
#include "support/Screenshots.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedPrompt.h"

#include "cmdwin/MacroControl.h"
#include "cmdwin/MacroDocument.h"
#include "cmdwin/MacroList.h"
#include "cmdwin/ui/MacroWindow.h"
#include "core/KWFile.h"
#include "core/KWModuleFolder.h"
#include "core/KWTokenList.h"
#include "core/KWUnicode.h"
#include "mainwnd/KWMenuModel.h"
#include "services/KWHandleRegistry.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;

// A project "Demo" whose folder is in the test's home, with its macro window's control; the command
// window and the menu are stood in for by the recorder.
class MacroFiles : public ProjectFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWMACROEXEC", u"KWMainMenu"}; }
    void SetUp() override {
        ProjectFixture::SetUp();
        folder = home / "demo";
        fs::create_directories(folder);
        db.SetValue(project->projectKey, u"ProjDir", Path(folder).c_str());
        ASSERT_EQ(Run((u"KWProject /Trust," + Path(folder).Text()).c_str()).code, 0); // as a project the studio made
        control = std::make_unique<CMacroControl>();
    }
    void TearDown() override {
        control.reset();
        ProjectFixture::TearDown();
    }

    static CKWStr Path(const fs::path& path) { return CKWStr::FromUtf8(path.string()); }
    // A file of the project folder with that content and those permissions.
    CKWStr Write(const std::string& name, const std::string& content, fs::perms perms = fs::perms(0644)) {
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        fs::permissions(path, perms);
        return Path(path);
    }
    static std::string Read(const CKWStr& path) {
        std::string content;
        EXPECT_TRUE(ReadWholeFile(path.ToUtf8(), content));
        return content;
    }
    std::vector<std::u16string> Sent(const char16_t* command) const {
        std::vector<std::u16string> sent;
        for (const auto& record : recorder->records)
            if (record.command == command)
                sent.push_back(record.arguments);
        return sent;
    }
    // Each file as "<number> <name> <Editable | Disable_writing>".
    static Lines Described(const std::vector<KWMacroFile>& files) {
        Lines lines;
        for (const KWMacroFile& file : files)
            lines.push_back(CKWStr(file.number).Text() + u" " + file.shown.Text() + (file.editable ? u" Editable" : u" Disable_writing"));
        return lines;
    }

    fs::path folder;
    std::unique_ptr<CMacroControl> control;
};

TEST_F(MacroFiles, ListShowsInitFirstAndKeepsItsEntriesInTheProjectSettings) {
    const CKWStr a = Write("a.mcr", "VER\n");
    Write("sub/b.mcr", "VER\n", fs::perms(0444));
    EXPECT_EQ(control->Add(a), 1);
    EXPECT_EQ(control->Add(CKWStr(u"sub/b.mcr")), 2); // relative: the project folder's
    EXPECT_EQ(control->Add(Path(folder / "sub/../a.mcr")), 1) << "a file listed already keeps its place";
    EXPECT_FALSE(control->Add(Path(folder / "missing.mcr")));
    EXPECT_FALSE(control->Add(Path(folder / "sub")));
    EXPECT_EQ(Described(CMacroList().Files()), (Lines{u"1 a.mcr Editable", u"2 sub/b.mcr Disable_writing"}));

    // The entries live in the project's branch of \DB_Dft, which is written with its per-user file.
    const int32_t list = db.GetKeyId(u"\\DB_Dft\\Demo\\Macro");
    ASSERT_EQ(db.GetKeyCount(list), 2);
    EXPECT_EQ(db.GetStr(db.GetKeyIdByIndex(list, 1), u"Link"), Path(folder / "sub/b.mcr"));
    EXPECT_EQ(db.GetStr(db.GetKeyIdByIndex(list, 1), u"file"), CKWStr(u"b.mcr"));

    // Init.mcr of the project folder comes first, as number 0; a link written by hand may be relative.
    Write("Init.mcr", "VER\n");
    db.SetValue(db.AddKey(list, u"Entry"), u"Link", u"c.mcr");
    Write("c.mcr", "VER\n");
    EXPECT_EQ(Described(CMacroList().Files()), (Lines{u"0 Init.mcr Editable", u"1 a.mcr Editable", u"2 sub/b.mcr Disable_writing", u"3 c.mcr Editable"}));

    EXPECT_FALSE(control->Remove(0)) << "Init.mcr is no entry";
    EXPECT_FALSE(control->Remove(4));
    EXPECT_TRUE(control->Remove(1));
    EXPECT_EQ(Described(CMacroList().Entries()), (Lines{u"1 sub/b.mcr Disable_writing", u"2 c.mcr Editable"}));
    std::ofstream(home / "shared.mcr") << "VER\n";
    EXPECT_EQ(control->Add(Path(home / "shared.mcr")), 3);
    EXPECT_EQ(CMacroList().File(3)->shown, Path(home / "shared.mcr")) << "outside the project folder: the whole path";

    // Another project has a list of its own.
    CKWProjectRecord* other = CKWProjectManager::Instance().CreateSkeleton(CKWStr(u"Other"), Path(home / "other"), CKWStr(u"KM16"));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(CMacroList(other->projectId).Files().empty());
    EXPECT_EQ(CMacroList().Entries().size(), 3u);
}

TEST_F(MacroFiles, ExecByIndexRunsTheFileInTheCommandWindow) {
    const CKWStr init = Write("Init.mcr", "VER\n");
    const CKWStr a = Write("a.mcr", "VER\n");
    const CKWStr b = Write("b, v2.mcr", "VER\n");
    control->Add(a);
    control->Add(b);
    // The list comes with the project's settings: none of it runs while the folder is not trusted.
    ASSERT_EQ(Run((u"KWProject /Trust,/Revoke," + Path(folder).Text()).c_str()).code, 0);
    const KWRunResult untrusted = Run(u"KWMacroExecByIndex 1");
    EXPECT_EQ(untrusted.code, -10);
    EXPECT_NE(untrusted.text.find(u"kwstudio --trust " + Path(folder).Text()), std::u16string::npos);
    EXPECT_TRUE(Sent(u"KWMACROEXEC").empty());
    ASSERT_EQ(Run((u"KWProject /Trust," + Path(folder).Text()).c_str()).code, 0);
    const struct {
        const char16_t* line;
        int32_t code;
        std::u16string text;
        std::u16string sent; // empty: nothing sent
    } cases[] = {
        {u"KWMacroExecByIndex 0", 0, u"", u"< \"" + init.Text() + u"\""},
        {u"KWMacroExecByIndex 2", 0, u"", u"< \"" + b.Text() + u"\""},
        {u"KWMacroExecByIndex 3", -1986, u"The project's macro list has no file number 3.", u""},
        {u"KWMacroExecByIndex -1", -1986, u"The project's macro list has no file number -1.", u""},
        {u"KWMacroExecByIndex one", -1986, u"The project's macro list has no file number one.", u""},
        {u"KWMacroExecByIndex", -1986, u"The project's macro list has no file number .", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.line));
        recorder->records.clear();
        const KWRunResult result = Run(c.line);
        EXPECT_EQ(result.code, c.code);
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(Sent(u"KWMACROEXEC"), c.sent.empty() ? Lines{} : Lines{c.sent});
    }

    // The command window's answer is passed on: another run is going on.
    recorder->Answer(u"KWMACROEXEC", -1980, u"A macro is running.");
    EXPECT_EQ(Run(u"KWMacroExecByIndex 1").code, -1980);
    EXPECT_EQ(Run(u"KWMacroExecByIndex 1").text, u"A macro is running.");

    fs::remove(folder / "Init.mcr");
    EXPECT_EQ(Run(u"KWMacroExecByIndex 0").text, u"The project folder has no Init.mcr.");
    CKWProjectManager::Instance().ClearCurrent();
    const KWRunResult noProject = Run(u"KWMacroExecByIndex 1");
    EXPECT_EQ(noProject.code, -1986);
    EXPECT_EQ(noProject.text, u"No project is open, so there is no macro list.");
}

TEST_F(MacroFiles, MenuIsMadeAgainFromTheListAndFollowsWhetherMacrosMayRun) {
    Write("Init.mcr", "VER\n");
    control->Add(Write("a.mcr", "VER\n"));
    control->Add(Write("b.mcr", "VER\n"));
    recorder->Answer(u"KWMainMenu", 1, u"MacroExecWindow,Macro0"); // the children of the last time
    recorder->records.clear();
    control->Add(Write("R&D, v2.mcr", "VER\n"));
    EXPECT_EQ(Sent(u"KWMainMenu"),
              (Lines{u"/RefreshOff",
                     u"/getsubmenulist,MacroExec",
                     u"/delete,MacroExecWindow",
                     u"/delete,Macro0",
                     u"/addsubmenu,MacroExec,MacroExecWindow,\"MainMenu_MacroWindow\",\"KWMacroWin /ShowWin\"",
                     u"/addsubmenu,MacroExec,Macro0,\"Macro0 (Link:Init.mcr)\",\"KWMacroExecByIndex 0\",MacInit.bmp,ToolBar_Design,-1",
                     u"/addsubmenu,MacroExec,Macro1,\"Macro1 (Link:a.mcr)\",\"KWMacroExecByIndex 1\",MacExec1.bmp,ToolBar_Design,-1",
                     u"/addsubmenu,MacroExec,Macro2,\"Macro2 (Link:b.mcr)\",\"KWMacroExecByIndex 2\",MacExec2.bmp,ToolBar_Design,-1",
                     u"/addsubmenu,MacroExec,Macro3,\"Macro3 (Link:R&&D, v2.mcr)\",\"KWMacroExecByIndex 3\",MacExec3.bmp,ToolBar_Design,-1",
                     u"/enable,MacroExec",
                     u"/RefreshOn",
                     u"/RefreshToolBar,ToolBar_Design"}));

    // The interpreter tells when macros may no longer run, and the next menu keeps it so.
    recorder->records.clear();
    SendAsHost(u"KWNotifyMacroExecEnable", u"DISABLE");
    EXPECT_EQ(Sent(u"KWMainMenu"), Lines{u"/disable,MacroExec"});
    recorder->records.clear();
    SendAsHost(u"KWNotifyChangeProject", u"Demo,1,1,,0,0");
    const Lines rebuilt = Sent(u"KWMainMenu");
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), u"/disable,MacroExec"), rebuilt.end());
    recorder->records.clear();
    SendAsHost(u"KWNotifyMacroExecEnable", u"ENABLE");
    EXPECT_EQ(Sent(u"KWMainMenu"), Lines{u"/enable,MacroExec"});

    // With the project closed the items go and none come.
    CKWProjectManager::Instance().ClearCurrent();
    recorder->Answer(u"KWMainMenu", 1, u"MacroExecWindow,Macro0,Macro1");
    recorder->records.clear();
    SendAsHost(u"KWNotifyCloseAllProject", u"");
    const Lines closed = Sent(u"KWMainMenu");
    EXPECT_EQ(std::count_if(closed.begin(), closed.end(), [](const std::u16string& line) { return line.starts_with(u"/delete,"); }), 3);
    EXPECT_EQ(std::count_if(closed.begin(), closed.end(), [](const std::u16string& line) { return line.starts_with(u"/addsubmenu"); }), 0);
}

// The same lines taken by the studio's menu: the items run their files, and Tool > MacroExec, a
// popup now, still opens the window through its first item.
class MacroMenu : public MacroFiles {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWMACROEXEC"}; }
    void SetUp() override {
        MacroFiles::SetUp();
        const std::string staged = ProgramFolder() + "/../";
        ASSERT_TRUE(menus.LoadMenuFile(CKWStr::FromUtf8(staged + "conf/KWMenu.ini")).IsEmpty());
        menus.LoadButtonImages(CKWStr::FromUtf8(staged + "Image/ToolBtn"));
        menus.Number();
    }
    void TearDown() override {
        menus.Clear();
        MacroFiles::TearDown();
    }
    // MacroExec's items as "<caption> => <command line>".
    Lines Items() {
        Lines items;
        const CKWTokenList names(menus.SubMenuList(CKWStr(u"MacroExec")).value_or(CKWStr()).c_str(), 0, u',');
        for (int i = 0; i < names.Count(); ++i) {
            const CKWStr name(names.GetToken(i));
            const auto line = menus.PickedLine(menus.IdOf(name));
            items.push_back(menus.StateOf(menus.NodeNamed(name)).caption.Text() + u" => " + (line ? line->Text() : u"<none>"));
        }
        return items;
    }
    // How many buttons of ToolBar_Design run macros.
    int MacroButtons() {
        int count = 0;
        for (const KWToolButtonEntry& button : menus.Buttons(CKWStr(u"ToolBar_Design")))
            if (const auto line = menus.PickedLine(button.id); line && line->View().starts_with(u"KWMacroExecByIndex"))
                ++count;
        return count;
    }

    CKWMenuModel& menus = CKWMenuModel::Instance();
};

TEST_F(MacroMenu, ItemsRunTheirFilesAndTheFirstOpensTheWindow) {
    EXPECT_EQ(menus.PickedLine(menus.IdOf(CKWStr(u"MacroExec"))).value_or(CKWStr()), CKWStr(u"KWMacroExec"));
    control->Add(Write("a.mcr", "VER\n"));
    control->Add(Write("b.mcr", "VER\n"));
    EXPECT_EQ(Items(), (Lines{u"Macro Window... => KWMacroWin /ShowWin", u"Macro1 (Link:a.mcr) => KWMacroExecByIndex 1",
                              u"Macro2 (Link:b.mcr) => KWMacroExecByIndex 2"}));
    EXPECT_EQ(MacroButtons(), 2);
    control->Remove(1);
    EXPECT_EQ(Items(), (Lines{u"Macro Window... => KWMacroWin /ShowWin", u"Macro1 (Link:b.mcr) => KWMacroExecByIndex 1"}));
    EXPECT_EQ(MacroButtons(), 1);
    control->Remove(1);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(MacroButtons(), 0);
    EXPECT_EQ(menus.PickedLine(menus.IdOf(CKWStr(u"MacroExec"))).value_or(CKWStr()), CKWStr(u"KWMacroExec"))
        << "without items MacroExec runs its own command again";
}

TEST_F(MacroFiles, EditorReadsInTheFileEncodingAndSavesUtf8) {
    CMacroDocument document;
    CKWStr why;
    // UTF-16 after its mark, with CRLF line ends: shown with line feeds, saved as UTF-8 with its mark
    // and the line ends it had.
    const CKWStr wide = Write("wide.mcr", std::string("\xFF\xFE" "P\0F\0 \0\"\0\xE4\0\"\0\r\0\n\0", 18));
    ASSERT_TRUE(document.Load(wide, why)) << Utf16ToUtf8(why.View());
    EXPECT_EQ(document.Text().Text(), u"PF \"ä\"\n");
    ASSERT_TRUE(document.Save(CKWStr(u"PF \"ö\"\nVER\n"), why));
    EXPECT_EQ(Read(wide), "\xEF\xBB\xBF" "PF \"\xC3\xB6\"\r\nVER\r\n");

    // A file recorded in another encoding is read in it, and saved with the UTF-8 mark so that the
    // record does not mislead the next reader.
    const CKWStr sjis = Write("sjis.mcr", "PF \"\x83\x41\"\n");
    ASSERT_EQ(Run((u"KWFileEncode /Set,\"" + sjis.Text() + u"\",932").c_str()).code, 0);
    ASSERT_TRUE(document.Load(sjis, why)) << Utf16ToUtf8(why.View());
    EXPECT_EQ(document.Text().Text(), u"PF \"\u30A2\"\n");
    ASSERT_TRUE(document.Save(document.Text(), why));
    EXPECT_EQ(Read(sjis), "\xEF\xBB\xBF" "PF \"\xE3\x82\xA2\"\n");

    // A plain UTF-8 file stays plain; the replaced file keeps its permissions.
    const CKWStr plain = Write("plain.mcr", "VER\n", fs::perms(0600));
    ASSERT_TRUE(document.Load(plain, why));
    ASSERT_TRUE(document.Save(CKWStr(u"VER /T\n"), why));
    EXPECT_EQ(Read(plain), "VER /T\n");
    EXPECT_EQ(fs::status(Path(folder / "plain.mcr").ToUtf8()).permissions() & fs::perms::all, fs::perms(0600));

    // A file read-only is read but never written.
    const CKWStr locked = Write("locked.mcr", "VER\n", fs::perms(0444));
    ASSERT_TRUE(document.Load(locked, why));
    EXPECT_TRUE(document.ReadOnly());
    EXPECT_FALSE(document.Save(CKWStr(u"CLS\n"), why));
    EXPECT_EQ(why.Text(), u"Read-only");
    EXPECT_EQ(Read(locked), "VER\n");

    EXPECT_FALSE(document.Load(Path(folder / "missing.mcr"), why));
    EXPECT_TRUE(document.ReadOnly());
}

// The window on the offscreen platform over a stand-in main window, questions answered by script.
class MacroWindowView : public MacroFiles {
protected:
    void SetUp() override {
        MacroFiles::SetUp();
        SetApp(u"InstallPath", CKWStr::FromUtf8(ProgramFolder() + "/../").c_str()); // the staged images
        application = std::make_unique<QApplication>(argc, argv);
        auto prompt = std::make_unique<CScriptedPrompt>();
        script = prompt->script;
        SetKWPrompt(std::move(prompt));
        mainWindow = std::make_unique<QMainWindow>();
        mainWindow->resize(900, 600);
        mainWindow->show();
        CKWHandleRegistry::Instance().SetRole(KWHandleRole::MainWindow, mainWindow.get());
    }
    void TearDown() override {
        control.reset(); // its window goes with it
        QApplication::processEvents();
        CKWHandleRegistry::Instance().SetRole(KWHandleRole::MainWindow, nullptr);
        mainWindow.reset();
        SetKWPrompt(nullptr);
        application.reset();
        MacroFiles::TearDown();
    }
    CMacroWindow* Shown() {
        const KWRunResult shown = Run(u"KWMacroWin /ShowWin");
        EXPECT_EQ(shown.code, 0) << Utf16ToUtf8(shown.text);
        QApplication::processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<CMacroWindow*>(widget); window != nullptr && window->isVisible())
                return window;
        ADD_FAILURE() << "no macro window";
        return nullptr;
    }
    static Lines Rows(QWidget* window) {
        Lines rows;
        const auto* list = window->findChild<QTreeWidget*>(QStringLiteral("list"));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows.emplace_back(ViewOf(list->topLevelItem(i)->text(0) + QStringLiteral(" | ") + list->topLevelItem(i)->text(1)));
        return rows;
    }
    static void Choose(QWidget* window, int row) {
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("list"));
        list->setCurrentItem(list->topLevelItem(row));
        QApplication::processEvents();
    }
    static void TypeLine(QWidget* editor, const char* text) {
        QTest::keyClicks(editor, QLatin1String(text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QPlainTextEdit* Editor(QWidget* window) { return window->findChild<QPlainTextEdit*>(QStringLiteral("editor")); }

    std::shared_ptr<CScriptedPrompt::Script> script;
    std::unique_ptr<QMainWindow> mainWindow;

private:
    int argc = 1;
    char name[12] = "cmdwin_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

TEST_F(MacroWindowView, ShowsTheListAndEditsTheChosenFile) {
    Write("Init.mcr", "* set up the board\nKWTARGETCTRL /Reset\n");
    const CKWStr loop = Write("loop.mcr", "FOR{ i = 0, $(i) < 3, i = $(i) + 1\n    PRINTF \"pass %d\\n\", $(i)+1\n}\n");
    Write("locked.mcr", "VER\n", fs::perms(0444));
    script->files.push_back({loop, Path(folder / "locked.mcr")});
    CMacroWindow* window = Shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), mainWindow.get());
    window->findChild<QPushButton*>(QStringLiteral("add"))->click();
    QApplication::processEvents();
    EXPECT_EQ(script->fileRequests.at(0).filter.Text(), u"Macro files (*.mcr)|*.mcr");
    EXPECT_EQ(Rows(window), (Lines{u"Init.mcr | Editable", u"loop.mcr | Editable", u"locked.mcr | Read-only"}));
    EXPECT_EQ(Shown(), window) << "one window, raised again";

    Choose(window, 1);
    QPlainTextEdit* editor = Editor(window);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("FOR{ i = 0, $(i) < 3, i = $(i) + 1\n    PRINTF \"pass %d\\n\", $(i)+1\n}\n"));
    EXPECT_FALSE(editor->isReadOnly());
    EXPECT_TRUE(window->grab().save(ScreenshotPath(QStringLiteral("macro-window.png"))));

    // Ctrl+S saves; Ctrl+R runs the file as the menu does.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    TypeLine(editor, "VER");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Read(loop), "FOR{ i = 0, $(i) < 3, i = $(i) + 1\n    PRINTF \"pass %d\\n\", $(i)+1\n}\nVER\n");
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Sent(u"KWMACROEXEC"), Lines{u"< \"" + loop.Text() + u"\""});

    // A changed file asks before another is chosen: Yes saves it. The read-only one cannot be changed.
    TypeLine(editor, "CLS");
    script->answers.push_back({CScriptedPrompt::Answer::How::Button, u"YES"});
    Choose(window, 2);
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"The macro file has been changed. Save the changes?");
    EXPECT_EQ(script->boxes[0].caption.Text(), u"Kilnworks");
    EXPECT_EQ(script->boxes[0].icon, KWMessageBoxRequest::Icon::Question);
    EXPECT_EQ(script->boxes[0].buttons, (std::vector<CKWStr>{CKWStr(u"YES"), CKWStr(u"NO")}));
    EXPECT_TRUE(Read(loop).ends_with("VER\nCLS\n"));
    EXPECT_TRUE(Editor(window)->isReadOnly());
    EXPECT_EQ(Editor(window)->toPlainText(), QStringLiteral("VER\n"));

    // Closing with changes asks too, by Esc as by the close box: No closes it and leaves the file as
    // it was.
    Choose(window, 1);
    TypeLine(Editor(window), "BEL");
    script->answers.push_back({CScriptedPrompt::Answer::How::Button, u"NO"});
    const QPointer<QWidget> closing(window);
    QTest::keyClick(Editor(window), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(script->boxes.size(), 2u);
    EXPECT_TRUE(closing == nullptr || !closing->isVisible());
    EXPECT_FALSE(Read(loop).ends_with("BEL\n"));

    // Remove takes the entry out of the list; Init.mcr cannot be removed.
    window = Shown();
    Choose(window, 0);
    EXPECT_FALSE(window->findChild<QPushButton*>(QStringLiteral("remove"))->isEnabled());
    Choose(window, 1);
    window->findChild<QPushButton*>(QStringLiteral("remove"))->click();
    QApplication::processEvents();
    EXPECT_EQ(Rows(window), (Lines{u"Init.mcr | Editable", u"locked.mcr | Read-only"}));
    // Another project current: its list (none) is shown, and nothing of the last one stays.
    CKWProjectManager& manager = CKWProjectManager::Instance();
    manager.MakeCurrent(*manager.CreateSkeleton(CKWStr(u"Other"), Path(home / "other"), CKWStr(u"KM16")));
    SendAsHost(u"KWNotifyChangeProject", u"Other,2,3,Demo,1,2");
    EXPECT_TRUE(Rows(window).empty());
    EXPECT_TRUE(Editor(window)->toPlainText().isEmpty());
    EXPECT_TRUE(Editor(window)->isReadOnly());
    EXPECT_TRUE(window->close()) << "nothing changed: closed without a question";
    EXPECT_EQ(script->boxes.size(), 2u);
}

TEST_F(MacroWindowView, RefusedOutOfSight) {
    SetApp(u"OutOfSight", u"1");
    const KWRunResult refused = Run(u"KWMacroWin /ShowWin");
    EXPECT_EQ(refused.code, -10);
    EXPECT_NE(refused.text.find(u"needs the main window"), std::u16string::npos);
    EXPECT_EQ(Run(u"KWMacroWin /Other").code, -1);
}

} // namespace
