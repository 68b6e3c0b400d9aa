// The plug-in and tool managers on the offscreen platform, loaded from Plugin/ as the studio loads them
// and talking to the host's KWPlugin and KWExtTool: one window each, over the studio's main window,
// raised by a second request; the "on" box, Add..., Edit..., Remove and Run change the lists and show
// them as read again; refusals show in the form or a message box; screenshots of both with two
// entries; the console gets a refusal instead of a window, through KWMainDlg too; a window whose
// library leaves the bus while it asks a question goes quietly.
#include "support/Screenshots.h"
#include "support/HostFixture.h"
#include "support/ScriptedPrompt.h"

#include "core/KWModuleFolder.h"
#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"
#include "services/KWHandleRegistry.h"
#include "services/KWQtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Each test has a widget application of its own, a scripted prompt and a stand-in for the studio's
// main window; the managers go with their components before the application goes.
class ManagerWindows : public HostFixture {
protected:
    std::vector<const char16_t*> RecordedCommands() const override { return {u"KWRunApp", u"KWMainMenu"}; }
    void SetUp() override {
        HostFixture::SetUp(); // the test's home first: the application takes its folders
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
        HostFixture::TearDown();
        CKWHandleRegistry::Instance().SetRole(KWHandleRole::MainWindow, nullptr);
        mainWindow.reset();
        SetKWPrompt(nullptr);
        application.reset();
    }

    static std::string Staged(const char* relative) { return ProgramFolder() + "/../" + relative; }
    static CKWStr TestComponent() { return CKWStr::FromUtf8(fs::canonical(ProgramFolder() + "/../../tests/lib/TestComponent.so").string()); }
    CKWStr File(const std::string& name) {
        const fs::path path = home / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return CKWStr::FromUtf8(path.string());
    }

    // The visible windows of that name.
    static std::vector<QWidget*> Windows(const char* name) {
        std::vector<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                found.push_back(widget);
        return found;
    }
    // The one window of that name, after the line has run.
    QWidget* Shown(const char16_t* line, const char* name) {
        const KWRunResult shown = Run(line);
        EXPECT_EQ(shown.code, 0) << Utf16ToUtf8(shown.text);
        QApplication::processEvents();
        const std::vector<QWidget*> windows = Windows(name);
        EXPECT_EQ(windows.size(), 1u) << name;
        return windows.empty() ? nullptr : windows.front();
    }
    template <typename Widget>
    static Widget* Field(QWidget* window, const char* name) {
        auto* field = window->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    static void Press(QWidget* window, const char* button) {
        Field<QPushButton>(window, button)->click();
        QApplication::processEvents();
    }
    // The rows as "[x] cell | cell | ...", "[ ]" for an entry that is off.
    static std::vector<std::u16string> Rows(QWidget* window) {
        std::vector<std::u16string> rows;
        const auto* list = Field<QTreeWidget>(window, "list");
        for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            QString text = row->checkState(0) == Qt::Checked ? QStringLiteral("[x]") : QStringLiteral("[ ]");
            for (int column = 1; column < list->columnCount(); ++column)
                text += (column == 1 ? QStringLiteral(" ") : QStringLiteral(" | ")) + row->text(column);
            rows.emplace_back(ViewOf(text));
        }
        return rows;
    }
    static void Choose(QWidget* window, int row) {
        auto* list = Field<QTreeWidget>(window, "list");
        list->setCurrentItem(list->topLevelItem(row));
        QApplication::processEvents();
    }
    // The entry form the window has open.
    static QDialog* Form(QWidget* window) {
        for (QDialog* form : window->findChildren<QDialog*>(QStringLiteral("entryForm")))
            if (form->isVisible())
                return form;
        ADD_FAILURE() << "no form open";
        return nullptr;
    }
    // The arguments of each request the recorder took for command.
    std::vector<std::u16string> Sent(const char16_t* command) const {
        std::vector<std::u16string> sent;
        for (const auto& record : recorder->records)
            if (record.command == command)
                sent.push_back(record.arguments);
        return sent;
    }
    static void Screenshot(QWidget* window, const char* file) {
        EXPECT_TRUE(window->grab().save(ScreenshotPath(QLatin1String(file))));
    }

