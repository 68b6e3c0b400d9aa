// A dialog of the target component over the fields of a display-free model (KWDialogField): each field a
// line or a choice in a form, a line for the refusal of OK, OK and Cancel. OK reads the inputs back into
// the fields and hands them to the dialog's Accept, which checks and sends them; the dialog closes when
// Accept took them and shows its refusal otherwise.
#pragma once

#include "components/target/memory/MemoryDialogModel.h"

#include "core/KWStr.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QWidget;

class CFieldsDialog : public QDialog {
public:
    // The model's answer once OK was done.
    const std::u16string& Answer() const { return m_answer; }
    // OK as the button does it; false when the dialog stays open with the refusal shown.
    bool Confirm();

protected:
    explicit CFieldsDialog(QWidget* parent) : QDialog(parent) {}
    // Lays out the fields under the translated title, then the refusal line and the buttons. The fields
    // stay the model's: OK writes into them.
    void Lay(std::u16string_view titleName, std::vector<kwtarget::KWDialogField>& fields);
    // What a field's form row shows: its input (Input), which a dialog may set in a row of its own.
    virtual QWidget* FieldRow(kwtarget::KWDialogField& field) { return Input(field, 30); }
    // The field's combo box or line (widthChars characters wide), which the inputs read at OK gain.
    QWidget* Input(const kwtarget::KWDialogField& field, int widthChars);
    // The model takes the fields: true with its answer, false with its refusal.
    virtual bool Accept(std::u16string& answer) = 0;

private:
    std::vector<kwtarget::KWDialogField>* m_fields = nullptr;
    std::vector<QWidget*> m_inputs; // one per field, in its order
    QLabel* m_message = nullptr;
    std::u16string m_answer;
};

// The dialog make builds (over the active window), modal: 0 with its answer in result once OK was done,
// -10 with a translated reason when cancelled or when no dialog can be shown (no window system, or the
// studio out of sight).
int32_t ShowFieldsDialog(const std::function<CFieldsDialog*(QWidget* parent)>& make, CKWStr& result);
