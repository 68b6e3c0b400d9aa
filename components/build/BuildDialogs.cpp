/*
 * Opens the build's settings dialogs on request and keeps one per model identity, so a repeated
 * request raises the open dialog instead of making a second. Show reads and checks the request
 * through the model first, then requires a QApplication, then finds or builds the page's dialog.
 * The map holds QPointers, so the entry of a dialog that closed and deleted itself reads null and
 * a new dialog is made.
 */
#include "BuildDialogs.h"

#include "BuildArguments.h"
#include "CompilerOptionsDialog.h"
#include "FileOptionsDialog.h"
#include "MakeEnvironmentDialog.h"

#include "core/KWReturnCodes.h"

#include <QApplication>

CBuildDialogs::CBuildDialogs(CKWSock* sender, kwbuild::CToolchainVersion& toolchain, std::function<void(int32_t)> changed)
    : m_sender(sender), m_toolchain(toolchain), m_changed(std::move(changed)) {}

CBuildDialogs::~CBuildDialogs() { CloseAll(); }

int32_t CBuildDialogs::Show(std::u16string_view arguments, int32_t projectId, CKWStr& result) {
    KWSettingsRequest request;
    const int32_t code = CBuildSettingsModel::Read(m_sender, arguments, projectId, request, result);
    if (code != kKWDone)
        return code;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        result = kwbuild::Message(u"Build_No_Display");
        return kKWRefused;
    }
    CBuildSettingsModel model(m_sender, std::move(request), m_changed);
    QPointer<CBuildDialog>& dialog = m_open[model.Identity()];
    if (dialog == nullptr) {
        switch (model.Request().page) {
        case KWSettingsPage::Compiler: dialog = new CCompilerOptionsDialog(std::move(model)); break;
        case KWSettingsPage::FileOptions: dialog = new CFileOptionsDialog(std::move(model)); break;
        case KWSettingsPage::Environment: dialog = new CMakeEnvironmentDialog(std::move(model), m_toolchain); break;
        }
        dialog->show();
    }
    // Raised and activated for a new dialog as well, so the window comes to the front either way.
    dialog->raise();
    dialog->activateWindow();
    return kKWDone;
}

void CBuildDialogs::CloseAll() {
    // Deleted here, not later: the code of a deferred delete would be gone with the library.
    for (auto& [identity, dialog] : m_open)
        delete dialog.data();
    m_open.clear();
}
