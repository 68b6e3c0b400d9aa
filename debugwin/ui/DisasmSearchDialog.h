// CDisasmSearchWin's dialog: the text (with the texts searched before), the range, match case and
// the direction. Find Next hands the request to the model, which says what is wrong or takes it.
#pragma once

#include <QDialog>

class CDisasmSearchWin;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CDisasmSearchDialog : public QDialog {
public:
    CDisasmSearchDialog(CDisasmSearchWin& search, QWidget* parent);

private:
    void Find();

    CDisasmSearchWin& m_search;
    QComboBox* m_text;
    QLineEdit* m_range;
    QCheckBox* m_matchCase;
    QCheckBox* m_up;
};
