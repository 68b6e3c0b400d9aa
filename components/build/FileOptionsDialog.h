// One file's own options ("CompOpt" with /FileName=), added after the project's when it compiles.
#pragma once

#include "BuildDialog.h"

class CFileOptionsDialog : public CBuildDialog {
public:
    explicit CFileOptionsDialog(CBuildSettingsModel model);

protected:
    bool Store(CKWStr& why) override;

private:
    QLineEdit* m_options;
};
