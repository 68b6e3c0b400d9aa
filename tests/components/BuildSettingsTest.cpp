// The build's settings: what a settings request names, each page's values checked, stored and refused
// by the model without a window, and the dialogs on the bus: shown without a modal loop, one per page
// and project, OK storing and Cancel not, gone with the component (screenshots of the three).
#include "BuildFixture.h"

#include "components/build/BuildSettingsModel.h"
#include "services/KWQtText.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace buildtest;

// A project "a, b" (its name quoted on command lines, as the project tree sends it; only a project file
// made elsewhere has such a name) with "x, y.c".
class BuildSettings : public BuildMakefile {
protected:
    // Builds the makefile fixture, then makes a project whose name holds a comma and a space,
    // makes it current and adds one source with the same kind of name. A fatal failure here keeps
    // gtest from running the test body.
    void SetUp() override {
        BuildMakefile::SetUp();
        CKWProjectManager& manager = CKWProjectManager::Instance();
        CKWProjectRecord* project = manager.CreateSkeleton(CKWStr(u"a, b"), CKWStr(Folder()), CKWStr(u"KM32"));
        ASSERT_NE(project, nullptr);
        // Being current lets a request that names no project, such as "compopt", resolve to "a,
        // b".
        manager.MakeCurrent(*project);
        Write("x, y.c", "int main(void) { for (;;) {} }\n");
        ASSERT_EQ(AddSource("x, y.c").code, 0);
        // The absolute path of the source: FileOptions() names it, and a resolved request's file
        // must equal it.
        file = Folder() + u"/x, y.c";
    }
    // Forwards to the static reader with the fixture's recorder and 0. It returns 0 with the
    // request filled in, -10 with the refusal in why, or -1 with why left empty for a page it does
    // not handle.
    int32_t Read(const std::u16string& arguments, KWSettingsRequest& request, CKWStr& why) {
        return CBuildSettingsModel::Read(recorder.get(), arguments, 0, request, why);
    }
    // The model of a page; changed counts the stores it reports.
    CBuildSettingsModel Page(const std::u16string& arguments) {
        // The read is checked with EXPECT, not ASSERT, so a refused request is reported and the
        // model is still built from whatever request holds.
        KWSettingsRequest request;
        CKWStr why;
        EXPECT_EQ(Read(arguments, request, why), 0) << Utf16ToUtf8(why.Text());
        // Each store the model reports calls this once, so tests reset changed and then count
        // stores.
        return CBuildSettingsModel(recorder.get(), request, [this](int32_t) { ++changed; });
    }
    std::u16string Compiler() { return u"CompOpt,,/ProjName=\"a, b\""; }
    std::u16string FileOptions() { return u"CompOpt,,/FileName=\"" + file + u"\",/FileType=c,/ProjName=\"a, b\""; }
    // The spaces around "=" are part of the request; the reader must still find the project name.
    std::u16string Environment() { return u"EnvirSet,,/ProjName = \"a, b\""; }
    // Reads one stored value straight from the project's BuildSet key, bypassing the model, to
    // prove what a store wrote.
    CKWStr Setting(const char16_t* name) { return db.GetStr(db.GetKeyId(u"\\DB_Proj\\a, b\\MakeEnv\\BuildSet"), name); }

    std::u16string file;
    int changed = 0;
};

