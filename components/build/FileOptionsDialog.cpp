/*
 * Shows the requested file's absolute path and type read-only, and edits only its own options,
 * which Store passes to StoreFileOptions.
 */
#include "FileOptionsDialog.h"

#include <QLineEdit>

CFileOptionsDialog::CFileOptionsDialog(CBuildSettingsModel model) : CBuildDialog("BuildFileOptions", u"BuildDlg_File_Title", std::move(model)) {
    // The path is held as UTF-8 in the entry and converted for display.
    AddShown("file", u"BuildDlg_File", CKWStr::FromUtf8(Model().Request().file.absolute));
    AddShown("fileType", u"BuildDlg_FileType", Model().Request().fileType);
    m_options = AddLine("fileOptions", u"BuildDlg_FileOptions", Model().FileOptions(), u"BuildDlg_FileOptions_Hint");
}

bool CFileOptionsDialog::Store(CKWStr& why) { return Model().StoreFileOptions(TextOf(m_options), why); }
