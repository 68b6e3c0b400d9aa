/*
 * Builds the flag dialog from the model: one check box per model item, named by the item's letter,
 * an optional grey note on kept flags, and OK and Cancel. The boxes are stored in model order, so
 * accept can hand box i back to the model as item i.
 */
#include "ChangeFlagsDlg.h"

#include "debugwin/ChangeFlagsModel.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CKWChangeFlagsDlg::CKWChangeFlagsDlg(CChangeFlagsModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setWindowTitle(ToQString(CChangeFlagsModel::Caption()));
    setObjectName(QStringLiteral("ChangeFlagsDialog"));
    auto* layout = new QVBoxLayout(this);
    for (const CChangeFlagsModel::Item& item : model.Items()) {
        auto* box = new QCheckBox(ToQString(item.caption));
        // The object name is the flag letter alone, so a box can be found by its letter.
        box->setObjectName(QString(QChar(item.letter)));
        box->setChecked(item.ticked);
        layout->addWidget(box);
        m_boxes.push_back(box);
    }
    // The note appears only when the model has kept text, and it reads as the translated prefix, a
    // space, then that text.
    if (const CKWStr kept = model.KeptText(); !kept.IsEmpty()) {
        CKWStr note = CKWStrDic::Instance().Translate(u"RegWinView_Flags_Kept");
        note += u" ";
        note += kept.View();
        auto* label = new QLabel(ToQString(note));
        label->setObjectName(QStringLiteral("kept"));
        label->setWordWrap(true);
        label->setEnabled(false); // a remark, drawn grey
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(ToQString(CKWStrDic::Instance().Translate(u"OK")), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("ok"));
    buttons->addButton(ToQString(CKWStrDic::Instance().Translate(u"Cancel")), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The ticks are handed back by index before the dialog closes; Cancel goes straight to reject, so
// the model hears nothing then.
void CKWChangeFlagsDlg::accept() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_model.SetTicked(i, m_boxes[i]->isChecked());
    QDialog::accept();
}
