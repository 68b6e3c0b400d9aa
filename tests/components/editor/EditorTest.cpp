// The editor component in the studio's window: documents open in the frame's document area, edits are
// saved by replacing the file, nothing is lost or overwritten unasked, and each kind of source has its
// colouring (screenshots editor-c.png and editor-asm.png).
#include "StudioWindowFixture.h"

#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"

#include "core/KWBusClient.h"
#include "mainwnd/KWMenuModel.h"
#include "mainwnd/ui/EditorLibrary.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QMenu>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Editor : public MainFrame {
protected:
    void SetUp() override {
        MainFrame::SetUp();
        auto prompt = std::make_unique<CScriptedPrompt>();
        script = prompt->script;
        SetKWPrompt(std::move(prompt));
        folder = QDir::homePath() + QStringLiteral("/edits");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(folder + u'/' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int Send(const QString& line, CKWStr* result = nullptr) { return SendLineAsHost(line.toStdU16String().c_str(), result); }
    QString Answer(const QString& line) {
        CKWStr result;
        Send(line, &result);
        return QString::fromStdU16String(result.Text());
    }
    QMdiSubWindow* CurrentTab() const { return frontEnd.Frame()->DocumentArea()->currentSubWindow(); }
    QsciScintilla* CurrentDocument() const { return CurrentTab() != nullptr ? qobject_cast<QsciScintilla*>(CurrentTab()->widget()) : nullptr; }
    // The next question is answered with the button of that word ("Yes" is captioned "Yes(&Y)").
    void AnswerNext(std::u16string_view word) {
        script->answers.emplace_back(CScriptedPrompt::Answer::How::Button, std::u16string(word) + u"(&" + word.front() + u")");
    }

    std::shared_ptr<CScriptedPrompt::Script> script;
    QString folder;
};

QByteArray TwentyLines(const char* end) {
    QByteArray text;
    for (int i = 1; i <= 20; ++i)
        text += "line " + QByteArray::number(i) + end;
    return text;
}

TEST_F(Editor, OpenAtALineInsertAndSaveReplacesTheFile) {
    const QString path = Write(QStringLiteral("notes.txt"), TwentyLines("\r\n"));
    struct stat before {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &before), 0);

    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\",10").arg(path)), 0);
    QsciScintilla* document = CurrentDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(frontEnd.Frame()->DocumentArea()->isAncestorOf(document));
    EXPECT_EQ(CurrentTab()->windowTitle(), QStringLiteral("notes.txt"));
    const auto saveEnabled = [] {
        CKWMenuModel& menu = CKWMenuModel::Instance();
        return menu.StateOf(menu.NodeNamed(CKWStr(u"FileSave"))).enabled;
    };
    EXPECT_FALSE(saveEnabled());
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,\"new words, with a comma \"")), 0);
    EXPECT_EQ(CurrentTab()->windowTitle(), QStringLiteral("notes.txt *"));
    EXPECT_TRUE(saveEnabled()) << "Save follows the edit, without a menu being opened";
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetModifiedFile")), path);
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile")), path);
    // The frame's tab shows the whole path as its tool tip, and its menu saves and closes.
    EXPECT_EQ(EditorTabToolTip(CurrentTab()), path);
    QMenu menu;
    ASSERT_TRUE(FillEditorTabMenu(CurrentTab(), &menu));
    EXPECT_EQ(menu.actions().size(), 2);

    ASSERT_EQ(Send(QStringLiteral("KWEditor /Save")), 0);
    QByteArray expected = TwentyLines("\r\n");
    expected.insert(expected.indexOf("line 10"), "new words, with a comma ");
    EXPECT_EQ(Read(path), expected); // the line ends as they were
    struct stat after {};
    ASSERT_EQ(::stat(path.toUtf8().constData(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file renamed over the old one
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.txt")});
    EXPECT_EQ(CurrentTab()->windowTitle(), QStringLiteral("notes.txt"));
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetModifiedFile")), QString());

    // Opening it again shows the same document; a relative name or a missing file is refused plainly.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\",3,/NoFocus").arg(path)), 0);
    EXPECT_EQ(frontEnd.Frame()->DocumentArea()->subWindowList().size(), 1);
    CKWStr message;
    EXPECT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1/missing.c\"").arg(folder), &message), -10);
    EXPECT_NE(message.Text().find(u"missing.c"), std::u16string::npos);
    EXPECT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\",ten").arg(path)), -10);
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Bogus")), -1);
}

