/*
 * Fills the compiler page from the model's current settings and, on Store, hands the edited values
 * back to StoreCompiler. Each field is read back in the same order the constructor filled it.
 */
#include "CompilerOptionsDialog.h"

#include "services/KWQtText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Each level and the dictionary name of what it does.
constexpr std::pair<const char*, const char16_t*> kLevels[] = {
    {"-O0", u"BuildDlg_O0"}, {"-O1", u"BuildDlg_O1"}, {"-O2", u"BuildDlg_O2"}, {"-Os", u"BuildDlg_Os"}, {"-Og", u"BuildDlg_Og"}};

} // namespace

CCompilerOptionsDialog::CCompilerOptionsDialog(CBuildSettingsModel model)
    : CBuildDialog("BuildCompilerOptions", u"BuildDlg_Compiler_Title", std::move(model)) {
    const KWCompilerSettings settings = Model().Compiler();
    m_optimisation = new QComboBox;
    m_optimisation->setObjectName(QStringLiteral("optimisation"));
    // Each item shows the level with its translated description, but carries the bare level as its
    // data, which is what Store reads.
    for (const auto& [level, description] : kLevels)
        m_optimisation->addItem(QString::fromLatin1(level) + QStringLiteral("  ") + Caption(description), QString::fromLatin1(level));
    // findData gives -1 for a stored level not in kLevels, such as "-O3". std::max turns that into
    // 0, so "-O0" shows and is what a store then writes.
    m_optimisation->setCurrentIndex(std::max(0, m_optimisation->findData(ToQString(settings.optimisation))));
    Form()->addRow(Caption(u"BuildDlg_Optimisation"), m_optimisation);
    m_defines = AddList("defines", u"BuildDlg_Defines", settings.defines, u"BuildDlg_Defines_Hint");
    m_includeDirs = AddList("includeDirs", u"BuildDlg_IncludeDirs", settings.includeDirs, u"BuildDlg_IncludeDirs_Hint");
    m_compilerOptions = AddLine("compilerOptions", u"BuildDlg_CompilerOptions", settings.compilerOptions);
    m_linkerOptions = AddLine("linkerOptions", u"BuildDlg_LinkerOptions", settings.linkerOptions, u"BuildDlg_Options_Hint");
    m_linkerScript = AddLine("linkerScript", u"BuildDlg_LinkerScript", settings.linkerScript, u"BuildDlg_LinkerScript_Hint");
}

bool CCompilerOptionsDialog::Store(CKWStr& why) {
    // This aggregate fills KWCompilerSettings in member order, so reordering the struct's members
    // would put text into the wrong setting.
    return Model().StoreCompiler({ToKWStr(m_optimisation->currentData().toString()), TextOf(m_defines), TextOf(m_includeDirs),
                                  TextOf(m_compilerOptions), TextOf(m_linkerOptions), TextOf(m_linkerScript)},
                                 why);
}
