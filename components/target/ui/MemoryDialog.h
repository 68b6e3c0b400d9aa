// The memory dialogs of the target component on screen: the fields of a CMemoryDialogModel in a form,
// a line for the refusal of OK, OK and Cancel. OK hands the fields to the model, which checks and sends
// them; the dialog closes when the model's line was done and shows its refusal otherwise.
#pragma once

#include "components/target/memory/MemoryDialogModel.h"

#include "core/KWStr.h"

#include <QDialog>

#include <cstdint>
#include <string_view>
#include <vector>

class CKWSock;
class QLabel;
class QWidget;

class CMemoryDialog : public QDialog {
public:
    CMemoryDialog(kwtarget::CMemoryDialogModel model, CKWSock* sender, QWidget* parent = nullptr);

    // The model's answer once OK was done.
    const std::u16string& Answer() const { return m_answer; }
    // OK as the button does it; false when the dialog stays open with the refusal shown.
    bool Confirm();

private:
    // The field's input, which m_inputs gains, in what its form row shows.
    QWidget* AddField(kwtarget::KWDialogField& field);
    void ChooseFile(QWidget* line);

    kwtarget::CMemoryDialogModel m_model;
    CKWSock* m_sender;
    std::vector<QWidget*> m_inputs; // one per field of the model, in its order
    QLabel* m_message;
    std::u16string m_answer;
};

// The request's dialog, modal: 0 with the dialog's answer in result once OK was done, -10 with a
// translated reason when cancelled or when no dialog can be shown (no window system, or the studio out
// of sight).
int32_t ShowMemoryDialog(CKWSock* sender, kwtarget::KWMemoryDialogKind kind, std::u16string_view arguments, CKWStr& result);
