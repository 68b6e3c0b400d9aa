/*
 * Shows a CWatchSetModel in a CFieldsDialog: the constructor moves the model in before Lay points
 * at its fields, and ShowWatchSetDialog builds the model from key and start inside the factory
 * that ShowFieldsDialog calls.
 */
#include "components/target/ui/WatchSetDialog.h"

CWatchSetDialog::CWatchSetDialog(kwtarget::CWatchSetModel model, CKWSock* sender, int32_t projectId,
                                 QWidget* parent)
    : CFieldsDialog(parent), m_model(std::move(model)), m_sender(sender), m_projectId(projectId) {
    setObjectName(QStringLiteral("WatchSetDialog"));
    Lay(m_model.TitleName(), m_model.Fields());
}

int32_t ShowWatchSetDialog(CKWSock* sender, int32_t key, const kwtarget::KWKeptItem& start, CKWStr& result,
                           int32_t projectId) {
    return ShowFieldsDialog(
        [&](QWidget* parent) {
            return new CWatchSetDialog(kwtarget::CWatchSetModel(key, start), sender, projectId, parent);
        },
        result);
}
