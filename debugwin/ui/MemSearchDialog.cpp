/*
 * Builds the memory search form, prefilled from the search window's last request and its history.
 * On Find, it collects every field into a new KWMemSearchRequest for the model to check. The
 * dialog is accepted only when the model takes the request, so a refused request keeps the dialog
 * open with the user's input intact.
 */
#include "MemSearchDialog.h"

#include "debugwin/MemSearch.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMemSearchDialog::CMemSearchDialog(CMemSearchWin& search, const CMemDisplayMode& mode, QWidget* parent)
    : QDialog(parent), m_search(search), m_mode(mode), m_data(new QComboBox(this)),
      m_size(new QComboBox(this)), m_mask(new QLineEdit(this)), m_start(new QLineEdit(this)),
      m_end(new QLineEdit(this)), m_backward(new QCheckBox(this)) {
    setWindowTitle(TranslatedText(u"Memory_Find"));
    const KWMemSearchRequest& last = search.Request();
    m_data->setEditable(true);
    for (const CKWStr& old : search.History())
        m_data->addItem(ToQString(old));
    // Set after the history is added, so the last request's data shows even when it is not one of
    // the history entries; the editable box allows this.
    m_data->setCurrentText(ToQString(last.data));
    for (const char* size : {"1", "2", "4"})
        m_size->addItem(QString::fromLatin1(size));
    // A stored size other than 1, 2 or 4 matches no entry, and the box keeps its first item.
    m_size->setCurrentText(QString::number(last.size));
    m_mask->setText(ToQString(last.mask));
    // The placeholder is only a hint; an empty mask reaches the model as empty text.
    m_mask->setPlaceholderText(QStringLiteral("FF"));
    m_start->setText(ToQString(last.start));
    m_end->setText(ToQString(last.end));
    m_backward->setText(TranslatedText(u"Find_backward"));
    m_backward->setChecked(last.backward);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(TranslatedText(u"Search_string") + u':', m_data);
    layout->addLayout(form);
    auto* options = new QGroupBox(TranslatedText(u"Search_Option"), this);
    auto* optionForm = new QFormLayout(options);
    optionForm->addRow(TranslatedText(u"Search_Size") + u':', m_size);
    optionForm->addRow(TranslatedText(u"MemWin_Mask") + u':', m_mask);
    optionForm->addRow(m_backward);
    layout->addWidget(options);
    auto* range = new QGroupBox(TranslatedText(u"SearchRange"), this);
    auto* rangeForm = new QFormLayout(range);
    rangeForm->addRow(TranslatedText(u"MemWin_Start") + u':', m_start);
    rangeForm->addRow(TranslatedText(u"MemWin_End") + u':', m_end);
    layout->addWidget(range);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* find = buttons->addButton(TranslatedText(u"MemWin_Find"), QDialogButtonBox::AcceptRole);
    find->setDefault(true);
    // The Find button has AcceptRole, so a click emits accepted, which runs Find instead of
    // closing the dialog directly.
    connect(buttons, &QDialogButtonBox::accepted, this, &CMemSearchDialog::Find);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CMemSearchDialog::Find() {
    KWMemSearchRequest request;
    request.data = ToKWStr(m_data->currentText());
    // toInt gives 0 for text it cannot parse, though the non-editable box offers only 1, 2 and 4.
    request.size = m_size->currentText().toInt();
    request.mask = ToKWStr(m_mask->text());
    request.start = ToKWStr(m_start->text());
    request.end = ToKWStr(m_end->text());
    request.backward = m_backward->isChecked();
    if (m_search.Accept(request, m_mode))
        accept(); // otherwise the model said what is wrong and the dialog stays
}
