/*
 * Builds the new-project wizard's template catalogue from the installation's configuration folder,
 * checks a filled-in request and turns it into command lines sent as the host. Catalogue lists the
 * ".kwp5" names under "template", sorts them, derives each item's series from its name and reads
 * its caption file through CaptionLines. Run refuses through Problem before anything is sent, then
 * asks /CreateCheck, then sends the creation the mode asks for. A successful creation stores its
 * location in the customisation database, where StartLocation reads it back for the next start.
 */
#include "KWProjectWizard.h"

#include "KWProjectFiles.h"
#include "KWProjectManager.h"
#include "KWSampleFiles.h"
#include "KWTextDecode.h"
#include "ProjectQuestions.h"

#include "core/KWFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"
#include "services/KWStrDic.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kwwizard {

namespace {

namespace fs = std::filesystem;

constexpr char16_t kItemExtension[] = u".kwp5";
constexpr char16_t kCaptionExtension[] = u".caption";
// The size limit handed to ReadWholeFile for a caption file.
constexpr std::size_t kLargestCaptionFile = 64 * 1024;
// Used only when the caption bytes carry neither a UTF-8 nor a UTF-16LE byte-order mark.
constexpr int32_t kCaptionCodePage = 932;

// Splits with no limit on the field count: "template_Sample_KM32" gives "template", "Sample" and
// "KM32".
std::vector<std::u16string_view> Fields(std::u16string_view name) { return kwsample::NameFields(name, SIZE_MAX); }

// Trims both ends; a line of blanks only gives an empty view, so " ab \r" becomes "ab" and " \t"
// becomes "".
std::u16string_view Trimmed(std::u16string_view line) {
    constexpr std::u16string_view kTrimmed = u" \t\n\r\v\f";
    const std::size_t first = line.find_first_not_of(kTrimmed);
    if (first == std::u16string_view::npos)
        return {};
    return line.substr(first, line.find_last_not_of(kTrimmed) - first + 1);
}

// The caption file's entries read into item; the caption in the language's key ("Eng" reads "ENG").
void ReadCaption(const CKWStr& file, std::u16string_view language, KWWizardItem& item) {
    std::string bytes;
    if (!ReadWholeFile(file.ToUtf8(), bytes, kLargestCaptionFile))
        return;
    CKWStr japanese, own;
    for (const CKWStr& line : CaptionLines(bytes)) {
        // Any line that starts with "default", in any case, only marks the item and is never read
        // as a key.
        if (StartsWithNoCase(line.c_str(), u"default")) {
            item.isDefault = true;
            continue;
        }
        const std::size_t colon = line.View().find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        const std::u16string_view key = Trimmed(line.View().substr(0, colon));
        const CKWStr value(Trimmed(line.View().substr(colon + 1)));
        // Both keys are checked on every line, so the language's own key wins over "JPN" whatever
        // their order; a later line of the same key replaces an earlier one.
        if (SameTextNoCase(key, u"JPN"))
            japanese = value;
        // An empty language never matches, which leaves "JPN" or the name.
        if (!language.empty() && SameTextNoCase(key, language))
            own = value;
        if (SameTextNoCase(key, u"bmp"))
            item.picture = value;
        else if (SameTextNoCase(key, u"Attr"))
            item.attributes = value;
    }
    // An empty value never replaces the caption already set.
    if (!own.IsEmpty())
        item.caption = own;
    else if (!japanese.IsEmpty())
        item.caption = japanese;
}

// What the rules refuse, and the answers of the commands sent, under the wizard's title.
void ShowMessage(std::u16string_view text) {
    const CKWStr message(text); // the text may be the dictionary's last translation, which the next replaces
    const CKWStr title = CKWStrDic::Instance().Translate(u"Kilnworks Project Wizard");
    ShowMessageText(message.View(), title.View());
}

// The last location is the user's: it lives in the customisation, which outlives projects and groups.
constexpr char16_t kWizardKey[] = u"ProjectWizard";
constexpr char16_t kLocationValue[] = u"Location";

void RememberLocation(const CKWStr& location) {
    const CKWDBAccess& db = KWDatabase();
    // Passing true makes the wizard's key on the first save.
    db.SetValue(db.GetKeyIdByName(db.Root(KWRoot::Customize), kWizardKey, true), kLocationValue, location.c_str());
}

// A new group's file goes into its folder: a missing one is made as the project's creation makes it,
// once the user agreed. False when it is not there afterwards.
bool EnsureGroupFolder(const CKWStr& folder) {
    if (kwproject::FolderExists(folder))
        return true;
    if (AskProjectQuestion(u"Specified_folder_does_not_exist_create") != KWAnswer::Yes)
        return false;
    std::error_code error;
    // Makes every missing parent as well; a failure shows the system's message and stops the
    // creation.
    fs::create_directories(fs::path(folder.ToUtf8()), error);
    if (error) {
        ShowMessage(CKWStr::FromUtf8(error.message()).View());
        return false;
    }
    return true;
}

} // namespace

