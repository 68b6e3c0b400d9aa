/*
 * Reads and writes each standard type's extension list as the "ext" value of a sub-key of
 * \DB_Customize\FileExt named by the type. TypeName maps any spelling of a type to its one stored
 * spelling, so Get, Set and AddDefaults address the same sub-key; Get, Listing and AddDefaults
 * look keys up without creating them, while Set creates what it needs.
 */
#include "KWStdFileExt.h"

#include "services/KWDBAccess.h"
#include "services/KWPath.h"

#include "core/KWNoCase.h"
#include "core/KWText.h"
#include "core/KWTokenList.h"

namespace kwfileext {

namespace {

constexpr const char16_t* kTypes[] = {u"C", u"CPP", u"Include", u"Library"};
constexpr char16_t kExtensionsValue[] = u"ext";

int32_t FileExtKey(bool create) { return KWDatabase().GetKeyId(u"\\DB_Customize\\FileExt", create); }

} // namespace

std::optional<const char16_t*> TypeName(std::u16string_view type) {
    for (const char16_t* name : kTypes)
        if (NoCaseEqual()(type, name))
            return name;
    return std::nullopt;
}

CKWStr Get(const char16_t* type) {
    const CKWDBAccess& db = KWDatabase();
    return db.GetStr(db.GetKeyIdByName(FileExtKey(false), type), kExtensionsValue);
}

void Set(const char16_t* type, const CKWStr& extensions) {
    const CKWDBAccess& db = KWDatabase();
    db.SetValue(db.GetKeyIdByName(FileExtKey(true), type, true), kExtensionsValue, extensions.c_str());
}

CKWStr Listing() {
    const CKWDBAccess& db = KWDatabase();
    CKWStr lines;
    for (const int32_t key : db.GetKeyIdList(FileExtKey(false))) {
        if (!lines.IsEmpty())
            lines += u"\n";
        lines += db.GetKeyName(key).View();
        lines += u":";
        lines += db.GetStr(key, kExtensionsValue).View();
    }
    return lines;
}

bool HasExtension(const char16_t* type, std::u16string_view fileName) {
    // The extension runs from the last dot; a separator after it means the dot was in a folder
    // name, so "dir.v/file" has none.
    const std::size_t dot = fileName.rfind(u'.');
    if (dot == std::u16string_view::npos || fileName.find_first_of(u"/\\", dot) != std::u16string_view::npos)
        return false;
    const CKWStr list = Get(type);
    // Tokens are compared with the dot included: a list ".c,.h" matches "x.C", while "c,h" would
    // match nothing.
    const CKWTokenList extensions(list.c_str(), 0, u',');
    for (int i = 0; i < extensions.Count(); ++i)
        if (NoCaseEqual()(extensions.GetToken(i), fileName.substr(dot)))
            return true;
    return false;
}

void AddDefaults(const std::vector<CKWStr>& values) {
    const CKWDBAccess& db = KWDatabase();
    for (const CKWStr& value : values) {
        const std::u16string_view text = value.View();
        const std::size_t equals = text.find(u'=');
        if (equals == std::u16string_view::npos)
            continue;
        // "cpp = .cpp,.cxx" sets CPP to ".cpp,.cxx" only when no CPP sub-key exists yet, so a
        // customised list is kept; values without "=" are skipped.
        const auto type = TypeName(TrimBlanks(text.substr(0, equals)));
        if (type && db.GetKeyIdByName(FileExtKey(false), *type) == 0)
            Set(*type, CKWStr(TrimBlanks(text.substr(equals + 1))));
    }
}

} // namespace kwfileext
