#include "KWPluginList.h"

#include "KWCustomizeList.h"

#include "core/KWBusClient.h"
#include "core/KWLibraryFile.h"
#include "core/KWReturnCodes.h"
#include "core/KWText.h"
#include "core/KWUnicode.h"
#include "services/KWCommandKit.h"
#include "services/KWDBAccess.h"
#include "services/KWHostSock.h"
#include "services/KWInstallFolder.h"
#include "services/KWPath.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kwplugins {

namespace {

const CKWCustomizeList& List() {
    static const CKWCustomizeList list(u"PluginList");
    return list;
}

CKWStr InstallSubFolder(const char16_t* folder) {
    CKWStr path = InstallFolder();
    path += folder;
    return path;
}

CKWStr SystemLibrary(std::u16string_view title) {
    CKWStr library = InstallSubFolder(u"Bin/");
    library += title;
    library += u".so";
    return library;
}

// The bus loads and unloads as nobody, as the start-up does: a library's components must not take the
// host for their requester. The bus splits its argument with quote rules: the path goes quoted.
int32_t SendToBus(const char16_t* command, const CKWStr& library, CKWStr* answer = nullptr) {
    return SendAnonymous(KWHostSock(), command, KWQuotedArgument(library.View()).c_str(), answer);
}

// Adds library to the bus, when it is a file that only this user or root could have written and the
// bus loads it; otherwise false with the reason: the check's, the loader's or the library's own.
bool AddLibraryToBus(const CKWStr& library, CKWStr& reason) {
    if (const std::string refusal = LibraryFileRefusal(library.ToUtf8()); !refusal.empty()) {
        reason = CKWStr::FromUtf8(refusal);
        return false;
    }
    return SendToBus(u"KWAddDLLComponent", library, &reason) == kKWDone;
}

// Turns off the entry whose library this is, wherever a library that called back while it attached
// has renumbered the list: a plug-in that did not load is not left on to fail again at every start.
void TurnOff(const CKWStr& library) {
    for (const int32_t entry : List().Entries())
        if (LibraryOf(entry) == library)
            KWDatabase().SetInt(entry, u"On", 0);
}

// A system plug-in's title names a file directly in Bin/.
bool IsSystemTitle(const CKWStr& title) {
    return StartsWithNoCase(title.c_str(), u"KWPlugin_") && title.View().find(u'/') == std::u16string_view::npos;
}

// The number under which the list now keeps file, or fallback when it lists it no more: a library that
// attached may have written the list afresh, numbered from 0.
CKWStr NumberOfFile(const CKWStr& file, const CKWStr& fallback) {
    const auto position = List().PositionOfFile(file.View());
    if (!position)
        return fallback;
    const CKWStr number = KWDatabase().GetKeyName(KWDatabase().GetKeyIdByIndex(List().Key(), *position));
    return number.IsEmpty() ? fallback : number;
}

// The titles of the system plug-ins in Bin/, sorted by name: the listing's own order is arbitrary.
std::vector<CKWStr> SystemPluginTitles() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(InstallSubFolder(u"Bin").ToUtf8(), error)) {
        std::string name = file.path().filename().string();
        const CKWStr wide = CKWStr::FromUtf8(name);
        if (StartsWithNoCase(wide.c_str(), u"KWPlugin_") && EndsWith(wide.c_str(), u".so") &&
            file.is_regular_file(error))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    std::vector<CKWStr> titles;
    for (const std::string& name : names)
        titles.push_back(CKWStr::FromUtf8(name.substr(0, name.size() - 3)));
    return titles;
}

struct Merged {
    CKWStr title;
    CKWStr file; // empty for a system plug-in
    bool on;
};

} // namespace

bool IsPluginOn(const CKWStr& on) { return ParseWholeNumber(on.c_str(), 10, 0) == 1; }

CKWStr LibraryOf(int32_t entry) {
    CKWStr file = KWDatabase().GetStr(entry, u"File");
    if (!file.IsEmpty())
        return file;
    const CKWStr title = KWDatabase().GetStr(entry, u"Title");
    return IsSystemTitle(title) ? SystemLibrary(title.View()) : CKWStr();
}

void AddEnabledToBus() {
    std::vector<CKWStr> libraries;
    for (const int32_t entry : List().Entries())
        if (IsPluginOn(KWDatabase().GetStr(entry, u"On")))
            libraries.push_back(LibraryOf(entry));
    // Read first: a library that attaches may write the list afresh.
    for (const CKWStr& library : libraries) {
        CKWStr reason;
        if (library.IsEmpty() || AddLibraryToBus(library, reason))
            continue;
        // The entry stays on: the file may be mended before the next start. The user learns why.
        CKWStr line(u"The plug-in ");
        line += library.View();
        line += u" was not loaded: ";
        line += reason.View();
        SendAsHost(u"KWAddCmdLog", line.c_str());
    }
}

