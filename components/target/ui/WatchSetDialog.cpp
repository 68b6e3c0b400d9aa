#include "components/target/ui/WatchSetDialog.h"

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

QString Translated(std::u16string_view name) { return QString::fromStdU16String(CalcMessage(name)); }

} // namespace

CWatchSetDialog::CWatchSetDialog(kwtarget::CWatchSetModel model, CKWSock* sender, int32_t projectId,
                                 QWidget* parent)
    : QDialog(parent), m_model(std::move(model)), m_sender(sender), m_projectId(projectId) {
    setObjectName(QStringLiteral("WatchSetDialog"));
    setWindowTitle(Translated(m_model.TitleName()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (const KWDialogField& field : m_model.Fields()) {
        QWidget* input = nullptr;
        if (field.kind == KWDialogField::Kind::Choice) {
            auto* choice = new QComboBox(this);
            for (const std::u16string& name : field.choiceNames)
                choice->addItem(Translated(name));
            choice->setCurrentIndex(field.choice);
            input = choice;
        } else {
            auto* line = new QLineEdit(QString::fromStdU16String(field.text), this);
            line->setMinimumWidth(line->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
            input = line;
        }
        input->setObjectName(QString::fromStdString(field.name));
        m_inputs.push_back(input);
        form->addRow(Translated(field.captionName), input);
    }
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00000"));
    m_message->hide();
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Confirm(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CWatchSetDialog::Confirm() {
    std::vector<KWDialogField>& fields = m_model.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (auto* choice = qobject_cast<QComboBox*>(m_inputs[i]))
            fields[i].choice = choice->currentIndex();
        else
            fields[i].text = static_cast<QLineEdit*>(m_inputs[i])->text().toStdU16String();
    }
    std::u16string answer;
    if (!m_model.Accept(m_sender, m_projectId, answer)) {
        m_message->setText(QString::fromStdU16String(answer));
        m_message->show();
        return false;
    }
    m_answer = std::move(answer);
    accept();
    return true;
}

int32_t ShowWatchSetDialog(CKWSock* sender, int32_t key, const kwtarget::KWKeptItem& start, CKWStr& result,
                           int32_t projectId) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !KWMainWindowInSight()) {
        result = CKWStr(CalcMessage(u"MemOps_No_Dialog"));
        return kKWRefused;
    }
    auto* dialog = new CWatchSetDialog(kwtarget::CWatchSetModel(key, start), sender, projectId,
                                       QApplication::activeWindow());
    const std::optional<std::u16string> answer =
        ExecGuarded(dialog, [](CWatchSetDialog& shown, int code) {
            return code == QDialog::Accepted ? std::optional(shown.Answer()) : std::nullopt;
        }).value_or(std::nullopt);
    if (!answer) {
        result = CKWStr(CalcMessage(u"MemOps_Dialog_Cancelled"));
        return kKWRefused;
    }
    result = CKWStr(*answer);
    return kKWDone;
}
