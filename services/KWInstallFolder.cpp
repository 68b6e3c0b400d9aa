/*
 * The installation folder is the stored \DB_APP "InstallPath", else the program folder's text
 * before its last slash plus "/", e.g. "/opt/kw/Bin" gives "/opt/kw/".
 */
#include "KWInstallFolder.h"

#include "KWDBAccess.h"

#include "core/KWModuleFolder.h"
#include "core/KWUnicode.h"

CKWStr InstallFolder() {
    CKWStr stored = KWDatabase().GetAppStr(u"InstallPath");
    if (!stored.IsEmpty())
        return stored;
    std::string folder = ProgramFolder();
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return CKWStr::FromUtf8(folder + "/");
}
