/*
 * Asks for the first and last index of a range in two text fields prefilled from the range shown.
 * Typed returns the raw text, and any checking is left to the caller.
 */
#include "WatchRangeDialog.h"

#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CWatchRangeDialog::CWatchRangeDialog(const KWTypedRange& shown, QWidget* parent)
    : QDialog(parent), m_first(new QLineEdit(ToQString(shown.first), this)),
      m_last(new QLineEdit(ToQString(shown.last), this)) {
    setWindowTitle(TranslatedText(u"Stack_Pop_Range"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TranslatedText(u"Input_display_range"), this));
    auto* form = new QFormLayout;
    form->addRow(TranslatedText(u"WatchActs_Range_First"), m_first);
    form->addRow(TranslatedText(u"WatchActs_Range_Last"), m_last);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Focus and selection start in the first field, so typing replaces the first index shown.
    m_first->selectAll();
    m_first->setFocus();
}

// Reads the widgets, so it must be called while the dialog exists; the runner calls it from the
// accepted handler.
KWTypedRange CWatchRangeDialog::Typed() const { return {ToKWStr(m_first->text()), ToKWStr(m_last->text())}; }
