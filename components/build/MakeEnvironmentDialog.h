// The make environment ("EnvirSet"): the current makefile's name and folder, the program's name, the
// libraries linked, and the tool chain's version and folder (shown only).
#pragma once

#include "BuildDialog.h"

namespace kwbuild {
class CToolchainVersion;
}

class CMakeEnvironmentDialog : public CBuildDialog {
public:
    CMakeEnvironmentDialog(CBuildSettingsModel model, kwbuild::CToolchainVersion& toolchain);

protected:
    bool Store(CKWStr& why) override;

private:
    QLineEdit* m_makefileName;
    QLineEdit* m_makefileFolder;
    QLineEdit* m_programName;
    QPlainTextEdit* m_libraries;
};
