// KWGetVersion: the product's version text from the application values; with "/Win" it is also shown
// in a box (Help > About).
#include "HostCommands.h"
#include "KWVersionText.h"

#include "core/KWReturnCodes.h"
#include "core/KWTokenList.h"
#include "services/KWHostSock.h"
#include "services/KWProduct.h"

namespace {

// A text inside the box's quotes: a quotation mark would end it early.
void AppendQuotable(CKWStr& line, std::u16string_view text) {
    for (const char16_t c : text)
        line += c == u'"' ? u'\'' : c;
}

void ShowAbout(const KWProductInfo& info, const CKWStr& text) {
    CKWStr box(u"/INFO,\"");
    AppendQuotable(box, text.View());
    box += u"\",\"";
    AppendQuotable(box, info.productName.IsEmpty() ? std::u16string_view(kKWProductName) : info.productName.View());
    box += u"\",\"OK\"";
    SendAsHost(u"KWMsgBox", box.c_str());
}

} // namespace

int32_t KWGetVersionCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t, int32_t) {
    const KWProductInfo info = ProductInfoOfDatabase();
    result = VersionText(info);
    if (CKWTokenList(arguments != nullptr ? arguments : u"", 0, u',').FindToken(u"/Win") >= 0)
        ShowAbout(info, result);
    return kKWDone;
}