// Each row gives arguments, the expected code, the page on success and the refusal text. Rows with
// code -1 expect no text at all.
TEST_F(BuildSettings, RequestsNameTheirPageProjectAndFile) {
    const struct {
        std::u16string arguments;
        int32_t code;
        KWSettingsPage page;
        std::u16string why;
    } cases[] = {
        {Compiler(), 0, KWSettingsPage::Compiler, u""},
        {FileOptions(), 0, KWSettingsPage::FileOptions, u""},
        {Environment(), 0, KWSettingsPage::Environment, u""},
        {u"compopt", 0, KWSettingsPage::Compiler, u""}, // the current project
        {u"CompOpt,,/FileName=\"x, y.c\",/ProjName=\"a, b\"", 0, KWSettingsPage::FileOptions, u""},
        {u"CompOpt,,/ProjName=\"a\"", -10, {}, u"There is no open project of this name: a"},
        {u"CompOpt,,/ProjId=abc", -10, {}, u"The option needs a whole number above 0: /ProjId=abc"},
        {u"CompOpt,,/FileName=\"nosuch.c\",/ProjName=\"a, b\"", -10, {}, u"The project has no such file: nosuch.c"},
        {u"Target;Target_General,/ProjName=\"a, b\"", -1, {}, u""},
        {u"ExeFileName,,/ProjName=\"a, b\"", -1, {}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.arguments));
        KWSettingsRequest request;
        CKWStr why;
        // The code and the text are both checked on every row, so a success must also leave why
        // empty.
        EXPECT_EQ(Read(c.arguments, request, why), c.code);
        EXPECT_EQ(why.Text(), c.why);
        // Only a successful read fills in the request, so page, project and file are checked only
        // then.
        if (c.code != 0)
            continue;
        EXPECT_EQ(request.page, c.page);
        // Every successful row names the same project, including "compopt", which gets it from the
        // current project.
        EXPECT_EQ(request.projectName.Text(), u"a, b");
        // The row that gives only "x, y.c" must also resolve to the absolute path, relative to the
        // project folder.
        if (c.page == KWSettingsPage::FileOptions) {
            EXPECT_EQ(request.file.absolute, Utf16ToUtf8(file));
        }
    }
}

// Each setting is checked by the rules the makefile is written with; a refusal names what broke them
// and stores nothing, a store keeps the values trimmed and reports the change.
TEST_F(BuildSettings, CompilerSettingsAreCheckedThenStored) {
    // Values padded with spaces and blank lines. Stored, they come back trimmed, with empty lines
    // dropped: " A=1 \n\n B \n" becomes "A=1\nB". The sixth field stays empty in every row.
    const KWCompilerSettings good{u"-Os", u" A=1 \n\n B \n", u" inc \n/opt/x\n", u"  -Wextra '-DS=a b' ", u"-Wl,--cref", u""};
    const struct {
        KWCompilerSettings settings;
        std::u16string why; // empty: stored
    } cases[] = {
        {good, u""},
        {{u"-O3", u"", u"", u"", u"", u""}, u"The optimisation is one of -O0, -O1, -O2, -Os and -Og: -O3"},
        {{u"-O0", u"1X", u"", u"", u"", u""}, u"A define is NAME or NAME=VALUE, the name made of letters, digits and underscores: 1X"},
        {{u"-O0", u"A B=1", u"", u"", u"", u""}, u"A define is NAME or NAME=VALUE, the name made of letters, digits and underscores: A B=1"},
        {{u"-O0", u"", u"", u"-DX=\"open", u"", u""},
         u"Options must hold no line break or control character, and every quote must be closed: -DX=\"open"},
        {{u"-O0", u"", u"", u"", u"-Wl,\x01x", u""}, u"Options must hold no line break or control character, and every quote must be closed: -Wl,\x01x"},
    };
    CBuildSettingsModel model = Page(Compiler());
    // A project with nothing stored reads back -O0.
    EXPECT_EQ(model.Compiler().optimisation.Text(), u"-O0"); // nothing stored yet
    // The good row comes first, and every later row is refused. Reading back after each row proves
    // that a refusal leaves the last stored values in place.
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.why));
        changed = 0;
        CKWStr why;
        // StoreCompiler returns true exactly when why stays empty, and why must hold the whole
        // refusal text.
        EXPECT_EQ(model.StoreCompiler(c.settings, why), c.why.empty());
        EXPECT_EQ(why.Text(), c.why);
        // A refusal reports no change; a store reports exactly one.
        EXPECT_EQ(changed, c.why.empty() ? 1 : 0);
        // What the good settings stored, whatever came after them.
        const KWCompilerSettings stored = model.Compiler();
        EXPECT_EQ(stored.optimisation.Text(), u"-Os");
        EXPECT_EQ(stored.defines.Text(), u"A=1\nB");
        EXPECT_EQ(stored.includeDirs.Text(), u"inc\n/opt/x");
        EXPECT_EQ(stored.compilerOptions.Text(), u"-Wextra '-DS=a b'");
        EXPECT_EQ(stored.linkerOptions.Text(), u"-Wl,--cref");
    }
    // The model's value is also the one in the database under CCOptions.
    EXPECT_EQ(Setting(u"CCOptions").Text(), u"-Wextra '-DS=a b'");
}

