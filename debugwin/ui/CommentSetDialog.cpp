/*
 * Edits a name and a comment, both taken from the model at the start. The name field is read-only
 * when the model fixes the name, and focus goes to the first field that can be edited. OK hands
 * both texts to the model, and the dialog closes only when the model accepts them; otherwise it
 * stays open for correction.
 */
#include "CommentSetDialog.h"

#include "debugwin/watch/WatchComments.h"
#include "services/KWQtText.h"
#include "services/KWTranslatedText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CCommentSetDlg::CCommentSetDlg(CCommentSetting& model, QWidget* parent)
    : QDialog(parent), m_model(model), m_name(new QLineEdit(ToQString(model.Name()), this)),
      m_comment(new QLineEdit(ToQString(model.Comment()), this)) {
    setWindowTitle(TranslatedText(u"Comment_setting"));
    m_name->setReadOnly(model.NameFixed());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(TranslatedText(u"Symbol_Address") + u':', m_name);
    form->addRow(TranslatedText(u"Comment_setting") + u':', m_comment);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCommentSetDlg::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    (model.NameFixed() ? m_comment : m_name)->setFocus();
    // The width is 360 and the height is what the layout asks for.
    resize(360, sizeHint().height());
}

void CCommentSetDlg::Confirm() {
    if (m_model.Confirm(ToKWStr(m_name->text()), ToKWStr(m_comment->text())))
        accept();
}
