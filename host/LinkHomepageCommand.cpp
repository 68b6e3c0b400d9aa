// LinkHomepage: the maker's product, download and support pages in the desktop's browser, in the
// language of the user interface. The addresses are build configuration.
#include "HostCommands.h"

#include "host/KWHomepages.h"
#include "services/KWCommandKit.h"
#include "services/KWHostSock.h"
#include "services/KWShell.h"

namespace {

enum class Page { Product, Download, Support };

// The page in the user's language: Japanese for "jpn", otherwise English, but for the support page,
// which also comes in Chinese (any language but "eng").
const char16_t* AddressOf(Page page, const CKWStr& language) {
    const bool japanese = EqualsNoCase(language.c_str(), u"jpn");
    switch (page) {
    case Page::Product: return japanese ? KW_HOMEPAGE_PRODUCT_JPN : KW_HOMEPAGE_PRODUCT_ENG;
    case Page::Download: return japanese ? KW_HOMEPAGE_DOWNLOAD_JPN : KW_HOMEPAGE_DOWNLOAD_ENG;
    case Page::Support:
        return japanese                                 ? KW_HOMEPAGE_SUPPORT_JPN
               : EqualsNoCase(language.c_str(), u"eng") ? KW_HOMEPAGE_SUPPORT_ENG
                                                        : KW_HOMEPAGE_SUPPORT_CHN;
    }
    return nullptr;
}

template <Page page>
int32_t Open(const KWCommandCall&) {
    CKWStr language;
    if (SendAsHost(u"KWStr", u"/GetLang", &language) < 0)
        return kKWUnknown;
    KWShell().Open(AddressOf(page, language));
    return kKWDone;
}

constexpr KWSubCommand kForms[] = {
    {u"/LinkHomepage", KWWhere::First, &Open<Page::Product>},
    {u"/LinkDownload", KWWhere::First, &Open<Page::Download>},
    {u"/SupportHomepage", KWWhere::First, &Open<Page::Support>},
};
constexpr KWCommandTable kTable{kForms, &KWIgnored};

} // namespace

int32_t LinkHomepageCommand(int32_t, const char16_t* arguments, CKWStr& result, int32_t projectId,
                            int32_t requester) {
    return KWDispatch(kTable, arguments, result, projectId, requester);
}
