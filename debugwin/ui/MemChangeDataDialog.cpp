/*
 * Lays out the data change dialog over a CMemChangeData model and redisplays it from the model
 * after each step. Show rereads the address and value, clears the edit's modified flag and selects
 * the text for retyping. The radix box exists only when the model offers a choice. A radix change,
 * Back and OK all go to the model, and Back and OK redisplay only when the model answers true.
 */
#include "MemChangeDataDialog.h"

#include "debugwin/MemChangeData.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CMemChangeDataDialog::CMemChangeDataDialog(CMemChangeData& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_address(new QLabel(this)), m_value(new QLineEdit(this)) {
    setWindowTitle(TranslatedText(u"Data_change"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(m_address);
    form->addRow(TranslatedText(u"MemWin_Value") + u':', m_value);
    if (m_model.RadixChoice()) {
        m_radix = new QComboBox(this);
        for (const char16_t* name : {u"Hexadecimal", u"Signed_decimal", u"Unsigned_decimal", u"Octal"})
            m_radix->addItem(TranslatedText(name));
        // The combo's entries must follow KWMemRadix's order, because the index is converted
        // straight to and from the enum. A radix past the entries shows as the first one,
        // Hexadecimal.
        const int radix = int(m_model.Mode().Radix());
        m_radix->setCurrentIndex(radix < m_radix->count() ? radix : 0);
        connect(m_radix, &QComboBox::currentIndexChanged, this, [this](int index) {
            m_model.SetRadix(KWMemRadix(index));
            Show();
        });
        form->addRow(TranslatedText(u"MemWin_Radix") + u':', m_radix);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, this);
    QPushButton* back = buttons->addButton(TranslatedText(u"MemWin_Back"), QDialogButtonBox::ActionRole);
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_model.Back())
            Show();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CMemChangeDataDialog::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    Show();
}

void CMemChangeDataDialog::Show() {
    m_address->setText(TranslatedText(u"MemWin_Address") + u':' + ToQString(m_model.AddressText()));
    m_value->setText(ToQString(m_model.Value()));
    // Cleared so that Confirm tells the model whether the user edited the value shown for this
    // cell.
    m_value->setModified(false);
    m_value->selectAll();
    m_value->setFocus();
}

// OK writes an edited value and moves on; a failed write was shown and the dialog stays.
void CMemChangeDataDialog::Confirm() {
    if (m_model.Confirm(ToKWStr(m_value->text()), m_value->isModified()))
        Show();
}