TEST_F(Editor, NothingIsLostWhenASaveCannotBeMade) {
    // A save into a folder that has gone keeps the document modified.
    QDir().mkpath(folder + QStringLiteral("/gone"));
    const QString path = folder + QStringLiteral("/gone/a.c");
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,int x;")), 0);
    ASSERT_TRUE(QDir(folder + QStringLiteral("/gone")).removeRecursively());
    CKWStr message;
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save"), &message), -10);
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_TRUE(CurrentDocument()->isModified());
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetModifiedFile")), path);

    // A file changed on disk since it was read is overwritten only when the user says so.
    const QString other = Write(QStringLiteral("b.c"), "int b;\n");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(other)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,// mine ")), 0);
    Write(QStringLiteral("b.c"), "int b; /* theirs, written meanwhile */\n");
    AnswerNext(u"No");
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save")), -10);
    EXPECT_EQ(Read(other), QByteArray("int b; /* theirs, written meanwhile */\n"));
    EXPECT_TRUE(CurrentDocument()->isModified());
    AnswerNext(u"Yes");
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save")), 0);
    EXPECT_EQ(Read(other), QByteArray("// mine int b;\n"));

    // A file opened in the wrong encoding is read again when its encoding is set; a character the
    // file's code page cannot hold refuses the save instead of writing "?".
    const QString sjis = Write(QStringLiteral("s.c"), QByteArray("/* \x83\x65\x83\x58\x83\x67 */\n")); // "テスト" in Shift-JIS
    ASSERT_EQ(Send(QStringLiteral("KWFileEncode /Set,\"%1\",65001").arg(sjis)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(sjis)), 0);
    EXPECT_NE(CurrentDocument()->text(), QStringLiteral("/* テスト */\n"));
    ASSERT_EQ(Send(QStringLiteral("KWFileEncode /Set,\"%1\",932").arg(sjis)), 0);
    EXPECT_EQ(CurrentDocument()->text(), QStringLiteral("/* テスト */\n"));
    EXPECT_FALSE(CurrentDocument()->isModified());
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,\u00E9")), 0); // é has no Shift-JIS form
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save")), -10);
    EXPECT_EQ(Read(sjis), QByteArray("/* \x83\x65\x83\x58\x83\x67 */\n"));
    EXPECT_TRUE(CurrentDocument()->isModified());
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Undo")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,\u8868")), 0); // 表 has one
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save")), 0);
    EXPECT_EQ(Read(sjis), QByteArray("\x95\x5C/* \x83\x65\x83\x58\x83\x67 */\n"));
    // A file whose bytes are no text in its encoding (a program) is shown but cannot be changed or saved.
    const QString program = Write(QStringLiteral("blinky.elf"), QByteArray("\x7F" "ELF\x01\x01\x01\x00\xFF\xFE\x80", 11));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(program)), 0);
    EXPECT_TRUE(CurrentDocument()->isReadOnly());
    EXPECT_EQ(Send(QStringLiteral("KWEditor /InsertText,x")), -10);
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save")), -10);
    EXPECT_EQ(Read(program).size(), 11);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(sjis)), 0);

    // A new line end for the file turns the document's line ends into it.
    ASSERT_EQ(Send(QStringLiteral("KWFileEncode /Set,\"%1\",932,/CRLF").arg(sjis)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Save")), 0);
    EXPECT_EQ(Read(sjis), QByteArray("\x95\x5C/* \x83\x65\x83\x58\x83\x67 */\r\n"));
}

// A document opened through a link of the user's own is saved into the file the link names, and the
// link stays; a link another user planted is not followed, and the document stays modified.
TEST_F(Editor, SavingThroughALinkWritesItsTargetOnlyWhenTheLinkIsTheUsers) {
    QDir().mkpath(folder + QStringLiteral("/real"));
    const QString target = Write(QStringLiteral("real/main.c"), "int x;\n");
    const QString link = folder + QStringLiteral("/main.c");
    ASSERT_TRUE(QFile::link(QStringLiteral("real/main.c"), link));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(link)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,// saved ")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Save")), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), QByteArray("// saved int x;\n"));
    EXPECT_FALSE(CurrentDocument()->isModified());

    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a link that another user owns";
    const QString victim = Write(QStringLiteral("victim.c"), "kept\n");
    const QString planted = folder + QStringLiteral("/planted.c");
    ASSERT_TRUE(QFile::link(victim, planted));
    ASSERT_EQ(::lchown(planted.toUtf8().constData(), 65534, 65534), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(planted)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,// theirs ")), 0);
    CKWStr message;
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Save"), &message), -10);
    EXPECT_NE(message.ToUtf8().find("a symbolic link made by another user"), std::string::npos) << message.ToUtf8();
    EXPECT_EQ(Read(victim), QByteArray("kept\n"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(CurrentDocument()->isModified());
}

TEST_F(Editor, CloseQuestionsKeepEditsUntilTheUserLetsThemGo) {
    const QString path = Write(QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,/* edited */")), 0);

    // Cancel at the studio's close keeps the studio and the edit.
    AnswerNext(u"Cancel");
    EXPECT_FALSE(studio.CloseRequested());
    ASSERT_NE(frontEnd.Frame(), nullptr);
    EXPECT_TRUE(CurrentDocument()->isModified());
    ASSERT_FALSE(script->boxes.empty());
    EXPECT_NE(script->boxes.back().message.Text().find(path.toStdU16String()), std::u16string::npos);

    // The tab's close box asks too; Cancel keeps it.
    AnswerNext(u"Cancel");
    CurrentTab()->close();
    QApplication::processEvents();
    ASSERT_NE(CurrentDocument(), nullptr);

    // Yes saves and closes.
    AnswerNext(u"Yes");
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Close")), 0);
    EXPECT_EQ(Read(path), QByteArray("/* edited */int main(void) { return 0; }\n"));
    QApplication::processEvents();
    EXPECT_TRUE(frontEnd.Frame()->DocumentArea()->subWindowList().isEmpty());

    // The editor may leave the bus while a closed tab waits for its deletion: its documents go with it.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /New")), 0);
    CurrentTab()->close();
    ASSERT_EQ(Send(QStringLiteral("KWRemoveDLLComponent EditKit.so")), 0);
    QApplication::processEvents();
    EXPECT_TRUE(frontEnd.Frame()->DocumentArea()->subWindowList().isEmpty());
}

// A close that asks nobody (console, out of sight) keeps every edit in a recovery copy beside its
// document, in the document's own encoding, never over a file, and names each on the terminal; the
// documents' own files stay as they were.
TEST_F(Editor, AQuietCloseKeepsEditsInRecoveryCopies) {
    const QByteArray sjisBytes("/* \x83\x65\x83\x58\x83\x67 */\n"); // "テスト" in Shift-JIS
    const QString sjis = Write(QStringLiteral("s.c"), sjisBytes);
    const QString main = Write(QStringLiteral("main.c"), "int main(void);\n");
    const QString earlier = Write(QStringLiteral("main.c.recovered"), "an earlier copy");
    ASSERT_EQ(Send(QStringLiteral("KWFileEncode /Set,\"%1\",932").arg(sjis)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(sjis)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,\u8868")), 0); // 表
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(main)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,/* mine */")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /New")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,scratch")), 0);

    KWDatabase().SetInt(KWDatabase().Root(KWRoot::App), u"KWCloseQuietly", 1);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(studio.CloseRequested());
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(script->boxes.empty()) << "nobody is asked";
    EXPECT_EQ(Read(sjis + QStringLiteral(".recovered")), QByteArray("\x95\x5C") + sjisBytes);
    EXPECT_EQ(Read(main + QStringLiteral(".recovered-2")), QByteArray("/* mine */int main(void);\n"));
    EXPECT_EQ(Read(earlier), QByteArray("an earlier copy"));
    EXPECT_EQ(Read(sjis), sjisBytes);
    EXPECT_EQ(Read(main), QByteArray("int main(void);\n"));
    const QString userDir = QString::fromStdU16String(KWDatabase().GetAppStr(u"UserDir").Text());
    EXPECT_EQ(Read(QDir(userDir).filePath(QStringLiteral("Untitled1.recovered"))), QByteArray("scratch"));
    for (const QString& copy : {sjis + QStringLiteral(".recovered"), main + QStringLiteral(".recovered-2")})
        EXPECT_NE(told.find(("was kept in " + copy).toStdString()), std::string::npos) << told;
    EXPECT_NE(told.find("Untitled1 was kept in "), std::string::npos) << told;
}

// Find and replace from command lines, a save under a new name chosen in the file dialog, and files
// opened through the open dialog.
TEST_F(Editor, FindReplaceSaveAsAndOpen) {
    const QString path = Write(QStringLiteral("leds.c"), "led_on(); led_off();\nled_on();\n");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Find,/MatchCase = T,/WordOnly= F,/Regex= F,/BackWard = F,led_off")), 0);
    EXPECT_EQ(CurrentDocument()->selectedText(), QStringLiteral("led_off"));
    CKWStr message;
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Find,blink"), &message), -10);
    EXPECT_NE(message.Text().find(u"blink"), std::u16string::npos);
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /Replace,led_on,led_set,/All")), QStringLiteral("2"));
    EXPECT_EQ(CurrentDocument()->text(), QStringLiteral("led_set(); led_off();\nled_set();\n"));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Undo")), 0); // one step undoes them all
    EXPECT_EQ(CurrentDocument()->text(), QStringLiteral("led_on(); led_off();\nled_on();\n"));
    // Without its second text a replace changes nothing; a pattern that matches empty text ends.
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Replace,led_on,/All")), -10);
    EXPECT_EQ(CurrentDocument()->text(), QStringLiteral("led_on(); led_off();\nled_on();\n"));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Replace,q*,-,/All,/Regex = T")), 0);
    EXPECT_TRUE(CurrentDocument()->text().startsWith(QStringLiteral("-l-e-d-_-o-n-(-)-;- -l"))) << CurrentDocument()->text().toStdString();
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Undo")), 0);
    EXPECT_EQ(Send(QStringLiteral("KWEditor /Replace,LED_ON,x,/All,/MatchCase = T")), -10);
    // Without a line, go-to-line asks in a dialog and does not wait for it.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /GoToLine")), 0);
    auto* ask = CurrentDocument()->findChild<QDialog*>();
    ASSERT_NE(ask, nullptr);
    ask->reject();
    ASSERT_EQ(Send(QStringLiteral("KWEditor /GoToLine,2")), 0);
    int line = 0, index = 0;
    CurrentDocument()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(Send(QStringLiteral("KWEditor /GoToLine,0")), -10);

    // Save as: the chosen name is written, the document takes it, the old file stays as it was.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,// copy ")), 0);
    const QString copy = folder + QStringLiteral("/copy.c");
    script->files.push_back({CKWStr(copy.toStdU16String())});
    ASSERT_EQ(Send(QStringLiteral("KWEditor /SaveAs")), 0);
    EXPECT_EQ(Read(copy), QByteArray("led_on(); led_off();\n// copy led_on();\n"));
    EXPECT_EQ(Read(path), QByteArray("led_on(); led_off();\nled_on();\n"));
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile")), copy);
    EXPECT_EQ(CurrentTab()->windowTitle(), QStringLiteral("copy.c"));
    EXPECT_EQ(Send(QStringLiteral("KWEditor /SaveAs")), 1); // cancelled in the dialog: nothing happens

    // A form naming an open file by its whole path acts on that one, not on the current one.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(path)), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\",1,/NoFocus").arg(copy)), 0);
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile")), copy); // shown in front
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetText,\"%1\"").arg(path)), QStringLiteral("led_on(); led_off();\nled_on();\n"));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Close,\"%1\"").arg(path)), 0);
    QApplication::processEvents();
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile,/All")), copy);
    // An untitled document is named as its tab is, without the mark of a change.
    ASSERT_EQ(Send(QStringLiteral("KWEditor /New")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,draft")), 0);
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetModifiedFile")), QStringLiteral("Untitled1"));
    AnswerNext(u"No");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Close")), 0);

    // Open: every chosen file in a tab of its own.
    const QString other = Write(QStringLiteral("other.S"), "nop\n");
    script->files.push_back({CKWStr(path.toStdU16String()), CKWStr(other.toStdU16String())});
    ASSERT_EQ(Send(QStringLiteral("KWEditor /Open")), 0);
    QApplication::processEvents();
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile,/All")), QStringList({copy, path, other}).join(u'\n'));
}

// A source shown without the focus, as at a stop of the debugged program, comes to the front and stays
// there: the keys stay where the user types, unless they are in another document, whose tab would come
// back in front; then the shown document takes them.
TEST_F(Editor, ASourceShownWithoutTheFocusStaysInFront) {
    QMainWindow* frame = frontEnd.Frame();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const auto documentTitled = [this](const QString& title) -> QsciScintilla* {
        for (QMdiSubWindow* tab : frontEnd.Frame()->DocumentArea()->subWindowList())
            if (tab->windowTitle() == title)
                return qobject_cast<QsciScintilla*>(tab->widget());
        return nullptr;
    };
    const auto keysIn = [](QWidget* widget) {
        QWidget* typing = QApplication::focusWidget();
        return typing != nullptr && (typing == widget || widget->isAncestorOf(typing));
    };
    for (const char* name : {"startup.c", "main.c"})
        ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(Write(QString::fromUtf8(name), "int x;\n"))), 0);
    QLineEdit commandLine(frame); // a place to type outside the documents
    commandLine.show();

    struct Step {
        const char* keysIn;
        const char* shown;
        bool keysStay;
    };
    // startup.c clicked into, then main.c shown; the same for a file not yet open; typing outside.
    for (const Step& step : {Step{"startup.c", "main.c", false}, Step{"main.c", "leds.c", false}, Step{"", "startup.c", true}}) {
        SCOPED_TRACE(std::string(step.keysIn) + " -> " + step.shown);
        QWidget* typing = *step.keysIn != '\0' ? static_cast<QWidget*>(documentTitled(QString::fromUtf8(step.keysIn))) : &commandLine;
        ASSERT_NE(typing, nullptr);
        typing->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(keysIn(typing));
        const QString shown = QString::fromUtf8(step.shown);
        if (documentTitled(shown) == nullptr)
            Write(shown, "int y;\n");
        ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1/%2\",1,/NoFocus").arg(folder, shown)), 0);
        QApplication::processEvents();
        EXPECT_EQ(CurrentTab()->windowTitle().toStdString(), shown.toStdString());
        EXPECT_TRUE(keysIn(step.keysStay ? typing : CurrentDocument()));
    }
}

