// The memory dialogs of the target component on screen: the fields of a CMemoryDialogModel in a form,
// a line for the refusal of OK, OK and Cancel. OK hands the fields to the model, which checks and sends
// them; the dialog closes when the model's line was done and shows its refusal otherwise.
#pragma once

#include "components/target/memory/MemoryDialogModel.h"
#include "components/target/ui/FieldsDialog.h"

#include "core/KWStr.h"

#include <cstdint>
#include <string_view>

class CKWSock;
class QWidget;

class CMemoryDialog : public CFieldsDialog {
public:
    CMemoryDialog(kwtarget::CMemoryDialogModel model, CKWSock* sender, QWidget* parent = nullptr);

protected:
    // A file's line comes with a button that asks for the file.
    QWidget* FieldRow(kwtarget::KWDialogField& field) override;
    bool Accept(std::u16string& answer) override { return m_model.Accept(m_sender, answer); }

private:
    void ChooseFile(QWidget* line);

    kwtarget::CMemoryDialogModel m_model;
    CKWSock* m_sender;
};

// The request's dialog, modal: 0 with the dialog's answer in result once OK was done, -10 with a
// translated reason when cancelled or when no dialog can be shown (no window system, or the studio out
// of sight).
int32_t ShowMemoryDialog(CKWSock* sender, kwtarget::KWMemoryDialogKind kind, std::u16string_view arguments, CKWStr& result);