std::vector<CKWStr> CaptionLines(std::string_view bytes) {
    std::u16string text;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The byte-order mark is dropped before decoding; 1200 is passed for the UTF-16LE text.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        text = CKWStr::FromUtf8(bytes.substr(3)).Text();
    else if (bytes.starts_with("\xFF\xFE"))
        text = DecodeText({data + 2, bytes.size() - 2}, 1200);
    else
        text = DecodeText({data, bytes.size()}, kCaptionCodePage);
    std::vector<CKWStr> lines;
    for (std::u16string_view rest = text; !rest.empty();) {
        // When no line end is left, npos is clamped to the size, so the last line needs no
        // terminator.
        const std::size_t end = std::min(rest.find_first_of(u"\r\n"), rest.size());
        // "a\r\nb" yields "a", then an empty piece between "\r" and "\n" that is dropped, then
        // "b".
        if (const std::u16string_view line = Trimmed(rest.substr(0, end)); !line.empty())
            lines.emplace_back(line);
        // Clamped so that a final line without a line end empties the rest instead of going past
        // it.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return lines;
}

std::vector<KWWizardItem> Catalogue(const CKWStr& confFolder, std::u16string_view language) {
    CKWStr folder = confFolder;
    // The trailing slash lets both "template" and the caption file names be appended directly.
    if (!folder.View().ends_with(u'/'))
        folder += u"/";
    std::vector<CKWStr> names;
    std::error_code error;
    // Any error ends the listing quietly; a missing template folder gives an empty catalogue.
    for (fs::directory_iterator it(fs::path((folder + u"template").ToUtf8()), error), end; !error && it != end;
         it.increment(error)) {
        const CKWStr file = CKWStr::FromUtf8(it->path().filename().string());
        if (it->is_regular_file(error) && EndsWithNoCase(file.c_str(), kItemExtension))
            names.emplace_back(file.View().substr(0, file.Length() - std::u16string_view(kItemExtension).size()));
    }
    // Names are ordered here, before the stable sort by series, so each series keeps this order.
    kwsample::SortInDirectoryOrder(names);
    std::vector<KWWizardItem> items;
    for (const CKWStr& name : names) {
        const std::vector<std::u16string_view> fields = Fields(name.View());
        KWWizardItem item;
        item.name = name;
        // A name with fewer than three fields has an empty series.
        item.series = fields.size() >= 3 ? CKWStr(fields[2]) : CKWStr();
        item.caption = name;
        // Captions lie directly in the configuration folder, not in "template".
        ReadCaption(folder + name.View() + kCaptionExtension, language, item);
        items.push_back(std::move(item));
    }
    // Grouped by series, in the order of the series' names; within a series by item name.
    std::stable_sort(items.begin(), items.end(), [](const KWWizardItem& a, const KWWizardItem& b) {
        return kwsample::InDirectoryOrder(a.series.View(), b.series.View());
    });
    return items;
}

std::vector<KWWizardItem> InstalledCatalogue() {
    return Catalogue(InstallFolder() + u"conf", KWDatabase().GetAppStr(u"Lang").View());
}

std::optional<CKWStr> TemplateOf(const KWWizardItem& item) {
    const std::vector<std::u16string_view> fields = Fields(item.name.View());
    if (fields.size() < 3)
        return std::nullopt;
    // "template_Sample_KM32" gives "New"; "template_Blank_KM32" gives "Empty".
    return CKWStr(fields[1].find(u"Sample") != std::u16string_view::npos ? u"New" : u"Empty");
}

std::optional<const char16_t*> Problem(const KWWizardRequest& request) {
    // Checks run in this order and the first that fails is returned as a dictionary name, which
    // Run translates.
    if (TrimBlanks(request.name.View()).empty())
        return u"Project name is empty";
    if (TrimBlanks(request.folder.View()).empty())
        return u"Path is empty";
    if (!TemplateOf(request.item))
        return u"No_Template_Item";
    // The names and folders go into the command lines sent: nothing in them may break those lines.
    if (!kwproject::IsValidName(request.name.View()))
        return u"Invalid_ProjectName";
    if (request.mode == KWWizardMode::NewGroup && !kwproject::IsValidName(request.group.View()))
        return u"Invalid_GroupName";
    // A comma separates the command's arguments and a double quote would open a quoted one.
    if (request.folder.View().find_first_of(u",\"") != std::u16string_view::npos)
        return u"Invalid_Project_Folder_Characters";
    if (request.mode == KWWizardMode::AddToGroup && !CanAddToCurrentGroup())
        return u"No_Current_Group";
    return std::nullopt;
}

int32_t Run(const KWWizardRequest& request) {
    if (const auto problem = Problem(request)) {
        ShowMessage(CKWStrDic::Instance().Translate(*problem).View());
        return kKWRefused;
    }
    CKWStr check(u"/CreateCheck,");
    check += request.name.View();
    check += u",/path=";
    check += request.folder.View();
    CKWStr answer;
    SendAsHost(u"KWProject", check.c_str(), &answer);
    // Compared in any case; "false" is the refusal whose reason was already given, so nothing more
    // is shown.
    if (EqualsNoCase(answer.c_str(), u"false"))
        return kKWRefused;
    if (!EqualsNoCase(answer.c_str(), u"true") && !EqualsNoCase(answer.c_str(), u"overwrite")) {
        ShowMessage(answer.View());
        return kKWRefused;
    }
    // Its answer and code are not looked at.
    SendAsHost(u"KWFolder", (CKWStr(u"/SetFolderGroup, NewProject,") + request.folder.View()).c_str());
    // For example "/create,Foo,/path=/home/u/project/Foo,/Series=KM32,/Template=New,/Overwrite".
    // /Overwrite is always added because /CreateCheck has already answered about an existing file;
    // Problem refused items without a template, so TemplateOf has a value here.
    const auto creation = [&](const char16_t* form) {
        CKWStr line(form);
        line += request.name.View();
        line += u",/path=";
        line += request.folder.View();
        line += u",/Series=";
        line += request.item.series.View();
        line += u",/Template=";
        line += TemplateOf(request.item)->View();
        line += u",/Overwrite";
        return line;
    };
    // A refusal's message is shown, so that the dialog that stays open says why.
    const auto send = [](const char16_t* command, const CKWStr& line) {
        CKWStr answer;
        const int32_t code = SendAsHost(command, line.c_str(), &answer);
        // A negative code without an answer shows nothing.
        if (code < 0 && !answer.IsEmpty())
            ShowMessage(answer.View());
        return code;
    };
    const auto made = [&](int32_t code) {
        if (code >= 0)
            RememberLocation(LocationOf(request.folder, request.name));
        return code;
    };
    switch (request.mode) {
    case KWWizardMode::NewProject: return made(send(u"KWProject", creation(u"/create,")));
    case KWWizardMode::AddToGroup: return made(send(u"KWProject", creation(u"/createadd,")));
    case KWWizardMode::NewGroup: {
        if (!EnsureGroupFolder(request.folder))
            return kKWRefused;
        CKWStr group(u"/create,");
        group += request.group.View();
        group += u",/path=";
        group += request.folder.View();
        // This made is an integer scoped to the if statement; the made on the return below is the
        // lambda again.
        if (const int32_t made = send(u"KWProjectGroup", group); made < 0)
            return made;
        // The new group is written again with its project, so that nothing is left to save.
        const int32_t created = send(u"KWProject", creation(u"/createadd,"));
        // /Save is sent only when the project was added, and its code is not returned.
        if (created >= 0)
            send(u"KWProjectGroup", CKWStr(u"/Save"));
        return made(created);
    }
    }
    // Reached only for a value outside the three modes.
    return kKWRefused;
}

CKWStr StartLocation() {
    const CKWDBAccess& db = KWDatabase();
    const CKWStr last = db.GetStr(db.GetKeyIdByName(db.Root(KWRoot::Customize), kWizardKey), kLocationValue);
    // A remembered location that is missing, relative or no longer a folder falls back to the
    // user's project folder.
    if (!last.IsEmpty() && kwpath::IsAbsolute(last.View()) && kwproject::FolderExists(last))
        return last;
    return kwpath::Join(db.GetAppStr(u"UserDir").View(), u"project");
}

CKWStr ProposedFolder(const CKWStr& location, const CKWStr& name) {
    const std::u16string_view trimmed = TrimBlanks(name.View());
    if (trimmed.empty())
        return location;
    // " Foo " in "/home/u/project/" gives "/home/u/project/Foo".
    return kwpath::Join(kwpath::WithoutTrailingSeparator(location.View()).View(), trimmed);
}

CKWStr LocationOf(const CKWStr& folder, const CKWStr& name) {
    const CKWStr plain = kwpath::WithoutTrailingSeparator(TrimBlanks(folder.View()));
    const std::size_t slash = plain.View().rfind(u'/');
    // "/home/u/project/Foo/" with name "Foo" gives "/home/u/project"; "/Foo" stays itself because
    // its only slash is the first character, and a folder of another name stays as given.
    if (slash == std::u16string_view::npos || slash == 0 || plain.View().substr(slash + 1) != TrimBlanks(name.View()))
        return plain;
    return CKWStr(plain.View().substr(0, slash));
}

// Any open project record counts, whatever group it came from.
bool CanAddToCurrentGroup() { return !CKWProjectManager::Instance().Records().empty(); }

} // namespace kwwizard