TEST_F(Editor, CAndAssemblyHaveTheirColouring) {
    const QString c = Write(QStringLiteral("main.c"),
                            "#include <stdint.h>\n\n/* Toggles the LED every half second. */\nstatic volatile uint32_t ticks;\n\n"
                            "void SysTick_Handler(void)\n{\n    ticks++;\n}\n\nint main(void)\n{\n    for (;;) {\n        if (ticks % 500 == 0)\n"
                            "            led_toggle();\n    }\n}\n");
    const QString s = Write(QStringLiteral("delay.S"),
                            "@ Busy wait: r0 holds the number of loops.\n    .syntax unified\n    .thumb\n    .global delay\n"
                            "delay:\n1:  subs r0, r0, #1\n    bne 1b\n    bx  lr\n");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\",8").arg(c)), 0);
    ASSERT_NE(CurrentDocument()->lexer(), nullptr);
    EXPECT_STREQ(CurrentDocument()->lexer()->language(), "C++");
    ASSERT_EQ(Send(QStringLiteral("KWEditor /InsertText,\"    /* counted by SysTick */ \"")), 0);
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(s)), 0);
    ASSERT_NE(CurrentDocument()->lexer(), nullptr);
    EXPECT_STREQ(CurrentDocument()->lexer()->language(), "GNU Assembly");
    // "bne" is coloured as an instruction, the comment as a comment.
    QApplication::processEvents();
    const auto styleAt = [&](int line, int index) {
        return int(CurrentDocument()->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, CurrentDocument()->positionFromLineIndex(line, index)));
    };
    EXPECT_EQ(styleAt(0, 2), 1);
    EXPECT_EQ(styleAt(6, 5), 4);
    EXPECT_EQ(Answer(QStringLiteral("KWEditor /GetOpenFile,/All")), c + u'\n' + s);

    frontEnd.Frame()->resize(1000, 620);
    QApplication::processEvents();
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("editor-asm.png"))));
    ASSERT_EQ(Send(QStringLiteral("KWEditor /OpenFile,\"%1\"").arg(c)), 0);
    QApplication::processEvents();
    EXPECT_EQ(CurrentTab()->windowTitle(), QStringLiteral("main.c *"));
    EXPECT_TRUE(frontEnd.Frame()->grab().save(ScreenshotPath(QStringLiteral("editor-c.png"))));

    // Leaving with the edit: No lets it go.
    AnswerNext(u"No");
    EXPECT_EQ(Send(QStringLiteral("KWEditor /CloseAll")), 0);
    EXPECT_EQ(Read(c).left(8), QByteArray("#include"));
}

} // namespace