    std::shared_ptr<CScriptedPrompt::Script> script;
    std::unique_ptr<QMainWindow> mainWindow;

private:
    int argc = 1;
    char name[17] = "components_tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> application;
};

// KWMainDlg opens each manager from Plugin/ of the installation, over the main window, once.
TEST_F(ManagerWindows, MainDialogCommandOpensEachManagerOnce) {
    const struct {
        const char16_t* line;
        const char* window;
        const char16_t* title;
    } cases[] = {{u"KWMainDlg /Plugin", "PluginManager", u"Plug-ins"}, {u"KWMainDlg /ExtTool", "ToolManager", u"External Tools"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        QWidget* window = Shown(c.line, c.window);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parentWidget(), mainWindow.get());
        EXPECT_EQ(window->windowTitle(), ToQString(c.title));
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(Shown(c.line, c.window), window);
    }
}

// The plug-in manager over a temporary installation with a system plug-in and a user's plug-in.
TEST_F(ManagerWindows, PluginManagerSwitchesAddsAndRemoves) {
    const fs::path installation = home / "installation";
    File("installation/Bin/KWPlugin_Trace.so");
    SetApp(u"InstallPath", CKWStr::FromUtf8(installation.string() + "/").c_str());
    const CKWStr board = TestComponent();
    ASSERT_EQ(Run((u"KWPlugin /add,on,Board Support," + board.Text()).c_str()).code, 0);
    ASSERT_EQ(Run((u"KWAddDLLComponent " + Utf8ToUtf16(Staged("Plugin/AddinPanel.so"))).c_str()).code, 0);
    QWidget* window = Shown(u"KWAddinPanel /ShowWin", "PluginManager");
    ASSERT_NE(window, nullptr);
    const std::u16string system = u"[ ] KWPlugin_Trace | Installation | " + Utf8ToUtf16(installation.string()) + u"/Bin/KWPlugin_Trace.so";
    EXPECT_EQ(Rows(window), (std::vector<std::u16string>{system, u"[x] Board Support | Added | " + board.Text()}));
    Choose(window, 0);
    EXPECT_FALSE(Field<QPushButton>(window, "remove")->isEnabled());
    Choose(window, 1);
    EXPECT_TRUE(Field<QPushButton>(window, "remove")->isEnabled());
    Screenshot(window, "plugin-manager.png");

    // The "on" box switches the entry, and the list shows what the command keeps.
    Field<QTreeWidget>(window, "list")->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QApplication::processEvents();
    EXPECT_NE(Run(u"KWPlugin /getlist").text.find(u"\n1\toff\tBoard Support\t"), std::u16string::npos);
    EXPECT_EQ(Rows(window)[1], u"[ ] Board Support | Added | " + board.Text());

    // Add...: the library first, then its title (the file's base name until changed); a relative file
    // is refused in the form, which stays open.
    const CKWStr probe = File("plugins/probe, v2.so");
    script->files.push_back({probe});
    Press(window, "add");
    QPointer<QDialog> form = Form(window); // it deletes itself when closed
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Field<QLineEdit>(form, "title")->text(), QStringLiteral("probe, v2"));
    EXPECT_EQ(Field<QLineEdit>(form, "file")->text(), ToQString(probe));
    Field<QLineEdit>(form, "file")->setText(QStringLiteral("plugins/probe.so"));
    Press(form, "ok");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Field<QLabel>(form, "message")->text(),
              QStringLiteral("A plug-in must be an existing library file named by its whole path: plugins/probe.so"));
    Field<QLineEdit>(form, "file")->setText(ToQString(probe));
    Field<QLineEdit>(form, "title")->setText(QStringLiteral("Probe \"B\", v2"));
    Field<QCheckBox>(form, "on")->setChecked(false);
    Press(form, "ok");
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    ASSERT_EQ(Rows(window).size(), 3u);
    EXPECT_EQ(Rows(window)[2], u"[ ] Probe \"B\", v2 | Added | " + probe.Text());

    // Remove asks first; an entry removed meanwhile is reported in a message box.
    Choose(window, 2);
    Press(window, "remove");
    ASSERT_EQ(script->boxes.size(), 1u);
    EXPECT_EQ(script->boxes[0].message.Text(), u"Remove this entry from the list?\n\nProbe \"B\", v2");
    EXPECT_EQ(Rows(window).size(), 2u);
    ASSERT_EQ(Run(u"KWPlugin /delete,1").code, 0);
    Choose(window, 1);
    Press(window, "remove");
    ASSERT_EQ(script->boxes.size(), 3u);
    EXPECT_EQ(script->boxes[2].message.Text(), u"This entry is no longer in the list; the list has been read again.");
    EXPECT_EQ(Rows(window), std::vector<std::u16string>{system});
}

