// The shortcut customisation dialog: the windows and their commands with their current shortcuts, a
// key field whose combination is written in the shortcut texts' form, Assign and Remove, the shortcut
// type, and what every customisation dialog has (CCustomTableDialog). A refused change names the
// command that holds the key.
#pragma once

#include "CustomTableDialog.h"

class QComboBox;
class QKeySequenceEdit;

class CShortcutDialog : public CCustomTableDialog {
public:
    explicit CShortcutDialog(QWidget* parent = nullptr);

    QKeySequenceEdit* KeyField() const { return m_key; }
    QComboBox* TypeChoice() const { return m_type; }
    // Assigns the key field's combination to the selected command; false when refused.
    bool Assign();
    bool Remove();

protected:
    std::vector<Row> Rows() const override;
    void Reloaded() override;

private:
    bool Change(const CKWStr& shortcut);
    void FillTypes();

    QKeySequenceEdit* m_key = nullptr;
    QComboBox* m_type = nullptr;
};
