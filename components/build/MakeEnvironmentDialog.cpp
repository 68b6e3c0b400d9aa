/*
 * Fills the environment page from the model and stores the four editable fields. The tool chain's
 * version and folder are only shown.
 */
#include "MakeEnvironmentDialog.h"

#include "Toolchain.h"

#include "services/KWQtText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

CMakeEnvironmentDialog::CMakeEnvironmentDialog(CBuildSettingsModel model, kwbuild::CToolchainVersion& toolchain)
    : CBuildDialog("BuildMakeEnvironment", u"BuildDlg_Environment_Title", std::move(model)) {
    const KWEnvironmentSettings settings = Model().Environment();
    m_makefileName = AddLine("makefileName", u"BuildDlg_MakefileName", settings.makefileName);
    m_makefileFolder = AddLine("makefileFolder", u"BuildDlg_MakefileFolder", settings.makefileFolder);
    m_programName = AddLine("programName", u"BuildDlg_ProgramName", settings.programName);
    m_libraries = AddList("libraries", u"BuildDlg_Libraries", settings.libraries, u"BuildDlg_Libraries_Hint");
    // The version shows once the compiler has answered; the dialog does not wait for it.
    QLineEdit* version = AddShown("toolVersion", u"BuildDlg_ToolVersion", CKWStr(Caption(u"BuildDlg_ToolVersion_Asking").toStdU16String()));
    // The field itself is passed along with the callback, which writes the answer into it.
    toolchain.WhenKnown(version, [version](const CKWStr& text) { version->setText(ToQString(text)); });
    AddShown("toolFolder", u"BuildDlg_ToolFolder", settings.toolFolder);
}

bool CMakeEnvironmentDialog::Store(CKWStr& why) {
    // The tool folder is left empty, since it is shown and never stored.
    return Model().StoreEnvironment({TextOf(m_makefileName), TextOf(m_makefileFolder), TextOf(m_programName), TextOf(m_libraries), {}}, why);
}