// The tool manager: two tools, edited, run, added and removed through the form and the buttons.
TEST_F(ManagerWindows, ToolManagerEditsRunsAddsAndRemoves) {
    ASSERT_EQ(Run(u"KWExtTool /add,on,Hex dump,-C,/usr/bin/hexdump").code, 0);
    ASSERT_EQ(Run(u"KWExtTool /add,off,Line count,-l,/usr/bin/wc").code, 0);
    QWidget* window = Shown(u"KWPlugin /Run, ToolsPanel.so, KWToolsPanel, /ShowWin", "ToolManager");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Rows(window), (std::vector<std::u16string>{u"[x] Hex dump | /usr/bin/hexdump | -C", u"[ ] Line count | /usr/bin/wc | -l"}));
    for (const char* button : {"edit", "remove", "run"})
        EXPECT_FALSE(Field<QPushButton>(window, button)->isEnabled()) << button;
    Choose(window, 0);
    Screenshot(window, "tool-manager.png");

    Press(window, "edit");
    QPointer<QDialog> form = Form(window); // it deletes itself when closed
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Field<QLineEdit>(form, "title")->text(), QStringLiteral("Hex dump"));
    EXPECT_EQ(Field<QLineEdit>(form, "option")->text(), QStringLiteral("-C"));
    Field<QLineEdit>(form, "option")->setText(QStringLiteral("-C \"a, b.bin\""));
    Screenshot(form, "tool-form.png");
    Press(form, "ok");
    EXPECT_EQ(Rows(window)[0], u"[x] Hex dump | /usr/bin/hexdump | -C \"a, b.bin\"");

    Press(window, "run");
    EXPECT_EQ(Sent(u"KWRunApp"), std::vector<std::u16string>{u"\"/usr/bin/hexdump\"," + KWQuotedArgument(u"-C \"a, b.bin\"").Text()});

    Press(window, "add");
    form = Form(window);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Field<QLineEdit>(form, "title")->text().isEmpty());
    script->files.push_back({CKWStr(u"/bin/echo")});
    Press(form, "browse");
    EXPECT_EQ(Field<QLineEdit>(form, "title")->text(), QStringLiteral("echo"));
    Field<QLineEdit>(form, "option")->setText(QStringLiteral("hello"));
    Press(form, "ok");
    ASSERT_EQ(Rows(window).size(), 3u);
    EXPECT_EQ(Rows(window)[2], u"[x] echo | /bin/echo | hello");

    Choose(window, 1);
    Press(window, "remove");
    EXPECT_EQ(Rows(window), (std::vector<std::u16string>{u"[x] Hex dump | /usr/bin/hexdump | -C \"a, b.bin\"", u"[x] echo | /bin/echo | hello"}));
    EXPECT_EQ(script->boxes.size(), 1u);

    // A change made elsewhere shows when the window becomes active again.
    ASSERT_EQ(Run(u"KWExtTool /disable,0").code, 0);
    QEvent activated(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activated);
    EXPECT_EQ(Rows(window)[0], u"[ ] Hex dump | /usr/bin/hexdump | -C \"a, b.bin\"");
}