TEST_F(BuildSettings, FileOptionsAreStoredClearedAndRefusedOnceTheFileIsGone) {
    CBuildSettingsModel model = Page(FileOptions());
    // The file's own database entry, used below to check that clearing removes its LocalOpt value.
    const int32_t entry = model.Request().file.key;
    CKWStr why;
    EXPECT_TRUE(model.StoreFileOptions(u" -DX=1 '-DY=a b' ", why));
    EXPECT_EQ(model.FileOptions().Text(), u"-DX=1 '-DY=a b'");
    // An unclosed quote is refused, and the options stored before it stay.
    EXPECT_FALSE(model.StoreFileOptions(u"-DQ='open", why));
    EXPECT_EQ(why.Text(), u"Options must hold no line break or control character, and every quote must be closed: -DQ='open");
    EXPECT_EQ(model.FileOptions().Text(), u"-DX=1 '-DY=a b'");
    // Storing empty options deletes the value instead of storing an empty text.
    EXPECT_TRUE(model.StoreFileOptions(u"", why));
    EXPECT_FALSE(db.HasValue(entry, u"LocalOpt"));
    // Two stores were reported, the clearing one included; the refusal counts for nothing.
    EXPECT_EQ(changed, 2);

    // The model still holds a request for the deleted file, so each store must look up the file
    // again and refuse.
    ASSERT_EQ(Run((u"KWPrjSrcFile /Delete,\"" + file + u"\"").c_str()).code, 0);
    EXPECT_FALSE(model.StoreFileOptions(u"-DX", why));
    EXPECT_EQ(why.Text(), u"The project has no such file: " + file);
    // Once the project is closed, the project check fails first, so the message names the project,
    // not the file.
    ASSERT_EQ(Run(u"KWProject /Close,\"a, b\"").code, 0);
    EXPECT_FALSE(model.StoreFileOptions(u"-DX", why));
    EXPECT_EQ(why.Text(), u"There is no open project of this name: a, b");
}

