#include "AsmChangeDialog.h"

#include "debugwin/disasm/AsmChange.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

CAsmChangeDialog::CAsmChangeDialog(CAsmChange& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_address(new QLabel(this)), m_value(new QLineEdit(this)) {
    setWindowTitle(ToQString(model.Caption()));
    const bool code = model.GetKind() == CAsmChange::Kind::Code;
    m_value->setMinimumWidth(fontMetrics().averageCharWidth() * (code ? 24 : 40));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(m_address);
    form->addRow(TranslatedText(code ? u"AsmDlg_Code" : u"AsmDlg_Instruction") + u':', m_value);
    layout->addLayout(form);
    // The buttons in the studio's language, not Qt's.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(TranslatedText(u"OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("ok"));
    buttons->addButton(TranslatedText(u"Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAsmChangeDialog::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Show();
}

void CAsmChangeDialog::Show() {
    m_address->setText(ToQString(m_model.Label()));
    m_value->setText(ToQString(m_model.Offered()));
    m_value->selectAll();
    m_value->setFocus();
}

// OK hands the field to the model, which writes an edited value and moves on. A refused value was
// shown and stays in the field to be mended; otherwise the field shows where the model is now.
void CAsmChangeDialog::Confirm() {
    const int writes = m_model.Writes();
    const uint32_t address = m_model.Address();
    if (m_model.Confirm(ToKWStr(m_value->text())) || m_model.Writes() != writes || m_model.Address() != address)
        Show();
}
