// CMemSearchWin's dialog: the data (with its history), the size, the mask, the range and the
// direction. Find hands the request to the model, which says what is wrong or takes it.
#pragma once

#include <QDialog>

class CMemDisplayMode;
class CMemSearchWin;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CMemSearchDialog : public QDialog {
public:
    CMemSearchDialog(CMemSearchWin& search, const CMemDisplayMode& mode, QWidget* parent);

private:
    void Find();

    CMemSearchWin& m_search;
    const CMemDisplayMode& m_mode;
    QComboBox* m_data;
    QComboBox* m_size;
    QLineEdit* m_mask;
    QLineEdit* m_start;
    QLineEdit* m_end;
    QCheckBox* m_backward;
};
