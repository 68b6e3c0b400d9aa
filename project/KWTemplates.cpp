/*
 * Picks a project template from a folder by its file name and copies its keys into a new project
 * and its settings. Choose lists the folder, keeps the files named after the template, puts them
 * in directory order and returns the first whose series and language fields fit. Fill loads that
 * file and its ".kwt5" companion into two scratch keys below \DB_APP, merges them into the target
 * keys and deletes the scratch keys; each fill starts them anew, so nothing left from an earlier
 * fill is merged.
 */
#include "KWTemplates.h"

#include "KWSampleFiles.h"

#include "core/KWText.h"
#include "services/KWDBAccess.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace kwtemplate {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kPrefix[] = u"template_";
constexpr char16_t kExtension[] = u".kwp5";
constexpr char16_t kSettingsExtension[] = u".kwt5";
// The scratch keys of a fill, below \DB_APP.
constexpr char16_t kProjectScratch[] = u"TempProc1";
constexpr char16_t kSettingsScratch[] = u"TempProc2";

// A field fits when nothing is wanted, when the name has no such field, when it is empty, or when
// it equals the wanted text ignoring case; Fits asks this for field 2 (series) and field 3
// (language).
bool Fitting(const std::vector<std::u16string_view>& fields, std::size_t at, std::u16string_view wanted) {
    return wanted.empty() || fields.size() <= at || fields[at].empty() || SameTextNoCase(fields[at], wanted);
}

// "template_<name>_*_*.kwp5", ignoring case: the name's own field, then at least two more "_".
bool NamedLike(std::u16string_view fileName, std::u16string_view name) {
    const std::u16string_view extension = kExtension;
    const std::size_t head = std::char_traits<char16_t>::length(kPrefix);
    // The shortest possible match: for "new" that is 9 + 3 + 5 + 2 = 19 characters, as in
    // "template_new__.kwp5".
    if (fileName.size() < head + name.size() + extension.size() + 2 ||
        !SameTextNoCase(fileName.substr(0, head), kPrefix) ||
        !SameTextNoCase(fileName.substr(fileName.size() - extension.size()), extension))
        return false;
    const std::u16string_view rest = fileName.substr(head, fileName.size() - head - extension.size());
    // The name must be followed by "_" and another "_" must come later, so
    // "template_newer_a_b.kwp5" is rejected for "new".
    return SameTextNoCase(rest.substr(0, name.size()), name) && rest.size() > name.size() &&
           rest[name.size()] == u'_' && rest.find(u'_', name.size() + 1) != std::u16string_view::npos;
}

// The values and sub-keys of from into into, by the fill's rules, walked with a stack of its own.
void Merge(int32_t from, int32_t into) {
    const CKWDBAccess& db = KWDatabase();
    // Each pair is a source key and the target key it fills; sub-keys are pushed and walked later
    // instead of by recursion.
    std::vector<std::pair<int32_t, int32_t>> pending{{from, into}};
    while (!pending.empty()) {
        const auto [source, target] = pending.back();
        pending.pop_back();
        for (int32_t i = 0; i < db.GetValueCount(source); ++i) {
            const CKWStr name = db.GetValueNameByIndex(source, i);
            const CKWStr text = db.GetStrByIndex(source, i);
            // A leading "@" adds a further value of that name; any other value replaces the one
            // already there.
            if (name.View().starts_with(u'@'))
                db.AddValue(target, CKWStr(name.View().substr(1)).c_str(), text.c_str());
            else
                db.SetValue(target, name.c_str(), text.c_str());
        }
        // The child's namesake is made in the target when missing; when that gives 0 the child's
        // subtree is not filled.
        for (const int32_t child : db.GetKeyIdList(source))
            if (const int32_t made = db.GetKeyIdByName(target, db.GetKeyName(child).c_str(), true))
                pending.emplace_back(child, made);
    }
}

// A scratch key below \DB_APP, emptied (made anew).
int32_t FreshScratch(const char16_t* name) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t app = db.Root(KWRoot::App);
    // Deleting and re-making is what empties the key.
    if (const int32_t old = db.GetKeyIdByName(app, name))
        db.DeleteKey(old);
    return db.GetKeyIdByName(app, name, true);
}

} // namespace

bool Fits(std::u16string_view fileName, std::u16string_view series, std::u16string_view language) {
    const std::u16string_view extension = kExtension;
    if (fileName.size() >= extension.size() &&
        SameTextNoCase(fileName.substr(fileName.size() - extension.size()), extension))
        fileName.remove_suffix(extension.size());
    const std::vector<std::u16string_view> fields = kwsample::NameFields(fileName, 5);
    return Fitting(fields, 2, series) && Fitting(fields, 3, language);
}

CKWStr Choose(const CKWStr& folder, std::u16string_view name, std::u16string_view series, std::u16string_view language) {
    if (name.empty())
        name = kDefaultTemplate;
    // A "_" in the name or series would shift the later fields, so such requests choose nothing.
    if (name.find(u'_') != std::u16string_view::npos || series.find(u'_') != std::u16string_view::npos)
        return {};
    std::vector<CKWStr> names;
    std::error_code error;
    // With the error_code form an unreadable folder or a failed step ends the listing instead of
    // throwing.
    for (fs::directory_iterator it(fs::path(folder.ToUtf8()), error), end; !error && it != end; it.increment(error)) {
        const CKWStr fileName = CKWStr::FromUtf8(it->path().filename().string());
        if (it->is_regular_file(error) && NamedLike(fileName.View(), name))
            names.push_back(fileName);
    }
    // Sorting makes the choice independent of the order the system lists files in.
    kwsample::SortInDirectoryOrder(names);
    CKWStr base = folder;
    if (!base.View().ends_with(u'/'))
        base += u"/";
    for (const CKWStr& fileName : names)
        if (Fits(fileName.View(), series, language))
            return base + fileName.View();
    return {};
}

void Fill(const CKWStr& templateFile, int32_t projectKey, int32_t settingsKey) {
    const CKWDBAccess& db = KWDatabase();
    const int32_t projectScratch = FreshScratch(kProjectScratch);
    const int32_t settingsScratch = FreshScratch(kSettingsScratch);
    if (db.LoadXMLFile(projectScratch, templateFile.c_str())) {
        // The last five characters are replaced: "conf/template_new_a_b.kwp5" gives
        // "conf/template_new_a_b.kwt5".
        CKWStr settingsFile(templateFile.View().substr(0, templateFile.Length() - std::u16string_view(kExtension).size()));
        settingsFile += kSettingsExtension;
        Merge(projectScratch, projectKey);
        // Settings are filled only after the project file loaded and when the companion exists and
        // loads.
        if (fs::exists(fs::path(settingsFile.ToUtf8())) && db.LoadXMLFile(settingsScratch, settingsFile.c_str()))
            Merge(settingsScratch, settingsKey);
    }
    // Both scratch keys go whether or not the loads succeeded.
    db.DeleteKey(projectScratch);
    db.DeleteKey(settingsScratch);
}

} // namespace kwtemplate