// The environment: the makefile renamed with its file and moved to another folder (make still runs in
// the project folder), the program's name, the libraries; names make cannot take are refused.
TEST_F(BuildSettings, EnvironmentRenamesTheMakefileAndKeepsTheRest) {
    // Generating first gives the makefile its default name, the project name plus ".mak", in the
    // project folder.
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    ASSERT_TRUE(fs::exists(folder + "/a, b.mak"));
    CBuildSettingsModel model = Page(Environment());
    const KWEnvironmentSettings shown = model.Environment();
    EXPECT_EQ(shown.makefileName.Text(), u"a, b.mak");
    EXPECT_EQ(shown.makefileFolder.Text(), Folder());
    EXPECT_EQ(shown.programName.Text(), u"a, b.elf");
    // The tool folder shown must hold the compiler under Bin, so it points at a real toolchain.
    EXPECT_TRUE(fs::exists(shown.toolFolder.ToUtf8() + "/Bin/arm-none-eabi-gcc"));

    // The refusal prefix for makefile and program names. For an empty name the expected text stops
    // at the colon, with no trailing space.
    const std::u16string badName = u"A makefile or program name is a file name without a folder that make can take: ";
    const struct {
        KWEnvironmentSettings settings;
        std::u16string why;
    } refused[] = {
        {{u"sub/x.mak", u".", u"p.elf", u"", {}}, badName + u"sub/x.mak"},
        {{u"x=y.mak", u".", u"p.elf", u"", {}}, badName + u"x=y.mak"},
        {{u"x.mak", u".", u"p;q.elf", u"", {}}, badName + u"p;q.elf"},
        {{u"", u".", u"p.elf", u"", {}}, u"A makefile or program name is a file name without a folder that make can take:"},
        {{u"x.mak", u"a=b", u"p.elf", u"", {}}, u"This name cannot be built with make: a=b"},
    };
    // Every row is refused, and the environment fields are in the order makefile name, makefile
    // folder, program name, libraries.
    for (const auto& c : refused) {
        SCOPED_TRACE(Utf16ToUtf8(c.why));
        CKWStr why;
        EXPECT_FALSE(model.StoreEnvironment(c.settings, why));
        EXPECT_EQ(why.Text(), c.why);
    }
    // No refusal reported a change, and the makefile kept its name.
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"a, b.mak");

    CKWStr why;
    // Name and libraries are trimmed and the blank library line dropped. The folder "sub" is
    // stored relative to the project folder.
    ASSERT_TRUE(model.StoreEnvironment({u" app.mak ", u"sub", u"app.elf", u" m.a \n\n x.a", {}}, why)) << Utf16ToUtf8(why.Text());
    EXPECT_EQ(changed, 1);
    // Renaming moves the existing makefile, which stays in the project folder until the next
    // generation writes it into "sub".
    EXPECT_TRUE(fs::exists(folder + "/app.mak")); // the file went with its name
    EXPECT_FALSE(fs::exists(folder + "/a, b.mak"));
    EXPECT_EQ(Run(u"KWMakefile /GetMakefileName").text, u"app.mak");
    EXPECT_EQ(Run(u"KWBuildSet /GetMakeFileInfo,MakeFilePath").text, Folder() + u"/sub");
    EXPECT_EQ(Run(u"KWBuildSet /GetLIBFILES").text, u"m.a\nx.a");
    // Clears the libraries so the link below needs no m.a or x.a.
    ASSERT_TRUE(model.StoreEnvironment({u"app.mak", u"sub", u"app.elf", u"", {}}, why));
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    // make runs in the project folder and reads the makefile from sub, so the program lands in the
    // project's build folder.
    const auto [code, output] = Tool(QStringLiteral("make"), {QStringLiteral("-f"), QStringLiteral("sub/app.mak")});
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(fs::exists(folder + "/build/app.elf"));

    ASSERT_EQ(Run(u"KWMakefile /Add,\"other.mak\"").code, 0);
    // "Other.mak" clashes with "other.mak", so makefile names are compared without regard to case.
    EXPECT_FALSE(model.StoreEnvironment({u"Other.mak", u"sub", u"app.elf", u"", {}}, why));
    EXPECT_EQ(why.Text(), u"The project has a makefile of this name already: Other.mak");
}

class BuildDialogs : public BuildSettings {
protected:
    // The visible dialogs of that name.
    static std::vector<QWidget*> Dialogs(const char* name) {
        // Only visible top-level widgets count, so a dialog that closed or hid itself is not
        // found.
        std::vector<QWidget*> found;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                found.push_back(widget);
        return found;
    }
    // The one dialog of that name, shown by the line.
    QWidget* Show(const std::u16string& arguments, const char* name) {
        // The show command returns without a modal loop. Processing events lets the dialog appear,
        // and exactly one of that name must be visible.
        const KWRunResult shown = Run((u"KWSettingDlg_Show " + arguments).c_str());
        EXPECT_EQ(shown.code, 0) << Utf16ToUtf8(shown.text);
        QApplication::processEvents();
        const std::vector<QWidget*> dialogs = Dialogs(name);
        EXPECT_EQ(dialogs.size(), 1u);
        // Returns nullptr when none was found, so callers ASSERT on it before use.
        return dialogs.empty() ? nullptr : dialogs.front();
    }
    template <typename Widget>
    static Widget* Field(QWidget* dialog, const char* name) {
        // Children are found by object name; a missing one is reported with that name.
        auto* field = dialog->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
    static void Press(QWidget* dialog, const char* button) {
        // Processing events after the click lets the dialog finish handling OK or Cancel, closing
        // or showing a message, before the test checks.
        Field<QPushButton>(dialog, button)->click();
        QApplication::processEvents();
    }
    static void Screenshot(QWidget* dialog, const char* file) {
        // Renders the widget into a pixmap and saves it under the screenshot path for that file
        // name.
        EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QLatin1String(file))));
    }
};

