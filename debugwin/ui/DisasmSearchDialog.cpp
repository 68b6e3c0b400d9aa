/*
 * Edits a disassembler search: the editable combo lists the model's earlier texts, and every field
 * starts from the model's last request. Find Next builds a new request from the fields and hands
 * it to Accept; only an accepted request closes the dialog as Accepted, which the search runner
 * reports as true. Cancel rejects without touching the model.
 */
#include "DisasmSearchDialog.h"

#include "debugwin/disasm/DisasmSearch.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDisasmSearchDialog::CDisasmSearchDialog(CDisasmSearchWin& search, QWidget* parent)
    : QDialog(parent), m_search(search), m_text(new QComboBox(this)), m_range(new QLineEdit(this)),
      m_matchCase(new QCheckBox(TranslatedText(u"Search_Match_Case"), this)),
      m_up(new QCheckBox(TranslatedText(u"Find_backward"), this)) {
    setWindowTitle(TranslatedText(u"Disassembler_Find"));
    const CDisasmSearchWin::Request& last = search.Last();
    m_text->setEditable(true);
    m_text->setToolTip(TranslatedText(u"SearchHistory"));
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 32);
    // The earlier texts are added in the model's order; setCurrentText after that puts the last
    // text in the edit line even when it is not among them.
    for (const CKWStr& old : search.History())
        m_text->addItem(ToQString(old));
    m_text->setCurrentText(ToQString(last.text));
    m_range->setText(ToQString(last.range));
    // An empty range shows the placeholder, while the field's text, and so the request's range,
    // stays empty.
    m_range->setPlaceholderText(TranslatedText(u"AsmDlg_Whole_Code"));
    m_matchCase->setChecked(last.matchCase);
    m_up->setChecked(last.up);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(TranslatedText(u"Search_string") + u':', m_text);
    layout->addLayout(form);
    auto* range = new QGroupBox(TranslatedText(u"SearchRange"), this);
    auto* rangeForm = new QFormLayout(range);
    rangeForm->addRow(TranslatedText(u"AsmDlg_Start_End") + u':', m_range);
    layout->addWidget(range);
    auto* options = new QGroupBox(TranslatedText(u"Search_Option"), this);
    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(m_matchCase);
    optionLayout->addWidget(m_up);
    layout->addWidget(options);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(TranslatedText(u"Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    QPushButton* find = buttons->addButton(TranslatedText(u"Search_SearchNext"), QDialogButtonBox::AcceptRole);
    // As the default button, Find Next is what Enter triggers in the dialog.
    find->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDisasmSearchDialog::Find);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDisasmSearchDialog::Find() {
    // Every field is read again on each press, so a refused request can be changed and sent again.
    CDisasmSearchWin::Request request;
    request.text = ToKWStr(m_text->currentText());
    request.range = ToKWStr(m_range->text());
    request.matchCase = m_matchCase->isChecked();
    request.up = m_up->isChecked();
    if (m_search.Accept(request))
        accept(); // otherwise the model said what is wrong and the dialog stays
}