// In the console (the studio out of sight) no window would be seen: a refusal.
TEST_F(ManagerWindows, ConsoleGetsARefusal) {
    SetApp(u"OutOfSight", u"1");
    ASSERT_EQ(Run((u"KWAddDLLComponent " + Utf8ToUtf16(Staged("Plugin/ToolsPanel.so"))).c_str()).code, 0);
    const KWRunResult shown = Run(u"KWToolsPanel /ShowWin");
    EXPECT_EQ(shown.code, -10);
    EXPECT_EQ(shown.text, u"The plug-in and tool managers need the main window. In the console use KWPlugin and KWExtTool.");
    EXPECT_TRUE(Windows("ToolManager").empty());
    EXPECT_EQ(Run(u"KWToolsPanel /Other").code, -1);
    // Reached through KWMainDlg and KWPlugin /Run, the refusal and its reason come back whole.
    const KWRunResult dialog = Run(u"KWMainDlg /Plugin");
    EXPECT_EQ(dialog.code, -10);
    EXPECT_EQ(dialog.text, shown.text);
    EXPECT_TRUE(Windows("PluginManager").empty());
}

// A prompt that runs something first whenever it is asked a question, as a script or a remote run may
// while its loop turns.
class InterruptedPrompt : public CScriptedPrompt {
public:
    std::optional<KWMessageBoxAnswer> AskMessageBox(const KWMessageBoxRequest& request) override {
        if (meanwhile)
            meanwhile();
        return CScriptedPrompt::AskMessageBox(request);
    }
    std::function<void()> meanwhile;
};

// Remove asks first; the library of the window leaves the bus while the question is open. The window
// goes with it, the code that asked returns safely (its library still mapped), and nothing is removed.
TEST_F(ManagerWindows, AWindowWhoseLibraryLeavesDuringAQuestionGoesQuietly) {
    ASSERT_EQ(Run(u"KWExtTool /add,on,Hex dump,-C,/usr/bin/hexdump").code, 0);
    ASSERT_EQ(Run((u"KWPlugin /add,on,Board Support," + TestComponent().Text()).c_str()).code, 0);
    const struct {
        const char* library;
        const char16_t* show;
        const char* window;
        int row;
        const char16_t* list;
    } cases[] = {
        {"Plugin/AddinPanel.so", u"KWAddinPanel /ShowWin", "PluginManager", 0, u"KWPlugin /getlist"},
        {"Plugin/ToolsPanel.so", u"KWToolsPanel /ShowWin", "ToolManager", 0, u"KWExtTool /getlist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const std::u16string library = Utf8ToUtf16(fs::canonical(Staged(c.library)).string());
        auto prompt = std::make_unique<InterruptedPrompt>();
        InterruptedPrompt* interrupted = prompt.get();
        interrupted->meanwhile = [this, library] { EXPECT_EQ(Run((u"KWRemoveDLLComponent " + library).c_str()).code, 0); };
        SetKWPrompt(std::move(prompt));
        const std::u16string before = Run(c.list).text;
        ASSERT_EQ(Run((u"KWAddDLLComponent " + library).c_str()).code, 0);
        QWidget* window = Shown(c.show, c.window);
        ASSERT_NE(window, nullptr);
        Choose(window, c.row);
        Press(window, "remove"); // the window is deleted while the question is open
        EXPECT_EQ(interrupted->script->boxes.size(), 1u);
        EXPECT_TRUE(Windows(c.window).empty());
        EXPECT_EQ(Run(c.list).text, before);
        EXPECT_EQ(Run(c.show).code, -1) << "the library is off the bus";
    }
}

} // namespace