// The compiler page: a second request raises the open dialog; a refused OK shows why and keeps it open,
// Cancel stores nothing, OK stores and marks the makefile stale.
TEST_F(BuildDialogs, CompilerDialogStoresOnOkOnly) {
    // Generating first means the makefile exists, so "stale" below is caused by the OK store.
    ASSERT_EQ(Run(u"KWMakefile /Gen").code, 0);
    QWidget* dialog = Show(Compiler(), "BuildCompilerOptions");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Compiler Options - a, b"));
    // Showing the same page for the same project again returns the open dialog and opens no second
    // one.
    EXPECT_EQ(Show(Compiler(), "BuildCompilerOptions"), dialog);
    auto* optimisation = Field<QComboBox>(dialog, "optimisation");
    // The combo box items carry the option as data, so the item is chosen by "-O2".
    optimisation->setCurrentIndex(optimisation->findData(QStringLiteral("-O2")));
    // "1X" is not a valid define name, so the first OK must be refused.
    Field<QPlainTextEdit>(dialog, "defines")->setPlainText(QStringLiteral("LED=1\n1X"));
    Field<QPlainTextEdit>(dialog, "includeDirs")->setPlainText(QStringLiteral("inc\n../common/include"));
    Field<QLineEdit>(dialog, "compilerOptions")->setText(QStringLiteral("-Wextra -fno-common"));
    Field<QLineEdit>(dialog, "linkerOptions")->setText(QStringLiteral("-Wl,--cref"));
    Press(dialog, "ok");
    EXPECT_EQ(Dialogs("BuildCompilerOptions").size(), 1u);
    auto* message = Field<QLabel>(dialog, "message");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("A define is NAME or NAME=VALUE, the name made of letters, digits and underscores: 1X"));
    EXPECT_TRUE(Setting(u"Defines").IsEmpty());
    // Resizes the dialog to fit the now visible message before the screenshot.
    dialog->adjustSize();
    Screenshot(dialog, "build-compiler-options.png");

    Field<QPlainTextEdit>(dialog, "defines")->setPlainText(QStringLiteral("LED=1\nDEBUG"));
    Press(dialog, "ok");
    EXPECT_TRUE(Dialogs("BuildCompilerOptions").empty());
    EXPECT_EQ(Setting(u"Optimize").Text(), u"-O2");
    EXPECT_EQ(Setting(u"Defines").Text(), u"LED=1\nDEBUG");
    EXPECT_EQ(Setting(u"IncludeDirs").Text(), u"inc\n../common/include");
    EXPECT_EQ(Setting(u"CCOptions").Text(), u"-Wextra -fno-common");
    EXPECT_EQ(Setting(u"LDOptions").Text(), u"-Wl,--cref");
    // A stored change marks the generated makefile stale, and the answer's text is "true".
    EXPECT_EQ(Run(u"KWMakefile /IsStale").text, u"true");

    dialog = Show(Compiler(), "BuildCompilerOptions");
    ASSERT_NE(dialog, nullptr);
    // A new dialog opens with the stored values, not with the widgets of the one that closed.
    EXPECT_EQ(Field<QComboBox>(dialog, "optimisation")->currentData().toString(), QStringLiteral("-O2"));
    Field<QLineEdit>(dialog, "compilerOptions")->setText(QStringLiteral("-Wall"));
    // Cancel closes without storing, so "-Wall" never reaches CCOptions.
    Press(dialog, "cancel");
    EXPECT_TRUE(Dialogs("BuildCompilerOptions").empty());
    EXPECT_EQ(Setting(u"CCOptions").Text(), u"-Wextra -fno-common");
}

