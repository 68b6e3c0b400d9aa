/*
 * Builds the two-line version text from the product info, and reads that info from the database's
 * application strings.
 */
#include "KWVersionText.h"

#include "services/KWDBAccess.h"

CKWStr VersionText(const KWProductInfo& info) {
    CKWStr text = info.productName;
    text += u" ";
    if (!info.version.IsEmpty()) {
        text += u"Version ";
        text += info.version.View();
    }
    if (!info.buildTime.IsEmpty()) {
        // text is never empty here because of the space appended above. With an empty version,
        // name "KW" and build "X" give "KW (X)", not "KW  (X)".
        if (text.Text().back() != u' ')
            text += u" ";
        text += u"(";
        text += info.buildTime.View();
        text += u")";
    }
    text += u"\n";
    text += info.copyright.View();
    return text;
}

KWProductInfo ProductInfoOfDatabase() {
    const CKWDBAccess& db = KWDatabase();
    return {db.GetAppStr(u"ProductName"), db.GetAppStr(u"Ver"), db.GetAppStr(u"BuildTime"),
            db.GetAppStr(u"Copyright")};
}
