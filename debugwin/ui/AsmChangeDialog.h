// The code and assembly change dialog: the instruction's address, its code bytes or its instruction
// text in an edit field, OK (write when edited, then the next instruction) and Cancel. It stays open
// from instruction to instruction until Cancel or Esc; the rules are the model's.
#pragma once

#include <QDialog>

class CAsmChange;
class QLabel;
class QLineEdit;

class CAsmChangeDialog : public QDialog {
public:
    CAsmChangeDialog(CAsmChange& model, QWidget* parent);

private:
    void Show();
    void Confirm();

    CAsmChange& m_model;
    QLabel* m_address;
    QLineEdit* m_value;
};
