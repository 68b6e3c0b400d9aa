/*
 * Puts a CMemoryDialogModel on screen. The constructor moves the model in and lays out its fields,
 * FieldRow gives file fields extra width and a browse button, and Accept goes to the model
 * together with the sender. ChooseFile asks the studio's prompt for a file, to save or to open
 * depending on the model's kind, and writes the first choice into the line.
 */
#include "components/target/ui/MemoryDialog.h"

#include "components/target/expressions/CalcMessage.h"

#include "services/KWPrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using kwcalc::CalcMessage;
using kwtarget::KWDialogField;

CMemoryDialog::CMemoryDialog(kwtarget::CMemoryDialogModel model, CKWSock* sender, QWidget* parent)
    : CFieldsDialog(parent), m_model(std::move(model)), m_sender(sender) {
    setObjectName(QStringLiteral("MemoryDialog"));
    // Lay keeps a pointer to m_model's fields, so the model must already have been moved into the
    // member, which the initializer list does first.
    Lay(m_model.TitleName(), m_model.Fields());
}

QWidget* CMemoryDialog::FieldRow(KWDialogField& field) {
    // File names get 40 characters of width and other fields 20.
    QWidget* input = Input(field, field.kind == KWDialogField::Kind::File ? 40 : 20);
    if (field.kind != KWDialogField::Kind::File)
        return input;
    // A file: its name, and a button that asks for it.
    auto* row = new QWidget(this);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(input);
    auto* browse = new QPushButton(QStringLiteral("..."), row);
    browse->setObjectName(QString::fromStdString(field.name + "-browse"));
    rowLayout->addWidget(browse);
    // A file field is never a Choice, so input is the QLineEdit that Input made, which ChooseFile
    // relies on.
    connect(browse, &QPushButton::clicked, this, [this, input] { ChooseFile(input); });
    return row;
}

void CMemoryDialog::ChooseFile(QWidget* input) {
    auto* line = static_cast<QLineEdit*>(input);
    IKWPrompt* prompt = KWPrompt();
    // Without a prompt service the button does nothing.
    if (prompt == nullptr)
        return;
    KWFileRequest request;
    request.save = m_model.Kind() == kwtarget::KWMemoryDialogKind::Save;
    request.caption = CKWStr(CalcMessage(u"MemOps_File"));
    request.defaultFile = CKWStr(line->text().toStdU16String());
    request.filter = CKWStr(CalcMessage(u"MemOps_File_Filter"));
    const std::vector<CKWStr> files = prompt->AskFiles(request);
    // A cancelled prompt gives no files and leaves the line as it was; of several files only the
    // first is kept.
    if (!files.empty())
        line->setText(QString::fromStdU16String(std::u16string(files.front().View())));
}

int32_t ShowMemoryDialog(CKWSock* sender, kwtarget::KWMemoryDialogKind kind, std::u16string_view arguments, CKWStr& result) {
    return ShowFieldsDialog(
        [&](QWidget* parent) { return new CMemoryDialog(kwtarget::CMemoryDialogModel(kind, arguments), sender, parent); }, result);
}
