/*
 * Builds and runs the form for any CFieldsDialog. Lay makes one input per field through the
 * virtual FieldRow, and Input records each input in field order. Confirm copies the inputs back
 * into the model's fields before asking Accept. ShowFieldsDialog builds the dialog over the active
 * window only when a QApplication exists and the main window is in sight, and turns the outcome
 * into a return code and text.
 */
#include "components/target/ui/FieldsDialog.h"

#include "components/target/expressions/CalcMessage.h"

#include "core/KWReturnCodes.h"
#include "mainwnd/ui/GuardedDialog.h"
#include "services/KWMainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using kwcalc::CalcMessage;
using kwtarget::KWDialogField;

namespace {

// Titles, captions and choice names are message names looked up through CalcMessage, not display
// text.
QString Translated(std::u16string_view name) { return QString::fromStdU16String(CalcMessage(name)); }

} // namespace

void CFieldsDialog::Lay(std::u16string_view titleName, std::vector<KWDialogField>& fields) {
    // Only a pointer is kept: Confirm writes into the model's own vector, so that vector must stay
    // valid while the dialog is open.
    m_fields = &fields;
    setWindowTitle(Translated(titleName));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    // Each FieldRow shown calls Input exactly once, so m_inputs gets one entry per field, and
    // Confirm pairs them by index.
    for (KWDialogField& field : fields)
        form->addRow(Translated(field.captionName), FieldRow(field));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    // Hidden until Confirm has a refusal to show.
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // OK goes through Confirm rather than straight to accept, so a refused answer keeps the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QWidget* CFieldsDialog::Input(const KWDialogField& field, int widthChars) {
    QWidget* input = nullptr;
    if (field.kind == KWDialogField::Kind::Choice) {
        auto* choice = new QComboBox(this);
        for (const std::u16string& name : field.choiceNames)
            choice->addItem(Translated(name));
        choice->setCurrentIndex(field.choice);
        input = choice;
    } else {
        auto* line = new QLineEdit(QString::fromStdU16String(field.text), this);
        // Width is a multiple of the '0' glyph: widthChars 30 leaves room for about thirty digits.
        line->setMinimumWidth(line->fontMetrics().horizontalAdvance(QLatin1Char('0')) * widthChars);
        input = line;
    }
    input->setObjectName(QString::fromStdString(field.name));
    m_inputs.push_back(input);
    return input;
}

bool CFieldsDialog::Confirm() {
    std::vector<KWDialogField>& fields = *m_fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Combo boxes give back their index; every other input was made as a QLineEdit, so the
        // cast holds.
        if (auto* choice = qobject_cast<QComboBox*>(m_inputs[i]))
            fields[i].choice = choice->currentIndex();
        else
            fields[i].text = static_cast<QLineEdit*>(m_inputs[i])->text().toStdU16String();
    }
    std::u16string answer;
    // The fields are written before Accept, so the model checks the current text; on refusal they
    // keep the edited values.
    if (!Accept(answer)) {
        m_message->setText(QString::fromStdU16String(answer));
        m_message->show();
        return false;
    }
    m_answer = std::move(answer);
    accept();
    return true;
}

int32_t ShowFieldsDialog(const std::function<CFieldsDialog*(QWidget* parent)>& make, CKWStr& result) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !KWMainWindowInSight()) {
        result = CKWStr(CalcMessage(u"MemOps_No_Dialog"));
        return kKWRefused;
    }
    const std::optional<std::u16string> answer =
        ExecGuarded(make(QApplication::activeWindow()), [](CFieldsDialog& shown, int code) {
            return code == QDialog::Accepted ? std::optional(shown.Answer()) : std::nullopt;
        }).value_or(std::nullopt);
    if (!answer) {
        result = CKWStr(CalcMessage(u"MemOps_Dialog_Cancelled"));
        return kKWRefused;
    }
    result = CKWStr(*answer);
    return kKWDone;
}
