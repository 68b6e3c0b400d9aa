// The customisation of shortcuts and fonts in the studio's window: a changed shortcut in the menu and
// on the keyboard, and the two dialogs driving the tables as a user would (screenshots of both).
#include "StudioWindowFixture.h"

#include "support/Screenshots.h"
#include "support/RecorderSock.h"
#include "support/ScriptedPrompt.h"

#include "core/KWBusClient.h"
#include "core/KWUnicode.h"
#include "mainwnd/KWFontTable.h"
#include "mainwnd/KWShortcutTable.h"
#include "mainwnd/ui/FontDialog.h"
#include "mainwnd/ui/ShortcutDialog.h"
#include "mainwnd/ui/MultiMainFrame.h"
#include "services/KWHostSock.h"
#include "services/KWQtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

using CustomDialogs = MainFrame;

// The row of a record in a dialog's tree; null when none.
QTreeWidgetItem* RowOf(QTreeWidget* items, const QString& name) {
    for (int w = 0; w < items->topLevelItemCount(); ++w)
        for (int i = 0; i < items->topLevelItem(w)->childCount(); ++i)
            if (QTreeWidgetItem* item = items->topLevelItem(w)->child(i); item->data(0, CCustomTableDialog::kNameRole).toString() == name)
                return item;
    return nullptr;
}

// A shortcut changed through the command: a key another item holds is refused and named; once that one
// lets it go, File > Save shows the new key and the key runs Save's command: the editor saves.
TEST_F(CustomDialogs, ChangedShortcutShowsInTheMenuAndRunsItsCommand) {
    const QString path = QDir::homePath() + QStringLiteral("/saved-by-key.c");
    QFile(path).remove();
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_EQ(SendLineAsHost((u"KWEditor /OpenFile,\"" + path.toStdU16String() + u"\"").c_str()), 0);
    ASSERT_EQ(SendLineAsHost(u"KWEditor /InsertText,int saved;"), 0);
    CKWStr result;
    EXPECT_EQ(SendLineAsHost(u"KWShortcut /Change,FileSave,CTRL+SHIFT+S", &result), -10);
    EXPECT_EQ(result.Text(), u"all,FileSaveAll,Ctrl+Shift+S");
    EXPECT_EQ(SendLineAsHost(u"KWShortcut /Change,FileSaveAll,"), 0);
    EXPECT_EQ(SendLineAsHost(u"KWShortcut /Change,FileSave,CTRL+SHIFT+S"), 0);
    EXPECT_EQ(SendLineAsHost(u"KWShortcut /Adjust"), 0);
    QApplication::processEvents();

    QMainWindow* frame = frontEnd.Frame();
    auto* file = frame->menuBar()->findChild<QMenu*>(QStringLiteral("File"));
    ASSERT_NE(file, nullptr);
    QAction* save = nullptr;
    for (QAction* action : file->actions())
        if (action->text() == QStringLiteral("Save File(&S)"))
            save = action;
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    frame->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("int saved;"));
}

