// The status flag dialog of the register window: one check box per flag of the model, ticked as the
// target has it; OK hands the ticks back to the model, which writes them. A note names the set flags
// that have no box and stay as they are.
#pragma once

#include <QDialog>

#include <vector>

class CChangeFlagsModel;
class QCheckBox;

class CKWChangeFlagsDlg : public QDialog {
public:
    CKWChangeFlagsDlg(CChangeFlagsModel& model, QWidget* parent = nullptr);

    const std::vector<QCheckBox*>& Boxes() const { return m_boxes; }
    void accept() override;

private:
    CChangeFlagsModel& m_model;
    std::vector<QCheckBox*> m_boxes;
};
