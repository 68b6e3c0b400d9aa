/*
 * A modeless dialog that lists the project's macro files in a tree and edits the chosen one in a
 * plain-text editor. One window at a time is kept in g_window: the function registered with
 * SetMacroWindowShow makes it or reuses it, then reloads and raises it. A change of the chosen row
 * goes to ChoiceChanged, which passes through ChangesDealtWith (ask, discard or save) before Open
 * loads the file; Reload rebuilds the rows and keeps the open file open when it is still listed.
 * m_filling mutes ChoiceChanged while rows are rebuilt or put back. Closed, reached from the
 * destructor, ControlGone and reject, unhooks the window from g_window and from the control.
 */
#include "MacroWindow.h"

#include "cmdwin/MacroList.h"
#include "services/KWHandleRegistry.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"
#include "services/ui/GuardedMenu.h"
#include "services/ui/KeyedBitmap.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The shown window, if any; as a QPointer it also reads null once the window is deleted, and
// Closed clears it earlier.
QPointer<CMacroWindow> g_window;

QWidget* StudioWindow() {
    const CKWHandleRegistry& handles = CKWHandleRegistry::Instance();
    return qobject_cast<QWidget*>(handles.Find(handles.Role(KWHandleRole::MainWindow)));
}

// Refuses, with the translated reason in why, when the process has no QApplication, since no
// dialog can be made then; otherwise it reloads the list on every call so a reused window shows
// the current files.
bool ShowMacroWindow(CMacroControl& control, CKWStr& why) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        why = CKWStrDic::Instance().Translate(u"MacroWin_Needs_Window");
        return false;
    }
    if (g_window == nullptr)
        g_window = new CMacroWindow(control, StudioWindow());
    g_window->show();
    g_window->Reload();
    g_window->raise();
    g_window->activateWindow();
    return true;
}

// kwgui brings the window: the control learns how to show it as soon as the library is loaded.
const bool g_registered = (SetMacroWindowShow(&ShowMacroWindow), true);

// WidgetWithChildrenShortcut limits the shortcut to the owner and its children, so Ctrl+S and
// Ctrl+R act only while the editor has focus.
QAction* AddAction(QWidget* owner, const char16_t* captionName, const QKeySequence& keys) {
    auto* action = new QAction(TranslatedText(captionName), owner);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

} // namespace

// WA_DeleteOnClose makes closing delete the window, so nothing outside may keep a plain pointer to
// it.
CMacroWindow::CMacroWindow(CMacroControl& control, QWidget* parent) : QDialog(parent), m_control(&control) {
    setObjectName(QStringLiteral("macroWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(TranslatedText(u"MacroWin_Title"));
    setSizeGripEnabled(true);

    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({TranslatedText(u"Link_file_name"), TranslatedText(u"MacroWin_Access")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Every change of the chosen row reaches ChoiceChanged; this is how a file gets into the
    // editor.
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CMacroWindow::ChoiceChanged);

    auto* add = new QPushButton(TranslatedText(u"MacroWin_Add"));
    add->setObjectName(QStringLiteral("add"));
    connect(add, &QPushButton::clicked, this, &CMacroWindow::AddFiles);
    m_remove = new QPushButton(TranslatedText(u"MacroWin_Remove"));
    m_remove->setObjectName(QStringLiteral("remove"));
    connect(m_remove, &QPushButton::clicked, this, &CMacroWindow::RemoveChosen);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* listSide = new QWidget;
    auto* listLayout = new QVBoxLayout(listSide);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_list, 1);
    listLayout->addLayout(buttons);

    m_editor = new QPlainTextEdit;
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QPlainTextEdit::customContextMenuRequested, this, &CMacroWindow::ShowMenu);
    // ShowMenu copies these actions' captions and shortcuts into its pop-up, so both paths run the
    // same Save and Run.
    m_saveAction = AddAction(m_editor, u"POP_MCR_SAVE", QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(m_saveAction, &QAction::triggered, this, &CMacroWindow::Save);
    m_runAction = AddAction(m_editor, u"Run_Macro", QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_runAction, &QAction::triggered, this, &CMacroWindow::Run);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(listSide);
    splitter->addWidget(m_editor);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 500});

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_message);
    resize(820, 460);
    // Done last so the control only reaches a fully built window, through ListChanged and
    // ControlGone.
    control.SetView(this);
}