// The shortcut dialog: a key another command holds is refused with that command's captions; a free
// one is assigned and makes the type the user's own; Cancel brings the table back as it was.
TEST_F(CustomDialogs, ShortcutDialogAssignsAndNamesTheHolder) {
    auto* dialog = new CShortcutDialog(frontEnd.Frame());
    dialog->show();
    QApplication::processEvents();
    QTreeWidgetItem* open = RowOf(dialog->Items(), QStringLiteral("FileOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(1), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(open->parent()->text(0), QStringLiteral("Main Window"));
    dialog->Items()->setCurrentItem(open);

    dialog->KeyField()->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_FALSE(dialog->Assign());
    EXPECT_EQ(dialog->Message()->text(), QStringLiteral("The shortcut is already used by Main Window - File - Save File (Ctrl+S)"));
    dialog->KeyField()->setKeySequence(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    EXPECT_TRUE(dialog->Assign());
    open = RowOf(dialog->Items(), QStringLiteral("FileOpen"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(1), QStringLiteral("Ctrl+Shift+O"));
    EXPECT_EQ(dialog->TypeChoice()->currentData().toString(), QStringLiteral("ctm"));
    EXPECT_TRUE(dialog->Message()->text().isEmpty());
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("shortcut-dialog.png"))));

    dialog->reject();
    delete dialog;
    CKWStr current;
    SendLineAsHost(u"KWShortcut /Get,MainWin,FileOpen", &current);
    EXPECT_EQ(current.Text(), u"Ctrl+O");
    SendLineAsHost(u"KWShortcut /Type", &current);
    EXPECT_EQ(current.Text(), u"default");
}

// KWFont /ShowDialog,<window> (a list window's Customize) opens the dialog at that window's areas.
TEST_F(CustomDialogs, FontDialogOpensAtTheEntriesOfTheWindowNamed) {
    const std::vector<KWFontRecord>& records = CKWFontTable::Instance().Records();
    ASSERT_GE(records.size(), 2u);
    const CKWStr window = records.back().window;
    ASSERT_NE(records.front().window, window) << "a window other than the first";
    for (const std::u16string& named : {window.Text(), std::u16string(u"NoSuchWindow")}) {
        CKWStr selected(u"none");
        QTimer::singleShot(0, [&] {
            if (auto* dialog = dynamic_cast<CFontDialog*>(QApplication::activeModalWidget())) {
                selected = dialog->SelectedNames().first;
                dialog->reject();
            }
        });
        EXPECT_EQ(SendLineAsHost((u"KWFont /ShowDialog," + named).c_str()), 1) << "cancelled";
        EXPECT_EQ(selected.Text(), named == window.Text() ? window.Text() : u"") << Utf16ToUtf8(named);
    }
}

// The font dialog: the chooser's font and the colour chooser's colour become the area's values, OK
// stores them and tells the windows once.
TEST_F(CustomDialogs, FontDialogChangesAnAreaAndStoresIt) {
    auto prompt = std::make_unique<CScriptedPrompt>();
    const auto script = prompt->script;
    SetKWPrompt(std::move(prompt));
    CRecorderSock watcher(u"FontWatcher");
    ASSERT_TRUE(watcher.Subscribe(u"KWNotifyFontAdjusted"));
    ASSERT_FALSE(CKWFontTable::Instance().Records().empty()); // the windows registered theirs
    const KWFontRecord& first = CKWFontTable::Instance().Records().front();
    const QString name = ToQString(first.name);

    auto* dialog = new CFontDialog(frontEnd.Frame());
    dialog->show();
    QApplication::processEvents();
    QTreeWidgetItem* row = RowOf(dialog->Items(), name);
    ASSERT_NE(row, nullptr);
    dialog->Items()->setCurrentItem(row);
    script->fonts.push_back({CKWStr(u"DejaVu Sans Mono"), 14, true, false});
    EXPECT_TRUE(dialog->ChooseFont());
    script->colours.push_back(0x0000C0);
    EXPECT_TRUE(dialog->ChooseColour(false));
    row = RowOf(dialog->Items(), name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(row->text(2), QStringLiteral("14"));
    EXPECT_EQ(row->text(3), QStringLiteral("Bold"));
    EXPECT_TRUE(row->text(4).startsWith(QStringLiteral("0x0000C0")));
    EXPECT_TRUE(dialog->FixedPitch()->isEnabled());
    EXPECT_TRUE(dialog->grab().save(ScreenshotPath(QStringLiteral("font-dialog.png"))));

    QApplication::processEvents(); // the changes' notifications
    watcher.records.clear();
    dialog->accept();
    delete dialog;
    QApplication::processEvents();
    EXPECT_EQ(watcher.records.size(), 1u);
    CKWStr current;
    SendLineAsHost((u"KWFont /Get," + first.window.Text() + u"," + first.name.Text()).c_str(), &current);
    EXPECT_EQ(current.Text().substr(0, 34), u"DejaVu Sans Mono, 14, Bold, 0x0000");
    SetKWPrompt(nullptr);
}

} // namespace
