#include "components/target/ui/MemoryDialog.h"

#include "components/target/expressions/CalcMessage.h"

#include "core/KWReturnCodes.h"
#include "mainwnd/ui/GuardedDialog.h"
#include "services/KWMainWindow.h"
#include "services/KWPrompt.h"
#include "services/KWStrDic.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kwcalc::CalcMessage;
using kwtarget::KWDialogField;

namespace {

QString Translated(std::u16string_view name) { return QString::fromStdU16String(CalcMessage(name)); }

} // namespace

CMemoryDialog::CMemoryDialog(kwtarget::CMemoryDialogModel model, CKWSock* sender, QWidget* parent)
    : QDialog(parent), m_model(std::move(model)), m_sender(sender) {
    setObjectName(QStringLiteral("MemoryDialog"));
    setWindowTitle(Translated(m_model.TitleName()));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    for (KWDialogField& field : m_model.Fields()) {
        form->addRow(Translated(field.captionName), AddField(field));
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

QWidget* CMemoryDialog::AddField(KWDialogField& field) {
    if (field.kind == KWDialogField::Kind::Choice) {
        auto* choice = new QComboBox(this);
        for (const std::u16string& name : field.choiceNames)
            choice->addItem(Translated(name));
        choice->setCurrentIndex(field.choice);
        choice->setObjectName(QString::fromStdString(field.name));
        m_inputs.push_back(choice);
        return choice;
    }
    auto* line = new QLineEdit(QString::fromStdU16String(field.text), this);
    line->setObjectName(QString::fromStdString(field.name));
    line->setMinimumWidth(line->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (field.kind == KWDialogField::Kind::File ? 40 : 20));
    m_inputs.push_back(line);
    if (field.kind == KWDialogField::Kind::Text)
        return line;
    // A file: its name, and a button that asks for it.
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(line);
    auto* browse = new QPushButton(QStringLiteral("..."), row);
    browse->setObjectName(QString::fromStdString(field.name + "-browse"));
    rowLayout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, [this, line] { ChooseFile(line); });
    return row;
}

void CMemoryDialog::ChooseFile(QWidget* input) {
    auto* line = static_cast<QLineEdit*>(input);
    IKWPrompt* prompt = KWPrompt();
    if (prompt == nullptr)
        return;
    KWFileRequest request;
    request.save = m_model.Kind() == kwtarget::KWMemoryDialogKind::Save;
    request.caption = CKWStr(CalcMessage(u"MemOps_File"));
    request.defaultFile = CKWStr(line->text().toStdU16String());
    request.filter = CKWStr(CalcMessage(u"MemOps_File_Filter"));
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    if (!files.empty())
        line->setText(QString::fromStdU16String(std::u16string(files.front().View())));
}

bool CMemoryDialog::Confirm() {
    std::vector<KWDialogField>& fields = m_model.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (auto* choice = qobject_cast<QComboBox*>(m_inputs[i]))
            fields[i].choice = choice->currentIndex();
        else
            fields[i].text = static_cast<QLineEdit*>(m_inputs[i])->text().toStdU16String();
    }
    std::u16string answer;
    if (!m_model.Accept(m_sender, answer)) {
        m_message->setText(QString::fromStdU16String(answer));
        m_message->show();
        return false;
    }
    m_answer = std::move(answer);
    accept();
    return true;
}

int32_t ShowMemoryDialog(CKWSock* sender, kwtarget::KWMemoryDialogKind kind, std::u16string_view arguments, CKWStr& result) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || !KWMainWindowInSight()) {
        result = CKWStr(CalcMessage(u"MemOps_No_Dialog"));
        return kKWRefused;
    }
    auto* dialog = new CMemoryDialog(kwtarget::CMemoryDialogModel(kind, arguments), sender, QApplication::activeWindow());
    const std::optional<std::u16string> answer =
        ExecGuarded(dialog, [](CMemoryDialog& shown, int code) { return code == QDialog::Accepted ? std::optional(shown.Answer()) : std::nullopt; })
            .value_or(std::nullopt);
    if (!answer) {
        result = CKWStr(CalcMessage(u"MemOps_Dialog_Cancelled"));
        return kKWRefused;
    }
    result = CKWStr(*answer);
    return kKWDone;
}
