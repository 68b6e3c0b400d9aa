// The watch item dialog of the target component on screen: the fields of a CWatchSetModel in a form, a
// line for the refusal of OK, OK and Cancel. OK hands the fields to the model, which checks and sends
// them; the dialog closes when the item was added or changed and shows the refusal otherwise.
#pragma once

#include "components/target/ui/FieldsDialog.h"
#include "components/target/watch/WatchSetModel.h"

#include "core/KWStr.h"

#include <cstdint>

class CKWSock;
class QWidget;

class CWatchSetDialog : public CFieldsDialog {
public:
    CWatchSetDialog(kwtarget::CWatchSetModel model, CKWSock* sender, int32_t projectId,
                    QWidget* parent = nullptr);

    kwtarget::CWatchSetModel& Model() { return m_model; }

protected:
    bool Accept(std::u16string& answer) override { return m_model.Accept(m_sender, m_projectId, answer); }

private:
    kwtarget::CWatchSetModel m_model;
    CKWSock* m_sender;
    int32_t m_projectId;
};
// The dialog on key's item (0: a new one) starting from start, modal: 0 with the item's index in
// result once OK was done, -10 with a translated reason when cancelled or when no dialog can be shown
// (no window system, or the studio out of sight).
int32_t ShowWatchSetDialog(CKWSock* sender, int32_t key, const kwtarget::KWKeptItem& start, CKWStr& result,
                           int32_t projectId);