// A window deleted by any path still unhooks itself from g_window and the control.
CMacroWindow::~CMacroWindow() { Closed(); }

// m_control is cleared before Closed so nothing is called on the departing control; deleteLater
// defers the deletion to the event loop, so the control's own call returns first.
void CMacroWindow::ControlGone() {
    m_control = nullptr;
    Closed();
    deleteLater();
}

// The next request makes a window of its own, also before this one is deleted, and a closed window
// has nothing more to do with the control.
void CMacroWindow::Closed() {
    if (g_window == this)
        g_window = nullptr;
    // Only a view that is still this window is cleared, so a newer window the control already
    // shows stays attached.
    if (m_control != nullptr && m_control->View() == this)
        m_control->SetView(nullptr);
    m_control = nullptr;
}

// Rows keep the file's number in Qt::UserRole and the path as tooltip; number 0 gets the init icon
// and can never be removed. A match by path keeps the open file open: if file 3 is listed as
// number 2 after a removal, m_open becomes 2.
void CMacroWindow::Reload() {
    m_filling = true;
    m_list->clear();
    const QString installFolder = ToQString(InstallFolder());
    QTreeWidgetItem* openRow = nullptr;
    for (const KWMacroFile& file : CMacroList().Files()) {
        auto* row = new QTreeWidgetItem(m_list, {ToQString(file.shown), TranslatedText(file.editable ? u"Editable" : u"Disable_writing")});
        row->setData(0, Qt::UserRole, file.number);
        row->setToolTip(0, ToQString(file.path));
        if (file.number == 0)
            row->setIcon(0, KeyedBitmap(installFolder + QStringLiteral("Image/ToolBtn/MacInit.bmp")));
        if (m_open && file.path == m_document.Path())
            openRow = row;
    }
    // The file in the editor stays there while it is listed, perhaps under another number now.
    if (openRow != nullptr) {
        m_open = openRow->data(0, Qt::UserRole).toInt();
        m_list->setCurrentItem(openRow);
        // The row is chosen while m_filling is set, so the file is not opened again and its
        // unsaved edits stay.
        m_filling = false;
    } else {
        // Cleared before the steps below, so choosing row 0 reaches ChoiceChanged and opens it,
        // since m_open is empty by then.
        m_filling = false;
        // Edits of a file that is no longer listed are offered for saving before the editor is
        // emptied.
        ChangesDealtWith();
        m_open.reset();
        m_document = CMacroDocument();
        m_editor->clear();
        m_editor->setReadOnly(true);
        if (m_list->topLevelItemCount() > 0)
            m_list->setCurrentItem(m_list->topLevelItem(0)); // opens it
    }
    m_remove->setEnabled(Chosen().value_or(0) > 0);
}

// A current row that is not selected counts as no choice.
std::optional<int32_t> CMacroWindow::Chosen() const {
    const QTreeWidgetItem* row = m_list->currentItem();
    if (row == nullptr || !row->isSelected())
        return std::nullopt;
    return row->data(0, Qt::UserRole).toInt();
}

// A number with no row leaves the choice as it was.
void CMacroWindow::Choose(int32_t number) {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == number) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            return;
        }
}

void CMacroWindow::ChoiceChanged() {
    if (m_filling)
        return;
    const std::optional<int32_t> chosen = Chosen();
    m_remove->setEnabled(chosen.value_or(0) > 0);
    // Choosing the file already open does nothing, so its edits are not questioned.
    if (!chosen || chosen == m_open)
        return;
    // m_open is set here, because ChangesDealtWith returns true at once when nothing is open.
    const std::optional<int32_t> previous = m_open;
    if (!ChangesDealtWith()) {
        // The changed file stays in the editor, and its row chosen.
        m_filling = true;
        // Putting the old row back fires a selection change, which m_filling keeps from running
        // into this method again.
        Choose(previous.value_or(0));
        m_filling = false;
        return;
    }
    Open(*chosen);
}

// m_open is set even when loading fails; the message stays visible and the editor shows whatever
// text m_document holds.
void CMacroWindow::Open(int32_t number) {
    m_message->hide();
    const std::optional<KWMacroFile> file = CMacroList().File(number);
    CKWStr why;
    if (!file || !m_document.Load(file->path, why))
        ShowMessage(why);
    m_open = number;
    m_editor->setPlainText(ToQString(m_document.Text()));
    m_editor->setReadOnly(m_document.ReadOnly());
    // The loaded text counts as unchanged, so leaving it asks nothing.
    m_editor->document()->setModified(false);
}

