// The output file settings ("Output_file_settings"): the file (typed or chosen), whether a run's first
// record replaces it, whether every refresh writes (else one record), and what is written.
#pragma once

#include <QDialog>

struct KWWatchOutputSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CWatchOutputDialog : public QDialog {
public:
    CWatchOutputDialog(const KWWatchOutputSettings& settings, QWidget* parent);
    // The settings as the dialog shows them.
    void ReadInto(KWWatchOutputSettings& settings) const;

private:
    void Browse();

    QLineEdit* m_file;
    QCheckBox* m_overWrite;
    QCheckBox* m_continue;
    QComboBox* m_type;
};
