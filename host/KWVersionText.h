// The product's version text, as KWGetVersion and "kwstudio --version" show it:
// "<ProductName> Version <Ver> (<BuildTime>)\n<Copyright>", each part left out when its value is empty.
#pragma once

#include "core/KWStr.h"

struct KWProductInfo {
    CKWStr productName, version, buildTime, copyright;
};

CKWStr VersionText(const KWProductInfo& info);
// The values of \DB_APP that the start-up file wrote.
KWProductInfo ProductInfoOfDatabase();
