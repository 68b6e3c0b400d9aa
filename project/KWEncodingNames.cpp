/*
 * Maps encoding numbers to names and back through one fixed table of twenty pairs, and maps XML
 * declaration names through a second one. Lookups are linear scans that ignore case, hold no state
 * and can run in any order. Parse and FromStored both try a number first, which counts only when
 * the table names it, and fall back to NumberOf.
 */
#include "KWEncodingNames.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"

#include <array>
#include <utility>

namespace kwencoding {

namespace {

constexpr std::u16string_view kPrefix = u"KWCODE_PAGE_";

constexpr std::array<std::pair<int32_t, std::u16string_view>, 20> kNames{{
    {0, u"ANSI"},           {874, u"THAI"},        {932, u"SJIS"},       {936, u"GB2312"},     {949, u"KOREA"},
    {950, u"BIG5"},         {1200, u"UTF16"},      {1201, u"UTF16_BE"},  {1250, u"EAST_EUROPE"}, {1251, u"RUSSIAN"},
    {1252, u"WESTERN"},     {1253, u"GREEK"},      {1254, u"TURKISH"},   {1255, u"HEBREW"},    {1256, u"ARABIC"},
    {1257, u"BALTIC"},      {50220, u"JIS"},       {51932, u"EUC_J"},    {51949, u"EUC_KR"},   {65001, u"UTF8"},
}};

constexpr NoCaseEqual SameNoCase{};

} // namespace

int32_t NumberOf(std::u16string_view name) {
    name = TrimBlanks(name);
    // The prefix is dropped only when something follows it, so "kwcode_page_sjis" becomes "sjis"
    // and gives 932, while "KWCODE_PAGE_" alone is looked up as it is and gives -1.
    if (name.size() > kPrefix.size() && SameNoCase(name.substr(0, kPrefix.size()), kPrefix))
        name.remove_prefix(kPrefix.size());
    for (const auto& [number, known] : kNames)
        if (SameNoCase(name, known))
            return number;
    return -1;
}

CKWStr NameOf(int32_t number) {
    for (const auto& [known, name] : kNames)
        if (known == number)
            return CKWStr(name);
    return {};
}

int32_t Parse(std::u16string_view nameOrNumber) {
    const CKWStr text(TrimBlanks(nameOrNumber));
    // A result below zero sends the text on to the name lookup.
    const int32_t number = ParseWholeNumber(text.c_str(), 10, -1);
    if (number >= 0)
        return NameOf(number).IsEmpty() ? -1 : number;
    return NumberOf(text.View());
}

int32_t FromStored(std::u16string_view number, std::u16string_view name) {
    const int32_t stored = ParseWholeNumber(CKWStr(number).c_str(), 10, -1);
    // A stored number the table does not name, such as 51936, yields to the stored name.
    return stored >= 0 && !NameOf(stored).IsEmpty() ? stored : NumberOf(name);
}

int32_t XmlNumberOf(std::u16string_view name) {
    // These two differ only in case, so they are compared exactly.
    if (name == u"euc-jp")
        return 51932;
    if (name == u"EUC-JP")
        return 20932;
    static constexpr std::array<std::pair<std::u16string_view, int32_t>, 11> kXml{{
        {u"windows-874", 874}, {u"shift_jis", 932},   {u"gb2312", 936},        {u"ks_c_5601-1987", 949}, {u"big5", 950},
        {u"utf-16", 1200},     {u"unicodeFFFE", 1201}, {u"iso-2022-jp", 50220}, {u"EUC-CN", 51936},      {u"euc-kr", 51949},
        {u"utf-8", 65001},
    }};
    for (const auto& [known, number] : kXml)
        if (SameNoCase(name, known))
            return number;
    // "windows-1250" to "windows-1258".
    constexpr std::u16string_view windows = u"windows-125";
    // The last character picks the page: "windows-1253" gives 1250 + 3 = 1253, while
    // "windows-1259" fails the digit test and gives 0.
    if (name.size() == windows.size() + 1 && SameNoCase(name.substr(0, windows.size()), windows) && name.back() >= u'0' &&
        name.back() <= u'8')
        return 1250 + (name.back() - u'0');
    return 0;
}

} // namespace kwencoding
