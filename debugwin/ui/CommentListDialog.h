// The comment list ("Comment_List"): a table of names and comments, and the buttons Add, Delete, Edit,
// CSV output and input, Close. Every button is the model's; the table shows its rows after each.
#pragma once

#include <QDialog>

class CKWCommentListWin;
class QTableWidget;

class CCommentListDialog : public QDialog {
public:
    CCommentListDialog(CKWCommentListWin& model, QWidget* parent);

private:
    void ShowRows();
    // The selected row, or the model's count (no row) when none is.
    std::size_t SelectedRow() const;

    CKWCommentListWin& m_model;
    QTableWidget* m_table;
};
