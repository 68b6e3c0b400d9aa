// The comment dialog ("Comment_setting"): the symbol or address (fixed when a node's comment is edited)
// and its comment. OK hands both to the model, which says whether the dialog closes.
#pragma once

#include <QDialog>

class CCommentSetting;
class QLineEdit;

class CCommentSetDlg : public QDialog {
public:
    CCommentSetDlg(CCommentSetting& model, QWidget* parent);

private:
    void Confirm();

    CCommentSetting& m_model;
    QLineEdit* m_name;
    QLineEdit* m_comment;
};
