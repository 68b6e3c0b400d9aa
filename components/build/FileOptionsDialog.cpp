#include "FileOptionsDialog.h"

#include <QLineEdit>

CFileOptionsDialog::CFileOptionsDialog(CBuildSettingsModel model) : CBuildDialog("BuildFileOptions", u"BuildDlg_File_Title", std::move(model)) {
    AddLine("file", u"BuildDlg_File", CKWStr::FromUtf8(Model().Request().file.absolute), true);
    AddLine("fileType", u"BuildDlg_FileType", Model().Request().fileType, true);
    m_options = AddLine("fileOptions", u"BuildDlg_FileOptions", Model().FileOptions());
}

bool CFileOptionsDialog::Store(CKWStr& why) { return Model().StoreFileOptions(TextOf(m_options), why); }