// Returns false only when the user wants to save and the save fails; a false answer from the
// question discards the edits by showing the document's text again.
bool CMacroWindow::ChangesDealtWith() {
    if (!m_open || !m_editor->document()->isModified())
        return true;
    if (!AskToSaveMacroChanges()) {
        // No: the edits go, and the editor shows the file as it is.
        m_editor->setPlainText(ToQString(m_document.Text()));
        m_editor->document()->setModified(false);
        return true;
    }
    return Save();
}

// On failure the editor stays modified, so leaving the file asks again.
bool CMacroWindow::Save() {
    if (!m_open)
        return false;
    CKWStr why;
    if (!m_document.Save(ToKWStr(m_editor->toPlainText()), why)) {
        ShowMessage(why);
        return false;
    }
    m_message->hide();
    m_editor->document()->setModified(false);
    return true;
}

// The file as saved runs, as the Macro menu runs it.
void CMacroWindow::Run() {
    if (!m_open || !ChangesDealtWith())
        return;
    CKWStr result;
    if (SendAsHost(u"KWMacroExecByIndex", CKWStr(*m_open).c_str(), &result) < 0)
        ShowMessage(result);
    else
        m_message->hide();
}

// The alive pointer becomes null if the window is deleted while the file chooser runs, and then
// nothing more is touched.
void CMacroWindow::AddFiles() {
    if (m_control == nullptr)
        return;
    const QPointer<CMacroWindow> alive(this); // the file chooser's loop may take the window away
    const std::optional<int32_t> added = m_control->AddChosenFiles();
    if (alive == nullptr || !added)
        return;
    Reload();
    // The new file is chosen only when that asks nothing, since choosing would put the save
    // question to the user.
    if (!m_open || !m_editor->document()->isModified())
        Choose(*added);
}

// Number 0, or no choice, is never removed.
void CMacroWindow::RemoveChosen() {
    const std::optional<int32_t> chosen = Chosen();
    if (m_control == nullptr || chosen.value_or(0) < 1)
        return;
    if (chosen == m_open) {
        // Its changes are dealt with before it leaves the editor.
        if (!ChangesDealtWith())
            return;
        // Emptied before Reload, so Reload neither keeps the removed file nor asks about it again.
        m_open.reset();
        m_document = CMacroDocument();
    }
    m_control->Remove(*chosen);
    Reload();
}

// at is in the editor's viewport coordinates, hence the mapping through viewport() before the menu
// is shown.
void CMacroWindow::ShowMenu(const QPoint& at) {
    auto* menu = new QMenu(this);
    QAction* save = menu->addAction(m_saveAction->text(), this, &CMacroWindow::Save);
    save->setShortcut(m_saveAction->shortcut());
    // Save is offered only for an open file the editor may change, that is, one not shown
    // read-only.
    save->setEnabled(m_open && !m_editor->isReadOnly());
    QAction* run = menu->addAction(m_runAction->text(), this, &CMacroWindow::Run);
    run->setShortcut(m_runAction->shortcut());
    run->setEnabled(m_open.has_value());
    menu->addSeparator();
    const bool selected = m_editor->textCursor().hasSelection();
    QAction* copy = menu->addAction(TranslatedText(u"Copy"), m_editor, &QPlainTextEdit::copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selected);
    menu->addAction(TranslatedText(u"Cut"), m_editor, &QPlainTextEdit::cut)->setEnabled(selected && !m_editor->isReadOnly());
    menu->addAction(TranslatedText(u"Paste"), m_editor, &QPlainTextEdit::paste)->setEnabled(m_editor->canPaste());
    RunContextMenu(this, menu, m_editor->viewport()->mapToGlobal(at));
}

// An empty text hides the label, which is how callers clear an earlier message.
void CMacroWindow::ShowMessage(const CKWStr& text) {
    m_message->setText(ToQString(text));
    m_message->setVisible(!text.IsEmpty());
}

// The close box and Esc both come here (a dialog's close event rejects it): changes are dealt with
// first, and a window left open by them stays.
void CMacroWindow::reject() {
    // The save question may run its own event loop, during which the window can be deleted; the
    // alive pointer then stops this method.
    const QPointer<CMacroWindow> alive(this);
    if (!ChangesDealtWith() || alive == nullptr)
        return;
    Closed();
    QDialog::reject();
}
