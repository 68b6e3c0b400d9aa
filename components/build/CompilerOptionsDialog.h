// The project's compiler and linker settings ("CompOpt"): optimisation, defines, include folders,
// compiler options and linker options.
#pragma once

#include "BuildDialog.h"

class QComboBox;

class CCompilerOptionsDialog : public CBuildDialog {
public:
    explicit CCompilerOptionsDialog(CBuildSettingsModel model);

protected:
    bool Store(CKWStr& why) override;

private:
    QComboBox* m_optimisation;
    QPlainTextEdit* m_defines;
    QPlainTextEdit* m_includeDirs;
    QLineEdit* m_compilerOptions;
    QLineEdit* m_linkerOptions;
    QLineEdit* m_linkerScript;
};