int32_t Add(bool on, const CKWStr& title, const CKWStr& file, CKWStr& result) {
    if (!IsAcceptableFile(file.View()))
        return kKWUnknown;
    if (const auto position = List().PositionOfFile(file.View())) {
        result = CKWStr(*position);
        return kKWDone;
    }
    const CKWDBAccess& db = KWDatabase();
    const int32_t entry = List().AddEntry();
    if (entry == 0)
        return kKWUnknown;
    db.SetValue(entry, u"On", on ? u"1" : u"0");
    db.SetValue(entry, u"Title", title.c_str());
    db.SetValue(entry, u"File", file.c_str());
    const CKWStr number = db.GetKeyName(entry);
    if (!on) {
        result = number; // off the bus: loaded, it would run, and /disable would not take it away
        return kKWDone;
    }
    if (!AddLibraryToBus(file, result)) {
        TurnOff(file);
        return kKWRefused;
    }
    result = NumberOfFile(file, number);
    return kKWDone;
}

bool Delete(const char16_t* number) {
    const int32_t entry = List().Find(number);
    if (entry == 0)
        return false;
    // A system plug-in's library is named by its title, not its empty "File".
    const CKWStr library = LibraryOf(entry);
    const bool on = IsPluginOn(KWDatabase().GetStr(entry, u"On"));
    KWDatabase().DeleteKey(entry);
    if (on && !library.IsEmpty())
        SendToBus(u"KWRemoveDLLComponent", library);
    return true;
}

int32_t SetEnabled(const char16_t* number, bool on, CKWStr& reason) {
    const int32_t entry = List().Find(number);
    if (entry == 0)
        return kKWUnknown;
    const CKWDBAccess& db = KWDatabase();
    const bool changes = IsPluginOn(db.GetStr(entry, u"On")) != on;
    const CKWStr library = LibraryOf(entry);
    db.SetInt(entry, u"On", on ? 1 : 0);
    if (!changes || library.IsEmpty())
        return kKWDone;
    if (!on) {
        SendToBus(u"KWRemoveDLLComponent", library);
        return kKWDone;
    }
    if (AddLibraryToBus(library, reason))
        return kKWDone;
    TurnOff(library);
    return kKWRefused;
}

CKWStr GetList() {
    const int32_t key = List().Key(true);
    if (key == 0)
        return {}; // no database: no list, not even the installation's plug-ins
    std::vector<Merged> merged;
    for (CKWStr& title : SystemPluginTitles())
        merged.push_back({std::move(title), {}, false});
    const std::size_t systemCount = merged.size();
    const CKWDBAccess& db = KWDatabase();
    for (const int32_t entry : List().Entries()) {
        const bool on = IsPluginOn(db.GetStr(entry, u"On"));
        const CKWStr title = db.GetStr(entry, u"Title");
        CKWStr file = db.GetStr(entry, u"File");
        if (file.IsEmpty()) {
            // A system plug-in keeps its state while its library is there; otherwise it goes.
            const auto system = std::find_if(merged.begin(), merged.begin() + std::ptrdiff_t(systemCount),
                                             [&](const Merged& m) { return m.title == title; });
            if (on && system != merged.begin() + std::ptrdiff_t(systemCount))
                system->on = true;
        } else if (IsAcceptableFile(file.View())) {
            merged.push_back({title, std::move(file), on});
        }
    }

    db.EmptyKey(key);
    CKWStr lines;
    int32_t number = 0;
    for (const Merged& plugin : merged) {
        const CKWStr name(number++);
        const int32_t entry = db.AddKey(key, name.c_str());
        db.SetInt(entry, u"On", plugin.on ? 1 : 0);
        db.SetValue(entry, u"Title", plugin.title.c_str());
        db.SetValue(entry, u"File", plugin.file.c_str());
        lines += name.View();
        lines += plugin.on ? u"\ton\t" : u"\toff\t";
        lines += plugin.title.View();
        lines += u"\t";
        lines += plugin.file.IsEmpty() ? SystemLibrary(plugin.title.View()).View() : plugin.file.View();
        lines += u"\n";
    }
    return lines;
}

bool IsSystemPlugin(const char16_t* number) {
    const int32_t entry = List().Find(number);
    return entry != 0 && KWDatabase().GetStr(entry, u"File").IsEmpty();
}

std::optional<CKWStr> FindLibrary(const CKWStr& name) {
    const std::u16string_view text = name.View();
    if (text.find_first_of(u"/\\") != std::u16string_view::npos) {
        // A name with a folder must say which: relative, it would depend on the current folder.
        if (IsAcceptableFile(text))
            return name;
        return std::nullopt;
    }
    if (text.empty() || text == u"." || text == u"..")
        return std::nullopt;
    for (const char16_t* folder : {u"Bin/", u"Plugin/"}) {
        CKWStr library = InstallSubFolder(folder);
        library += text;
        if (IsAcceptableFile(library.View()))
            return library;
    }
    return std::nullopt;
}

int32_t Run(const CKWStr& name, const CKWStr& command, const CKWStr& parameter, CKWStr& result) {
    const auto library = FindLibrary(name);
    if (!library) {
        result = u"file not exist";
        return kKWUnknown;
    }
    // A library that would not load is a failure, told with the reason.
    if (!AddLibraryToBus(*library, result))
        return kKWRefused;
    result.Clear();
    if (command.IsEmpty())
        return kKWDone;
    // The command's own answer: a window that refuses to open says why.
    return SendAsHost(command.c_str(), parameter.c_str(), &result);
}

} // namespace kwplugins
