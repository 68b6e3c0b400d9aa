/*
 * Builds the shortcut customisation dialog on top of CCustomTableDialog. It adds a type chooser at
 * the front of the top row and, under the body, a key field with Assign and Remove buttons. The
 * rows come from the shortcut table singleton. Each change is sent as a command line through Send
 * and followed by Reload, after which Reloaded puts the type chooser back on the table's current
 * type. Assign turns the key field's first combination into shortcut text and Remove passes an
 * empty text. Both go through Change, which needs a selected command and writes any refusal to the
 * message line.
 */
#include "ShortcutDialog.h"

#include "mainwnd/KWShortcutTable.h"
#include "mainwnd/KWShortcutText.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>

namespace {

CKWShortcutTable& Table() { return CKWShortcutTable::Instance(); }

QString Text(const char16_t* name) { return ToQString(CKWStrDic::Instance().Translate(name)); }

} // namespace

// The own captions are read back by index below: OwnCaption(0) labels Assign and OwnCaption(1)
// labels Remove, so their order here decides which button gets which label.
CShortcutDialog::CShortcutDialog(QWidget* parent)
    : CCustomTableDialog(u"KWShortcut", u"Shortcut_Dialog", {u"Shortcut_Key"}, {CKWStr(u"Shortcut_Assign"), CKWStr(u"Shortcut_Remove")},
                         parent) {
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("type"));
    // Indexes 0 and 1 put the type label and chooser ahead of whatever the base class already
    // placed in that row.
    TopRow()->insertWidget(0, new QLabel(Text(u"Shortcut_Type")));
    TopRow()->insertWidget(1, m_type);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(u"Shortcut_New")));
    m_key = new QKeySequenceEdit;
    m_key->setObjectName(QStringLiteral("key"));
    // Stretch factor 1 gives the key field the row's spare width while the buttons keep their own
    // size.
    row->addWidget(m_key, 1);
    auto* assign = new QPushButton(ToQString(OwnCaption(0)));
    auto* remove = new QPushButton(ToQString(OwnCaption(1)));
    assign->setObjectName(QStringLiteral("assign"));
    remove->setObjectName(QStringLiteral("remove"));
    row->addWidget(assign);
    row->addWidget(remove);
    Body()->addLayout(row);

    connect(assign, &QPushButton::clicked, this, [this] { Assign(); });
    connect(remove, &QPushButton::clicked, this, [this] { Remove(); });
    // One combination is a shortcut: the field stops after the first.
    connect(m_key, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        // Typing Ctrl+K and then X yields a two-combination sequence; the field is reset to Ctrl+K
        // alone.
        if (keys.count() > 1)
            m_key->setKeySequence(QKeySequence(keys[0]));
    });
    FillTypes();
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        // The item data holds the type's name, not its caption, so the line sent is
        // "/Type,<name>". Reload then shows that type's shortcuts.
        CKWStr arguments(u"/Type,");
        arguments += ToKWStr(m_type->itemData(index).toString()).View();
        Send(arguments);
        Reload();
    });
    Reload();
}

// Each type shows its caption and keeps its name as item data. The item whose name matches the
// table's current type is selected; with no match the combo keeps the first item, which QComboBox
// selects when it is added.
void CShortcutDialog::FillTypes() {
    const CKWStr current = Table().Type();
    for (const auto& [name, caption] : Table().Types()) {
        m_type->addItem(ToQString(caption), ToQString(name));
        if (name == current)
            m_type->setCurrentIndex(m_type->count() - 1);
    }
}

// One row per record: its window and window caption, its command name and caption, and the current
// shortcut as the single column value.
std::vector<CCustomTableDialog::Row> CShortcutDialog::Rows() const {
    std::vector<Row> rows;
    for (const KWShortcutRecord& record : Table().Records())
        rows.push_back({record.window, record.windowCaption, record.name, record.caption, {record.current}});
    return rows;
}

// A change makes the type the user's own.
void CShortcutDialog::Reloaded() {
    // findData gives -1 when no item carries the table's type, and the selection is then left as
    // it was.
    if (const int index = m_type->findData(ToQString(Table().Type())); index >= 0)
        m_type->setCurrentIndex(index);
}

bool CShortcutDialog::Change(const CKWStr& shortcut) {
    const auto [window, name] = SelectedNames();
    if (name.IsEmpty()) {
        ShowMessage(CKWStrDic::Instance().Translate(u"Shortcut_Choose_Command"));
        return false;
    }
    // With window W and command N this builds "/ChangeWin,W,N,S". For Remove the shortcut is
    // empty, so the line ends in "/ChangeWin,W,N,".
    CKWStr arguments(u"/ChangeWin,");
    arguments += window.View();
    arguments += u",";
    arguments += name.View();
    arguments += u",";
    arguments += shortcut.View();
    CKWStr result;
    // A negative answer means the key was refused, and result then describes the command that
    // holds it.
    if (Send(arguments, &result) < 0) {
        // "<window>,<menu>,<shortcut>" of the command that holds the key, shown by its captions.
        CKWStr message = CKWStrDic::Instance().Translate(u"Shortcut_In_Use");
        const std::vector<std::u16string> fields = kwcustomfile::Fields(result.View());
        // Only a three-field answer is expanded. Unknown holders fall back to the raw names,
        // giving for example "<in-use text> W - N (K)".
        if (fields.size() == 3) {
            const KWShortcutRecord* holder = Table().Find(fields[0], fields[1]);
            message += u" ";
            message += holder != nullptr ? holder->windowCaption.View() : std::u16string_view(fields[0]);
            message += u" - ";
            message += holder != nullptr ? holder->caption.View() : std::u16string_view(fields[1]);
            message += u" (";
            message += fields[2];
            message += u")";
        }
        ShowMessage(message);
        return false;
    }
    // An empty message clears an earlier warning before the rows are reloaded.
    ShowMessage({});
    Reload();
    return true;
}

bool CShortcutDialog::Assign() {
    const QKeySequence keys = m_key->keySequence();
    // An empty field and a combination for which ShortcutTextOf gives no text are both reported as
    // not a key.
    const std::optional<CKWStr> text = keys.isEmpty() ? std::nullopt : ShortcutTextOf(keys[0].toCombined());
    if (!text) {
        ShowMessage(CKWStrDic::Instance().Translate(u"Shortcut_Not_A_Key"));
        return false;
    }
    return Change(*text);
}

bool CShortcutDialog::Remove() { return Change({}); }
