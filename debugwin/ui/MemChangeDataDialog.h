// The data change dialog: the cell's address, its value in an edit field, the radix (not for floats
// and ASCII), Back, OK (write when edited, then the next cell) and Close. The rules are the model's.
#pragma once

#include <QDialog>

class CMemChangeData;
class QComboBox;
class QLabel;
class QLineEdit;

class CMemChangeDataDialog : public QDialog {
public:
    CMemChangeDataDialog(CMemChangeData& model, QWidget* parent);

private:
    void Show();
    void Confirm();

    CMemChangeData& m_model;
    QLabel* m_address;
    QLineEdit* m_value;
    QComboBox* m_radix = nullptr;
};