// The file page and the environment page; each page and project has a dialog of its own, and they all
// go with the component.
TEST_F(BuildDialogs, FileAndEnvironmentDialogsAndTheComponentsEnd) {
    QWidget* options = Show(FileOptions(), "BuildFileOptions");
    ASSERT_NE(options, nullptr);
    // The file field shows the absolute path and cannot be edited.
    EXPECT_EQ(Field<QLineEdit>(options, "file")->text(), ToQString(file));
    EXPECT_TRUE(Field<QLineEdit>(options, "file")->isReadOnly());
    Field<QLineEdit>(options, "fileOptions")->setText(QStringLiteral("-DUART_BAUD=115200 -Os"));
    Screenshot(options, "build-file-options.png");
    Press(options, "ok");
    EXPECT_TRUE(Dialogs("BuildFileOptions").empty());
    // A fresh model is used only to find the file's database entry, and the dialog's value is read
    // straight from it.
    const int32_t entry = Page(FileOptions()).Request().file.key;
    EXPECT_EQ(db.GetStr(entry, u"LocalOpt").Text(), u"-DUART_BAUD=115200 -Os");

    // The libraries are set on the command line before showing, so the dialog must read them back.
    ASSERT_EQ(Run(u"KWBuildSet /SetLIBFILES,\"./lib/libboard.a\nm\"").code, 0);
    QWidget* environment = Show(Environment(), "BuildMakeEnvironment");
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(Field<QLineEdit>(environment, "makefileName")->text(), QStringLiteral("a, b.mak"));
    EXPECT_EQ(Field<QPlainTextEdit>(environment, "libraries")->toPlainText(), QStringLiteral("./lib/libboard.a\nm"));
    EXPECT_TRUE(Field<QLineEdit>(environment, "toolVersion")->isReadOnly());
    // The fixture's own compiler version query answers with the tool's name first, so the version
    // field can be checked against that prefix.
    EXPECT_EQ(QString::fromStdU16String(CompilerVersion()).section(u' ', 0, 0), QStringLiteral("arm-none-eabi-gcc")); // the answer came
    EXPECT_TRUE(Field<QLineEdit>(environment, "toolVersion")->text().startsWith(QStringLiteral("arm-none-eabi-gcc")));
    Screenshot(environment, "build-make-environment.png");

    // A second project gives the compiler page a second dialog.
    ASSERT_EQ(Run((u"KWProject /CreateAdd,/Template=Empty,Two,/Path=" + Folder() + u"/two,/Series=KM32").c_str()).code, 0);
    // Three show lines, the last two for the same project, so the third only raises the second and
    // two dialogs are left.
    for (const std::u16string& line : {std::u16string(u"KWSettingDlg_Show CompOpt,,/ProjName=Two"), u"KWSettingDlg_Show " + Compiler(), u"KWSettingDlg_Show " + Compiler()})
        EXPECT_EQ(Run(line.c_str()).code, 0);
    QApplication::processEvents();
    EXPECT_EQ(Dialogs("BuildCompilerOptions").size(), 2u);
    // Removing the build component closes every dialog it showed, on every page.
    ASSERT_EQ(Run(u"KWRemoveDLLComponent KWBuild.so").code, 0);
    QApplication::processEvents();
    EXPECT_TRUE(Dialogs("BuildCompilerOptions").empty());
    EXPECT_TRUE(Dialogs("BuildMakeEnvironment").empty());
    // Loads the component again so the fixture ends with it present.
    ASSERT_EQ(Run(u"KWAddDLLComponent KWBuild.so").code, 0);
}

} // namespace
