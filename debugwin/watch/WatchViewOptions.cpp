/*
 * Reads and writes a window's view options and column widths under the project group settings
 * root, at <window>\Menu and <window>\Column. Reads look the keys up without creating them and
 * fall back to defaults, while writes create them. The stored options are also turned into the
 * switch words of the mode command. StoredModeWords walks kOptionNames in order, so the words come
 * out in that order.
 */
#include "WatchViewOptions.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <algorithm>

namespace kwwatchview {

const std::array<const char16_t*, 5> kOptionNames = {u"ViewChar", u"ViewAddress", u"ViewType", u"Radix", u"idx16"};

namespace {

constexpr std::array<const char16_t*, 3> kColumnNames = {u"Symbol", u"Value", u"Comment"};

int32_t SettingsKey(const CKWStr& window, const char16_t* part, bool create) {
    const CKWDBAccess& db = KWDatabase();
    // Reads pass create as false and writes pass true, so only a store makes the window's keys.
    const int32_t top = db.GetKeyIdByName(db.Root(KWRoot::ProjGrpSet), window.c_str(), create);
    return db.GetKeyIdByName(top, part, create);
}

const char16_t* DefaultOf(const char16_t* name) {
    if (EqualsNoCase(name, u"Radix"))
        return u"MIX";
    if (EqualsNoCase(name, u"Interval"))
        return u"5";
    // Every other name, which covers the view switches, defaults to "false" and so to an "OFF"
    // word.
    return u"false";
}

// "/<stem>ON" or "/<stem>OFF" as the switch says.
CKWStr Switch(const char16_t* stem, const CKWStr& value) {
    CKWStr word(u"/");
    word += stem;
    // Only "true", case ignored, turns a switch on. Any other text, empty included, gives "OFF".
    word += EqualsNoCase(value.c_str(), u"true") ? u"ON" : u"OFF";
    return word;
}

} // namespace

CKWStr Stored(const CKWStr& window, const char16_t* name) {
    const int32_t menu = SettingsKey(window, u"Menu", false);
    if (!KWDatabase().HasValue(menu, name))
        return CKWStr(DefaultOf(name));
    return KWDatabase().GetStr(menu, name);
}

void Store(const CKWStr& window, const char16_t* name, const CKWStr& value) {
    KWDatabase().SetValue(SettingsKey(window, u"Menu", true), name, value.c_str());
}

CKWStr ModeWord(const char16_t* name, const CKWStr& value) {
    if (EqualsNoCase(name, u"ViewChar"))
        return Switch(u"CHAR", value);
    if (EqualsNoCase(name, u"ViewAddress"))
        return Switch(u"ADR", value);
    if (EqualsNoCase(name, u"ViewType"))
        return Switch(u"TYPE", value);
    if (EqualsNoCase(name, u"idx16"))
        return Switch(u"HEXINDEX", value);
    // A Radix other than MIX, DEC or HEX gives no word, and StoredModeWords leaves it out.
    if (EqualsNoCase(name, u"Radix"))
        for (const char16_t* radix : {u"MIX", u"DEC", u"HEX"})
            if (EqualsNoCase(value.c_str(), radix))
                return CKWStr(u"/RADIX") += radix;
    return {};
}

std::vector<CKWStr> StoredModeWords(const CKWStr& window) {
    std::vector<CKWStr> words;
    for (const char16_t* name : kOptionNames)
        if (CKWStr word = ModeWord(name, Stored(window, name)); !word.IsEmpty())
            words.push_back(std::move(word));
    return words;
}

int32_t StoredInterval(const CKWStr& window) {
    // Text that does not parse gives the fallback 5, and a value of 0 or less is raised to 1.
    return std::max(ParseWholeNumber(Stored(window, u"Interval").c_str(), 10, 5), 1);
}

std::array<int32_t, 3> StoredWidths(const CKWStr& window, std::array<int32_t, 3> widths) {
    const int32_t columns = SettingsKey(window, u"Column", false);
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::max(KWDatabase().GetInt(columns, kColumnNames[i], widths[i]), 0);
    return widths;
}

void StoreWidths(const CKWStr& window, const std::array<int32_t, 3>& widths) {
    const int32_t columns = SettingsKey(window, u"Column", true);
    for (std::size_t i = 0; i < widths.size(); ++i)
        KWDatabase().SetInt(columns, kColumnNames[i], widths[i]);
}

} // namespace kwwatchview
