/*
 * Builds a two-level tree dialog and turns every action into a command line for the table's
 * command, sent through Send. The layout is: Reset row, tree, the subclass's Body() area, message
 * line, Import/Export, OK/Cancel. Opening sends /Backup, so that Cancel's /Recover has a copy to
 * go back to. After Reset or Import, Reload rebuilds the tree from the subclass's Rows(). m_closed
 * lets only the first close send /Adjust or /Recover.
 */
#include "CustomTableDialog.h"

#include "mainwnd/KWAccelKeyCaptions.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Looks a caption name up in the string dictionary.
QString Text(const char16_t* name) { return ToQString(CKWStrDic::Instance().Translate(name)); }

} // namespace

CCustomTableDialog::CCustomTableDialog(const char16_t* command, const char16_t* titleName, const std::vector<const char16_t*>& columns,
                                       const std::vector<CKWStr>& ownButtons, QWidget* parent)
    : QDialog(parent), m_command(command), m_filter(CKWStrDic::Instance().Translate(u"Custom_File_Filter")) {
    // The two translated filters, custom first and then all files, are joined by a tab into the
    // one filter text handed to the prompt service.
    m_filter += u"\t";
    m_filter += CKWStrDic::Instance().Translate(u"File_Filter_All").View();
    setWindowTitle(Text(titleName));
    setObjectName(ToQString(m_command) + QStringLiteral("Dialog"));
    m_body = new QVBoxLayout(this);
    m_topRow = new QHBoxLayout;
    m_topRow->addStretch();
    // One mnemonic letter per button of the whole dialog.
    std::vector<CKWStr> buttons{CKWStr(u"Reset"), CKWStr(u"Custom_Import"), CKWStr(u"Custom_Export"), CKWStr(u"OK"), CKWStr(u"Cancel")};
    buttons.insert(buttons.end(), ownButtons.begin(), ownButtons.end());
    // Apply gives mnemonics across the whole list, shared and own buttons together, so no two of
    // them share a letter.
    CKWAccelKeyCaptions::Instance().Apply(buttons);
    // The five shared captions come first, so the entries from index 5 onward are the subclass's.
    // For example, the font dialog's three buttons become OwnCaption(0) to OwnCaption(2).
    m_ownCaptions.assign(buttons.begin() + 5, buttons.end());
    // The ellipses are added after Apply, so mnemonics are chosen from the bare captions.
    buttons[1] += u"...";
    buttons[2] += u"...";
    auto* reset = new QPushButton(ToQString(buttons[0]));
    reset->setObjectName(QStringLiteral("reset"));
    m_topRow->addWidget(reset);
    m_body->addLayout(m_topRow);

    m_items = new QTreeWidget;
    m_items->setObjectName(QStringLiteral("items"));
    QStringList headers{Text(u"Custom_Item")};
    for (const char16_t* column : columns)
        headers << Text(column);
    m_items->setHeaderLabels(headers);
    m_items->setRootIsDecorated(true);
    m_items->header()->setStretchLastSection(true);
    m_body->addWidget(m_items, 1);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));

    auto* bottom = new QHBoxLayout;
    auto* importButton = new QPushButton(ToQString(buttons[1]));
    auto* exportButton = new QPushButton(ToQString(buttons[2]));
    importButton->setObjectName(QStringLiteral("import"));
    exportButton->setObjectName(QStringLiteral("export"));
    bottom->addWidget(importButton);
    bottom->addWidget(exportButton);
    bottom->addStretch();
    auto* box = new QDialogButtonBox;
    box->addButton(ToQString(buttons[3]), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    box->addButton(ToQString(buttons[4]), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    bottom->addWidget(box);

    // The dialog's own controls go between the tree and the message (Body()).
    m_extra = new QVBoxLayout;
    // Adding m_extra before the message and the bottom row places whatever subclasses add to
    // Body() between the tree and the message.
    m_body->addLayout(m_extra);
    m_body->addWidget(m_message);
    m_body->addLayout(bottom);

    // Reset sends /Init, rebuilds the tree from the reset table and clears any old message.
    connect(reset, &QPushButton::clicked, this, [this] {
        Send(CKWStr(u"/Init"));
        Reload();
        ShowMessage({});
    });
    connect(importButton, &QPushButton::clicked, this, [this] { ImportFile(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { ExportFile(); });
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 480);
    // The tree is not filled here: Rows() is pure virtual and cannot be called during the base
    // constructor. Subclasses call Reload once they are built.
    Send(CKWStr(u"/Backup"));
}

int32_t CCustomTableDialog::Send(const CKWStr& arguments, CKWStr* result) const {
    return SendAsHost(m_command.c_str(), arguments.c_str(), result);
}

// Window rows have no parent, so they, like no selection, give two empty names. The names come
// from item data, not from the shown text, because a caption may replace the name.
std::pair<CKWStr, CKWStr> CCustomTableDialog::SelectedNames() const {
    const QTreeWidgetItem* item = m_items->currentItem();
    if (item == nullptr || item->parent() == nullptr)
        return {};
    return {ToKWStr(item->data(0, kWindowRole).toString()), ToKWStr(item->data(0, kNameRole).toString())};
}

void CCustomTableDialog::Reload() {
    // The selection is read before clear(), which deletes the items.
    const auto [selectedWindow, selectedName] = SelectedNames();
    m_items->clear();
    QTreeWidgetItem* current = nullptr;
    std::vector<std::pair<CKWStr, QTreeWidgetItem*>> windows;
    for (const Row& row : Rows()) {
        QTreeWidgetItem* parent = nullptr;
        // Records join a window row by a case-insensitive name match. The first record seen for a
        // window fixes its row's caption.
        for (const auto& [name, item] : windows)
            if (EqualsNoCase(name.c_str(), row.window.c_str()))
                parent = item;
        if (parent == nullptr) {
            parent = new QTreeWidgetItem(m_items, QStringList{ToQString(row.windowCaption.IsEmpty() ? row.window : row.windowCaption)});
            parent->setExpanded(true);
            windows.emplace_back(row.window, parent);
        }
        QStringList texts{ToQString(row.caption.IsEmpty() ? row.name : row.caption)};
        for (const CKWStr& column : row.columns)
            texts << ToQString(column);
        auto* item = new QTreeWidgetItem(parent, texts);
        item->setData(0, kWindowRole, ToQString(row.window));
        item->setData(0, kNameRole, ToQString(row.name));
        // The old selection is found again by exact names. When nothing matches, no item is made
        // current.
        if (row.window == selectedWindow && row.name == selectedName)
            current = item;
    }
    m_items->expandAll();
    m_items->resizeColumnToContents(0);
    if (current != nullptr)
        m_items->setCurrentItem(current);
    // Called after the selection is restored, so subclasses see the new current item.
    Reloaded();
}

void CCustomTableDialog::SelectWindow(const CKWStr& window) {
    if (window.IsEmpty())
        return;
    // A window row stores no names, so a window is recognised through its first record's data. An
    // empty name, or a window with no records, selects nothing.
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        QTreeWidgetItem* windowRow = m_items->topLevelItem(i);
        QTreeWidgetItem* first = windowRow->childCount() > 0 ? windowRow->child(0) : nullptr;
        if (first != nullptr && EqualsNoCase(ToKWStr(first->data(0, kWindowRole).toString()).c_str(), window.c_str())) {
            m_items->setCurrentItem(first);
            // Scrolling to the window row at the top shows its heading together with its records.
            m_items->scrollToItem(windowRow, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void CCustomTableDialog::ShowMessage(const CKWStr& text) { m_message->setText(ToQString(text)); }

// Without a prompt service, or when the user picks no file, nothing is sent. Only the first file
// chosen is used, passed quoted as one argument. The command's reply is shown as the message, and
// the tree is reloaded because the table may have changed.
void CCustomTableDialog::ImportFile() {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWFileRequest request;
    request.caption = CKWStrDic::Instance().Translate(u"Custom_Import");
    request.filter = m_filter;
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (files.empty())
        return;
    CKWStr result;
    CKWStr arguments(u"/Import,");
    arguments += KWQuoted(files.front().View()).View();
    Send(arguments, &result);
    ShowMessage(result);
    Reload();
}

// Same as ImportFile, with a save request and a default ".txt" extension. The tree is not
// reloaded, because exporting does not change the table.
void CCustomTableDialog::ExportFile() {
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWFileRequest request;
    request.save = true;
    request.caption = CKWStrDic::Instance().Translate(u"Custom_Export");
    request.filter = m_filter;
    request.defaultExtension = u".txt";
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (files.empty())
        return;
    CKWStr result;
    CKWStr arguments(u"/Export,");
    arguments += KWQuoted(files.front().View()).View();
    Send(arguments, &result);
    ShowMessage(result);
}

void CCustomTableDialog::accept() {
    // std::exchange returns the old flag. Only the first accept or reject sends /Adjust or
    // /Recover; any later call returns at once.
    if (std::exchange(m_closed, true))
        return;
    Send(CKWStr(u"/Adjust"));
    QDialog::accept();
}

void CCustomTableDialog::reject() {
    if (std::exchange(m_closed, true))
        return;
    Send(CKWStr(u"/Recover"));
    QDialog::reject();
}
