// KWOpenPDF: open a PDF manual, by file name or by document code for the current project's family
// (KWManuals.h); a missing manual is reported in a message box.
#include "HostCommands.h"
#include "KWManuals.h"

#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWShell.h"

int32_t KWOpenPDFCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId, int32_t) {
    result.Clear();
    const CKWTokenList tokens(arguments, 1, u',');
    const char16_t* name = tokens.GetToken(0);
    if (!StartsWithNoCase(name, u"@@@@")) {
        KWShell().Open(name);
        return kKWDone;
    }
    if (const auto manual = FindManual(name + 4, projectId)) {
        KWShell().Open(manual->View());
        return kKWDone;
    }
    CKWStr message(u"/ERROR,\"File not found. \n"
                   u"Please install the manuals with PDF File Installer (KWX5_PDF_5_x_x_x_xxx.exe).\",\"");
    message += KWDatabase().GetAppStr(u"ProductName").View();
    message += u"\",\"OK\"";
    SendAsHost(u"KWMsgBox", message.c_str());
    return kKWDone;
}
